// expect: ran longer than 2000 ms and was stopped
var s = 'x'.repeat(200000);
for (;;) { try { s.split(''); } catch (e) {} }
