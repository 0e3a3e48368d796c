// expect: ran longer than 2000 ms and was stopped
Array(1e9).join('');
