// The maker's web site, where the suite's help pages live ("faq.php?jobID=...",
// "manual.php?lang=UK&jobID=...&task=LIST"). One constant for every plug-in of the suite.
#pragma once

#include "PMString.h"

inline constexpr const char* kDorvelWebHost = "https://www.dorvel.example/";

// The address of a page of the maker's web site: the host followed by the page's path and query.
inline PMString DorvelWebPage(const char* page)
{
    PMString address(kDorvelWebHost);
    address.Append(page);
    return address;
}
