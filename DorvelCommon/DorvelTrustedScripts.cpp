#include "DorvelTrustedScripts.h"

#include "DorvelFilenameHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"

#include <filesystem>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

constexpr const char* kSettingsFiles[] = {"Dorvel Kestrix Prefs.xml", "Dorvel Connect Prefs.xml"};

// The path with "..", "." and symbolic links resolved; empty when it is not absolute.
fs::path Resolved(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return {};
    std::error_code ignored;
    fs::path resolved = fs::weakly_canonical(fs::path(path), ignored);
    return ignored ? fs::path() : resolved;
}

bool IsInside(const fs::path& file, const fs::path& folder)
{
    if (file.empty() || folder.empty())
        return false;
    auto f = file.begin();
    for (const fs::path& part : folder)
    {
        if (part.empty())
            continue; // the trailing "/" of a folder path
        if (f == file.end() || *f != part)
            return false;
        ++f;
    }
    return f != file.end();
}

} // namespace

PMString TrustedScriptsPrefFolder()
{
    return PrefLocation();
}

bool16 IsTrustedScript(const PMString& scriptPath, const PMString& prefFolder)
{
    const fs::path script = Resolved(scriptPath.GetUTF8String());
    if (script.empty())
        return kFalse;
    for (const char* name : kSettingsFiles)
    {
        WideString settings;
        ReadUnicodeFileUTF8(PMString(prefFolder.GetUTF8String() + name), settings);
        const int32 count = CountElementDepth(settings, "BaseSettings");
        for (int32 i = 1; i <= count; ++i)
        {
            const WideString record = GetElementNumber(settings, "BaseSettings", i);
            const std::string folder =
                DecodeXMLEntities(GetField(record, "ScriptPath")).GetUTF8String();
            if (IsInside(script, Resolved(folder)))
                return kTrue;
        }
    }
    return kFalse;
}

bool16 IsTrustedScript(const PMString& scriptPath)
{
    return IsTrustedScript(scriptPath, TrustedScriptsPrefFolder());
}
