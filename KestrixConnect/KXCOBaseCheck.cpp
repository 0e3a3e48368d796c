// KXCOBaseCheck: the cause of an unreadable base, for the callers that tell the user.
#include "CPMUnknown.h"
#include "DorvelSQL.h"
#include "IKXCOBaseCheck.h"
#include "ImplementationFactory.h"
#include "KXCOSettings.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

std::string Quoted(const PMString& text)
{
    return "\"" + text.GetUTF8String() + "\"";
}

PMString WhyFileBaseUnreadable(const PMString& path)
{
    if (path.empty())
        return PMString("No file base is set.");
    const std::string name = path.GetUTF8String();
    std::error_code failed;
    if (!std::filesystem::is_regular_file(name, failed) || !std::ifstream(name).good())
        return PMString("The file base " + Quoted(path) + " cannot be read.");
    // The text-file reader needs three bytes to tell the encoding.
    if (std::filesystem::file_size(name, failed) < 3 && !failed)
        return PMString("The file base " + Quoted(path) + " is empty.");
    return PMString();
}

} // namespace

class KXCOBaseCheck : public CPMUnknown<IKXCOBaseCheck>
{
public:
    using CPMUnknown::CPMUnknown;

    PMString WhyUnreadable(PMString settings) override
    {
        const KXCOSettings s(settings);
        if (s.Type() == kKXCOTypeFile)
            return WhyFileBaseUnreadable(s[12]);
        if (s.Type() == kKXCOTypeMySQL)
            return WhyBaseUnreadableSQL(s[1], s.Port(), s[3], s[4], s[5], s[6]);
        if (s.Type() == kKXCOTypeODBC || s.Type() == kKXCOTypeCustom)
            return PMString();
        return PMString("The connection type " + Quoted(s.Type()) +
                        " is not known; the known ones are " + Quoted(kKXCOTypeMySQL) + ", " +
                        Quoted(kKXCOTypeODBC) + ", " + Quoted(kKXCOTypeFile) + " and " +
                        Quoted(kKXCOTypeCustom) + ".");
    }
};

CREATE_PMINTERFACE(KXCOBaseCheck, kKXCOBaseCheckImpl)
