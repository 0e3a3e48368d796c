// Simple (one-to-one) case mapping of Latin, Greek and Cyrillic letters (internal).
#pragma once

#include "BaseTypes.h"

namespace caseMapping
{
uint32 toLower(uint32 c);
uint32 toUpper(uint32 c);
} // namespace caseMapping
