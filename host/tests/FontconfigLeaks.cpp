// fontconfig keeps what it reads of its configuration for the life of the process (Pango and
// cairo load it, sometimes on a thread of their own); the leak checker is told so, and nothing
// else is suppressed. Linked into every host test program.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
