#include "DorvelTrustedScripts.h"

#include "DorvelFileVersion.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "FileUtils.h"
#include "IScriptRunner.h"
#include "IScriptUtils.h"
#include "InterfacePtr.h"
#include "SDKUtilities.h"
#include "Utils.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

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

// The script folders of one settings file, resolved, as read at one version of the file.
struct TrustedFolders
{
    std::optional<DorvelFileVersion> version;
    std::vector<fs::path> folders;
};

// Every setting's "ScriptPath" in the settings text, each folder once, resolved; one pass over
// the elements.
std::vector<fs::path> FoldersOfSettings(const WideString& settings)
{
    std::vector<std::string> seen;
    std::vector<fs::path> folders;
    for (const WideString& record : GetAllElements(settings, WideString("BaseSettings")))
    {
        std::string folder = DecodeXMLEntities(GetField(record, "ScriptPath")).GetUTF8String();
        if (std::find(seen.begin(), seen.end(), folder) != seen.end())
            continue;
        if (fs::path resolved = Resolved(folder); !resolved.empty())
            folders.push_back(std::move(resolved));
        seen.push_back(std::move(folder));
    }
    return folders;
}

// Calls visit(folder) for each trusted folder of the settings files in prefFolder until it
// answers true; answers whether one did.
template <typename Visit>
bool VisitTrustedFolders(const PMString& prefFolder, Visit visit)
{
    // Every script the suite runs is checked here (a build asks once per item script): a
    // settings file is read again only when it changed.
    static std::mutex lock;
    static std::map<std::string, TrustedFolders> kept;
    const std::lock_guard<std::mutex> hold(lock);
    for (const char* name : kSettingsFiles)
    {
        const PMString path(prefFolder.GetUTF8String() + name);
        const std::optional<DorvelFileVersion> version = FileVersionOf(path);
        const auto found = kept.find(path.GetUTF8String());
        TrustedFolders& file =
            found != kept.end() ? found->second : kept[path.GetUTF8String()];
        if (found == kept.end() || file.version != version)
        {
            // The version is taken before the file is read: a change while it is read shows
            // at the next check.
            WideString settings;
            if (version)
                ReadUnicodeFileUTF8(path, settings);
            file.version = version;
            file.folders = FoldersOfSettings(settings);
        }
        for (const fs::path& folder : file.folders)
            if (visit(folder))
                return true;
    }
    return false;
}

} // namespace

bool16 IsTrustedScript(const PMString& scriptPath, const PMString& prefFolder)
{
    const fs::path script = Resolved(scriptPath.GetUTF8String());
    if (script.empty())
        return kFalse;
    return VisitTrustedFolders(prefFolder, [&script](const fs::path& folder)
                               { return IsInside(script, folder); });
}

std::vector<std::string> TrustedScriptFolders()
{
    std::vector<std::string> folders;
    VisitTrustedFolders(TrustedScriptsPrefFolder(),
                        [&folders](const fs::path& folder)
                        {
                            std::string text = folder.string();
                            if (text.empty() || text.back() != '/')
                                text += '/';
                            if (std::find(folders.begin(), folders.end(), text) == folders.end())
                                folders.push_back(std::move(text));
                            return false;
                        });
    return folders;
}

bool16 IsTrustedScript(const PMString& scriptPath)
{
    return IsTrustedScript(scriptPath, TrustedScriptsPrefFolder());
}

PMString ScriptFileOfSetting(const PMString& scriptFolder, const PMString& path)
{
    const std::string text = path.GetUTF8String();
    if (text.empty() || text.front() == '/')
        return path;
    const std::string file = FileOfFolderAndName(scriptFolder, path).GetUTF8String();
    if (file.front() == '/')
        return PMString(file);
    std::error_code failed;
    const fs::path current = fs::current_path(failed);
    return failed ? PMString(file) : PMString((current / file).string());
}

std::string ScriptFileNotRunReason(const PMString& file)
{
    std::string why;
    if (SDKUtilities::FileExistsForRead(file) != kSuccess)
        why = "it is not found at \"" + file.GetUTF8String() + "\"";
    else if (!IsTrustedScript(file))
        why = "\"" + file.GetUTF8String() +
              "\" is not in a trusted script folder (the ScriptPath of a base setting in the "
              "project settings files)";
    else
    {
        IDFile script;
        FileUtils::PMStringToIDFile(file, script);
        Utils<IScriptUtils> scripts;
        InterfacePtr<IScriptRunner> runner(scripts ? scripts->QueryScriptRunner(script) : nullptr);
        if (runner == nullptr || !runner->CanRunScript(script))
            why = "the host has no script runner for \"" + file.GetUTF8String() + "\"";
    }
    return why;
}

std::string ScriptNotRunReason(const char* role, const PMString& scriptFolder, const PMString& path)
{
    const std::string why = ScriptFileNotRunReason(ScriptFileOfSetting(scriptFolder, path));
    return why.empty() ? why
                       : std::string("the ") + role + " \"" + path.GetUTF8String() +
                             "\" was not run: " + why;
}

PMString TrustedScriptsPrefFolder()
{
    return PrefLocation();
}
