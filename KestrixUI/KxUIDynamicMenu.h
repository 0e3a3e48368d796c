// The Projects submenu of the palette's popup menu: "Project Settings.." and the suite's
// settings, entry i being action 0xAFE27 + i at position 16 + i.
#pragma once

#include "PMString.h"

// list = "Project Settings.." followed by the sorted names of the suite's settings, separated by
// CR, no CR after the last.
void CreateProjectList(PMString& list);
