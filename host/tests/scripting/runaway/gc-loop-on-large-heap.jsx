// expect: ran longer than 2000 ms and was stopped
var kept = [];
for (var i = 0; i < 200000; i++) kept.push({ index: i, name: "item " + i });
for (;;) Duktape.gc();
