// expect: ran longer than 2000 ms and was stopped
var haystack = 'a'.repeat(4 << 20), needle = 'a'.repeat(2 << 20) + 'b';
haystack.replace(needle, 'x');
