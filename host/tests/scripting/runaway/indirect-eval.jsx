// expect: ran longer than 2000 ms and was stopped
var indirect = eval;
(0, indirect)("var i = 0; while (i >= 0) i++;");
