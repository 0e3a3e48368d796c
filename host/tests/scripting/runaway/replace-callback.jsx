// expect: ran longer than 2000 ms and was stopped
var s = 'a';
while (s.length < 1e7) s += s;
s.replace(/a/g, function (m) { return m + m; });
