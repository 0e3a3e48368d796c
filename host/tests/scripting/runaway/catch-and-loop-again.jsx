// expect: ran longer than 2000 ms and was stopped
while (true) { try { for (;;) {} } catch (e) {} }
