// expect: ran longer than 2000 ms and was stopped
new Array(2e8).join("x");
