// A shared library with the plug-in extension that exports no GetPlugIn: the loader must name
// it and skip it.
extern "C" __attribute__((visibility("default"))) int NotAPlugInEntry()
{
    return 7;
}
