// expect: ran longer than 2000 ms and was stopped
var kept = {};
Duktape.fin(kept, function () { for (;;) {} });
