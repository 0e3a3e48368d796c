#include "DorvelAlert.h"

#include <cstdio>

void DorvelInformationAlert(const PMString& text)
{
    std::fprintf(stderr, "%s\n", text.GrabCString());
}
