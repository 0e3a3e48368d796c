// expect: ran longer than 2000 ms and was stopped
function f() { try { f(); } finally { f(); } }
try { f(); } catch (e) { while (true) {} }
