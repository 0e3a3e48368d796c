// expect: ran longer than 2000 ms and was stopped
var s = 'a';
while (s.length < 8e6) s += s;
for (;;) s.indexOf('b');
