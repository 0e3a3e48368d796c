// expect: ran longer than 2000 ms and was stopped
for (;;) 'abcdefgh'.repeat(3e6);
