/*
 * Finds the user's and the host program's folders from the environment, the location of the
 * running program and the PATH, and moves items to the trash. The lookups consult process-wide
 * overrides first, which the Set functions fill and ResetOverrides clears. Applications depends on
 * FindHostFolder, which in turn starts from ProgramFolder, so overriding the program folder also
 * affects where the host is found. The overrides have no locking.
 */
#include "gui/SpecialFolder.h"

#include "gui/Date.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace gui::SpecialFolder
{

namespace
{

std::optional<std::string> homeOverride;
// A separate flag is needed because an override may itself be empty, meaning that no such folder
// is to be found.
bool applicationsOverridden = false;
std::optional<FolderItem> applicationsOverride;
bool programOverridden = false;
std::optional<FolderItem> programOverride;

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Home()
{
    return homeOverride ? *homeOverride : Env("HOME");
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs ("$HOME/..." or an absolute path).
std::optional<std::string> XdgDocumentsDir(const std::string& configHome, const std::string& home)
{
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line))
    {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        // The key by itself already ends in a quote; the length check keeps that opening quote
        // from passing as the closing one too.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With home "/home/u", the value "$HOME/Docs" becomes "/home/u/Docs"; 5 is the length of
        // "$HOME".
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        // An empty or relative value is passed over and the search goes on with later lines.
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return std::nullopt;
}

std::string ConfigHome()
{
    // An overridden home also switches off the XDG variable, so the result stays below that home.
    // DataHome does the same.
    if (!homeOverride && !Env("XDG_CONFIG_HOME").empty())
        return Env("XDG_CONFIG_HOME");
    return Home() + "/.config";
}

std::string DataHome()
{
    if (!homeOverride && !Env("XDG_DATA_HOME").empty())
        return Env("XDG_DATA_HOME");
    return Home() + "/.local/share";
}

std::optional<FolderItem> Existing(const fs::path& path)
{
    FolderItem item(path);
    if (item.Directory())
        return item;
    return std::nullopt;
}

// The folder holding the host's "Plug-Ins" folder, for a pagehost program at programPath
// (installed: <host>/pagehost; build tree: <host>/bin/pagehost).
std::optional<fs::path> HostFolderOf(const fs::path& programPath)
{
    // The nearer folder is tried first: for /opt/host/bin/pagehost that is /opt/host/bin, then
    // /opt/host.
    for (fs::path folder : {programPath.parent_path(), programPath.parent_path().parent_path()})
        if (FolderItem(folder / "Plug-Ins").Directory())
            return folder;
    return std::nullopt;
}

std::optional<fs::path> FindHostFolder()
{
    // A pagehost beside the running program takes precedence over those on the PATH.
    if (auto program = ProgramFolder())
        if (FolderItem(program->Path() / "pagehost").Exists())
            if (auto host = HostFolderOf(program->Path() / "pagehost"))
                return host;
    std::stringstream path(Env("PATH"));
    std::string folder;
    while (std::getline(path, folder, ':'))
    {
        if (folder.empty() || !FolderItem(fs::path(folder) / "pagehost").Exists())
            continue;
        std::error_code ec;
        // A PATH entry is often a link into the real installation. It has to be resolved first,
        // since "Plug-Ins" is looked for around the real program.
        fs::path program = fs::canonical(fs::path(folder) / "pagehost", ec);
        if (!ec)
            if (auto host = HostFolderOf(program))
                return host;
    }
    return std::nullopt;
}

// The trash record's Path: the original location, percent-encoded as a URI path.
std::string TrashInfoPath(const fs::path& path)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    // Bytes are read as unsigned so that the shift and isalnum get values from 0 to 255. A space
    // becomes "%20", and a UTF-8 "é" becomes "%C3%A9".
    for (unsigned char c : path.lexically_normal().string())
    {
        if (std::isalnum(c) || std::strchr("/-._~", c))
            encoded += static_cast<char>(c);
        else
        {
            encoded += '%';
            encoded += HEX[c >> 4];
            encoded += HEX[c & 0xF];
        }
    }
    return encoded;
}

} // namespace

std::optional<FolderItem> Applications()
{
    if (applicationsOverridden)
        return applicationsOverride;
    if (auto host = FindHostFolder())
        return FolderItem(host->parent_path());
    return std::nullopt;
}

std::optional<FolderItem> Documents()
{
    const std::string home = Home();
    if (home.empty())
        return std::nullopt;
    if (!homeOverride)
        if (auto xdg = XdgDocumentsDir(ConfigHome(), home))
            return Existing(*xdg);
    return Existing(fs::path(home) / "Documents");
}

std::optional<FolderItem> Preferences()
{
    // With neither variable set the path would come out as "/.config" at the root, so nothing is
    // returned.
    if (Home().empty() && Env("XDG_CONFIG_HOME").empty())
        return std::nullopt;
    return Existing(ConfigHome());
}

std::optional<FolderItem> Trash()
{
    if (Home().empty() && Env("XDG_DATA_HOME").empty())
        return std::nullopt;
    // Returned whether or not it exists, because MoveToTrash creates what it needs.
    return FolderItem(fs::path(DataHome()) / "Trash");
}

std::optional<FolderItem> ProgramFolder()
{
    if (programOverridden)
        return programOverride;
    std::error_code ec;
    // On Linux this link names the running executable, independent of the working directory and of
    // how it was started.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::nullopt;
    return FolderItem(self.parent_path());
}

void SetHome(const std::string& home)
{
    homeOverride = home;
}

void SetApplications(std::optional<FolderItem> folder)
{
    applicationsOverridden = true;
    applicationsOverride = std::move(folder);
}

void SetProgramFolder(std::optional<FolderItem> folder)
{
    programOverridden = true;
    programOverride = std::move(folder);
}

void ResetOverrides()
{
    homeOverride.reset();
    applicationsOverridden = programOverridden = false;
    applicationsOverride.reset();
    programOverride.reset();
}

// Returns 0 or an errno value. The record is written before the item is moved, so a failed record
// leaves the item where it was.
int MoveToTrash(const FolderItem& item)
{
    auto trash = Trash();
    if (!trash)
        return ENOENT;
    std::error_code ec;
    const fs::path files = trash->Path() / "files";
    const fs::path info = trash->Path() / "info";
    fs::create_directories(files, ec);
    fs::create_directories(info, ec);
    if (ec)
        return ec.value();

    // A unique name in the trash: the item's name, then "name.2", "name.3", ...
    std::string name = item.Name();
    // The name must be free in both folders, since record and item share it. Each number is added
    // to the item's own name: if "a.txt" and "a.txt.2" are taken, "a.txt.3" is next.
    for (int n = 2; fs::exists(fs::symlink_status(files / name, ec)) ||
                    fs::exists(fs::symlink_status(info / (name + ".trashinfo"), ec));
         ++n)
        name = item.Name() + "." + std::to_string(n);

    {
        // The inner block closes the record's stream before the item is moved.
        std::ofstream record(info / (name + ".trashinfo"), std::ios::binary);
        record << "[Trash Info]\nPath=" << TrashInfoPath(fs::absolute(item.Path()))
               << "\nDeletionDate=" << Date::Now().SQLDateTimeT() << "\n";
        if (!record)
            return EIO;
    }
    fs::rename(item.Path(), files / name, ec);
    if (ec)
    {
        // The move fails, for example, when the trash is on another file system. The record is
        // then removed, or the trash would list an item it does not hold.
        fs::remove(info / (name + ".trashinfo"));
        return ec.value();
    }
    return 0;
}

} // namespace gui::SpecialFolder
