// Entity bombs for tests and benchmarks: a document type whose entities nest ten levels of ten,
// so that "&a9;" stands for 10^10 characters (a0 is ten characters, every further entity ten
// references to the one before it).
#pragma once

#include <string>

inline std::string EntityBombDoctype(const std::string& root)
{
    std::string declarations = "<!ENTITY a0 \"0123456789\">";
    for (int level = 1; level < 10; ++level)
    {
        declarations += "<!ENTITY a" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            declarations += "&a" + std::to_string(level - 1) + ";";
        declarations += "\">";
    }
    return "<!DOCTYPE " + root + " [" + declarations + "]>";
}
