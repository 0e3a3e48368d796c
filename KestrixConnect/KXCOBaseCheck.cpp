// KXCOBaseCheck: the cause of an unreadable base, for the callers that tell the user.
#include "CPMUnknown.h"
#include "DorvelSQL.h"
#include "DorvelTableText.h"
#include "IKXCOBaseCheck.h"
#include "ImplementationFactory.h"
#include "KXCOSettings.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace
{

std::string Quoted(const PMString& text)
{
    return "\"" + text.GetUTF8String() + "\"";
}

// One sentence per cause, as the reader finds it before reading.
PMString WhyFileBaseUnreadable(const PMString& path)
{
    if (path.empty())
        return PMString("No file base is set.");
    const std::string fileBase = "The file base " + Quoted(path);
    int error = 0;
    const DorvelTable::TableFileCheck check = DorvelTable::CheckTableFile(path, error);
    switch (check)
    {
    case DorvelTable::TableFileCheck::Readable:
        return PMString();
    case DorvelTable::TableFileCheck::Missing:
        return PMString(fileBase + " does not exist.");
    case DorvelTable::TableFileCheck::NotReadable:
        if (error == EACCES || error == EPERM)
            return PMString(fileBase + " cannot be read: permission denied.");
        return PMString(fileBase + " cannot be read: " + std::strerror(error) + ".");
    case DorvelTable::TableFileCheck::TooShort:
        // The reader needs three bytes to tell the encoding.
        return PMString(fileBase + " is empty.");
    case DorvelTable::TableFileCheck::Folder:
    case DorvelTable::TableFileCheck::FIFO:
    case DorvelTable::TableFileCheck::NotRegular:
    case DorvelTable::TableFileCheck::TooLarge:
        break;
    }
    return PMString(fileBase + DorvelTable::TableFileRefusal(check) + ".");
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
