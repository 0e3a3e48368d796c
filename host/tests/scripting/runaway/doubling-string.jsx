// expect: needed more than 64 MB of memory and was stopped
var s = 'x';
while (true) s += s;
