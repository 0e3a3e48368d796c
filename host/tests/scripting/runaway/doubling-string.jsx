// expect: needed more than 512 MB of memory and was stopped
var s = 'x';
while (true) s += s;
