// expect: needed more than 64 MB of memory and was stopped
var kept = [];
for (var i = 0; i < 300000; i++) kept.push({ index: i });
for (;;) { try { 'ab'.repeat(1 << 28); } catch (e) {} }
