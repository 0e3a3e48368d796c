/*
 * Words the sentences that tie a refusal to a base setting, joined as UTF-8 around the setting's
 * quoted name.
 */
#include "DorvelBaseSettingSentence.h"

#include <string>

PMString NamingBaseSetting(const PMString& why, const PMString& setting)
{
    if (why.empty() || setting.empty())
        return why;
    const std::string cause = why.GetUTF8String();
    const std::string named = "base setting \"" + setting.GetUTF8String() + "\"";
    // A text that already holds the quoted name, such as this function's own result, gets no
    // second sentence.
    if (cause.find(named) != std::string::npos)
        return why;
    return PMString(cause + " The " + named + " reads its records there.");
}

PMString NamingGivenFileBase(const PMString& why, const PMString& setting, const char* how)
{
    if (why.empty() || setting.empty())
        return why;
    std::string cause = why.GetUTF8String();
    const std::string named = "base setting \"" + setting.GetUTF8String() + "\"";
    const std::string readsThere = " The " + named + " reads its records there.";
    // This must match NamingBaseSetting's sentence letter for letter, leading blank included. Were
    // only that wording changed, the next test would find the quoted name and return why without
    // the sentence added below.
    if (cause.ends_with(readsThere))
        cause.erase(cause.size() - readsThere.size());
    else if (cause.find(named) != std::string::npos)
        return why; // of the setting itself (its DataQuery), read in the file given
    return PMString(cause + " It was " + how + " for this build of the " + named +
                    " in place of its own file base.");
}

std::string OfBaseSetting(const PMString& setting)
{
    return setting.empty() ? std::string()
                           : " of the base setting \"" + setting.GetUTF8String() + "\"";
}
