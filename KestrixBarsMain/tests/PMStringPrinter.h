// Lets GoogleTest show host strings as text in failure messages.
#pragma once

#include "PMString.h"

#include <ostream>

inline void PrintTo(const PMString& text, std::ostream* os)
{
    *os << '"' << text.GetUTF8String() << '"';
}
