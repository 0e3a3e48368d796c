// expect: needed more than 64 MB of memory and was stopped
for (;;) { try { 'ab'.repeat(1 << 28); } catch (e) {} }
