/*
 * Loads each picture from the resources folder once and hands out shared pointers to the cached
 * copy. The three dots get their transparency from a mask picture that comes through the same
 * cache.
 */
#include "Pictures.h"

#include "gui/SpecialFolder.h"

#include <map>
#include <string>

namespace Pictures
{

namespace
{

std::map<std::string, std::shared_ptr<gui::Picture>>& Cache()
{
    static std::map<std::string, std::shared_ptr<gui::Picture>> cache;
    return cache;
}

std::shared_ptr<gui::Picture> Load(const std::string& fileName, bool masked)
{
    // This reference must stay valid while mask() below adds its own entry to the cache; a
    // std::map allows that, a vector or a hash map with moving entries would not.
    auto& cached = Cache()[fileName];
    if (cached)
        return cached;
    auto folder = ResourcesFolder();
    if (!folder)
        return nullptr;
    cached = gui::Picture::Open(folder->Child(fileName));
    // The mask itself is loaded with masked false, which ends the recursion after one level.
    // Without a mask file the dot is kept unmasked.
    if (cached && masked)
        if (auto outline = mask())
            cached->ApplyMask(*outline);
    return cached;
}

} // namespace

std::optional<gui::FolderItem> ResourcesFolder()
{
    auto program = gui::SpecialFolder::ProgramFolder();
    if (!program)
        return std::nullopt;
    gui::FolderItem folder = program->Child("Dorvel Installer Resources");
    if (!folder.Directory())
        return std::nullopt;
    return folder;
}

std::shared_ptr<gui::Picture> Dorvel_Logo()
{
    return Load("Dorvel_Logo.png", false);
}
std::shared_ptr<gui::Picture> About()
{
    return Load("About.jpg", false);
}
std::shared_ptr<gui::Picture> mask()
{
    return Load("mask.png", false);
}
std::shared_ptr<gui::Picture> DotBlue()
{
    return Load("DotBlue.tiff", true);
}
std::shared_ptr<gui::Picture> DotGray()
{
    return Load("DotGray.tiff", true);
}
std::shared_ptr<gui::Picture> DotGrayDisabled()
{
    return Load("DotGrayDisabled.tiff", true);
}

void ClearCache()
{
    // Pictures still held by a control live on through their shared pointers.
    Cache().clear();
}

} // namespace Pictures
