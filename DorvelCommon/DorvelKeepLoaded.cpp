#include "DorvelKeepLoaded.h"

#include <dlfcn.h>

void DorvelKeepLibraryLoaded(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) != 0 && info.dli_fname != nullptr)
        // A reference that is never closed, so the library is not unloaded before the process ends.
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
