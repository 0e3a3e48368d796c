// Checks of texts that the palette writes into TAB- and CR-separated 8-bit design files.
#pragma once

#include "PMString.h"

// True when text holds no TAB and no CR and every character has a Windows-1252 byte.
bool IsStorableRecordText(const PMString& text);
// The alert shown when the field's text is refused.
PMString UnstorableTextMessage(const PMString& fieldName);
