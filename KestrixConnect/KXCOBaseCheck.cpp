// KXCOBaseCheck: the cause of an unreadable base, for the callers that tell the user.
#include "CPMUnknown.h"
#include "CustomBase.h"
#include "DorvelFileCheck.h"
#include "DorvelSQL.h"
#include "DorvelTableText.h"
#include "DorvelTrustedScripts.h"
#include "IKXCOBaseCheck.h"
#include "ImplementationFactory.h"
#include "KXCOSettings.h"
#include "iODBCConnecter.h"

#include <fstream>
#include <string>

namespace
{

std::string Quoted(const PMString& text)
{
    return "\"" + text.GetUTF8String() + "\"";
}

// Whether line 1 of a file base holds nothing but spaces and TABs, as the reader decodes the
// file's first 64 KB (a header line is far shorter).
bool FirstLineIsBlank(const PMString& path)
{
    constexpr std::size_t kFirstBytes = 65536;
    std::ifstream file(path.GetUTF8String(), std::ios::binary);
    std::string bytes(kFirstBytes, '\0');
    file.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(file.gcount()));
    DorvelTable::TableText table;
    return table.Decode(bytes) && !table.Text().empty() &&
           DorvelTable::IsBlankLine(table.Header());
}

// One sentence per cause, as the reader finds it before reading.
PMString WhyFileBaseUnreadable(const PMString& path)
{
    if (path.empty())
        return PMString("No file base is set.");
    if (const std::string why = DorvelTable::WhyFileCannotBeOpened("The file base", path);
        !why.empty())
        return PMString(why);
    int error = 0;
    const DorvelTable::TableFileCheck check = DorvelTable::CheckTableFile(path, error);
    const std::string fileBase = "The file base " + Quoted(path);
    if (check == DorvelTable::TableFileCheck::TooShort)
        // The reader needs three bytes to tell the encoding.
        return PMString(fileBase + " is empty.");
    if (check == DorvelTable::TableFileCheck::TooLarge)
        return PMString(fileBase + DorvelTable::TableFileRefusal(check) + ".");
    // Read as text, such a file would be a header of control bytes that names no DataID.
    if (const std::string why = DorvelTable::WhyNoTextTable(path); !why.empty())
        return PMString(fileBase + why);
    if (check == DorvelTable::TableFileCheck::Readable && FirstLineIsBlank(path))
        // The reader takes line 1 for the field names, whatever it holds.
        return PMString("Line 1 of the file base " + Quoted(path) +
                        " is blank: the field names must be its first line.");
    return PMString();
}

// The data script of a script base, run as the column list runs it.
PMString WhyScriptBaseUnreadable(const KXCOSettings& s)
{
    if (s[19].empty())
        return PMString("No data script is set for the script base.");
    // A relative name is read in the setting's script folder, as the data is fetched.
    const PMString path = s.DataScript();
    if (const std::string why = DorvelTable::WhyFileCannotBeOpened("The data script", path);
        !why.empty())
        return PMString(why);
    const std::string script = "The data script " + Quoted(path);
    if (!IsTrustedScript(path))
        return UntrustedDataScriptSentence(path);
    WideString header, data;
    PMString failure;
    GetCustomDataFromScript(path, header, data, s[16], s[14], s[15], &failure);
    if (!failure.empty())
        return PMString(script + " failed: " + failure.GetUTF8String() + ".");
    if (header.empty())
        return PMString(script + " returned no field names.");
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
        if (s.Type() == kKXCOTypeODBC)
            return WhyBaseUnreadableODBC(s[3], s[4], s[11], s[6]);
        if (s.Type() == kKXCOTypeCustom)
            return WhyScriptBaseUnreadable(s);
        return PMString("The connection type " + Quoted(s.Type()) +
                        " is not known; the known ones are " + Quoted(kKXCOTypeMySQL) + ", " +
                        Quoted(kKXCOTypeODBC) + ", " + Quoted(kKXCOTypeFile) + " and " +
                        Quoted(kKXCOTypeCustom) + ".");
    }
};

CREATE_PMINTERFACE(KXCOBaseCheck, kKXCOBaseCheckImpl)
