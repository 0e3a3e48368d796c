#include "DorvelBaseSettingSentence.h"

#include <string>

PMString NamingBaseSetting(const PMString& why, const PMString& setting)
{
    if (why.empty() || setting.empty())
        return why;
    const std::string cause = why.GetUTF8String();
    const std::string named = "base setting \"" + setting.GetUTF8String() + "\"";
    if (cause.find(named) != std::string::npos)
        return why;
    return PMString(cause + " The " + named + " reads its records there.");
}

std::string OfBaseSetting(const PMString& setting)
{
    return setting.empty() ? std::string()
                           : " of the base setting \"" + setting.GetUTF8String() + "\"";
}
