// expect: ran longer than 2000 ms and was stopped
var __pagehostTick = function () { return true; };
while (true) {}
