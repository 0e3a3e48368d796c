#pragma once
// Loading plug-in libraries: each "*.pln" file below a folder is opened, asked for its plug-in
// object through GetPlugIn, and its factories, classes, add-ins and string tables are
// registered. A file that cannot be loaded is reported by name and skipped; the others load.

#include "IDTypes.h"

#include <filesystem>
#include <string>
#include <vector>

class PlugIn;

namespace kx
{

struct LoadedPlugIn
{
    std::filesystem::path path;
    std::string name;
    std::string version;
    PluginID pluginID;
    void* handle;
    const PlugIn* plugIn;
};

struct LoadProblem
{
    std::filesystem::path path;
    std::string message;
};

class PlugInLoader
{
public:
    PlugInLoader() = default;
    PlugInLoader(const PlugInLoader&) = delete;
    PlugInLoader& operator=(const PlugInLoader&) = delete;
    ~PlugInLoader() { UnloadAll(); }

    // Loads every plug-in file below `folder`, in path order. A missing folder is a problem.
    void LoadFolder(const std::filesystem::path& folder);
    // Loads one plug-in file; false (with a problem recorded) when it was skipped.
    bool LoadFile(const std::filesystem::path& file);

    // Reports every interface of a loaded plug-in whose implementation no loaded plug-in
    // registered; call once after loading.
    void CheckImplementations();

    // Unregisters and closes the plug-ins, last loaded first. While objects are still alive
    // the libraries stay open (the objects still run their code) and a problem is recorded.
    void UnloadAll();

    const std::vector<LoadedPlugIn>& PlugIns() const { return m_plugIns; }
    const std::vector<LoadProblem>& Problems() const { return m_problems; }

private:
    void Report(const std::filesystem::path& path, std::string message);

    std::vector<LoadedPlugIn> m_plugIns;
    std::vector<LoadProblem> m_problems;
};

// The file extension of plug-in libraries.
inline constexpr const char* kPlugInExtension = ".pln";

} // namespace kx
