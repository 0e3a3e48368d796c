/*
 * Opens plug-in libraries, enters what they offer into the class registry and string tables, and
 * takes it out again at unloading. LoadFolder collects and sorts the files and hands them to
 * LoadFile, which checks a library step by step before it registers anything and records it in
 * m_plugIns last. Failures go to m_problems instead of stopping the load. CheckImplementations
 * belongs after loading, since a class may name an implementation from a library loaded later.
 * UnloadAll walks m_plugIns backwards and unregisters before closing.
 */
#include "objectmodel/PlugInLoader.h"

#include "PlugIn.h"
#include "objectmodel/Boss.h"
#include "objectmodel/ClassRegistry.h"
#include "objectmodel/HexID.h"
#include "objectmodel/StringTables.h"

#include <dlfcn.h>

#include <algorithm>
#include <system_error>

namespace kx
{

namespace fs = std::filesystem;

namespace
{

void UnregisterPlugIn(PluginID id)
{
    TheClassRegistry().RemovePlugIn(id);
    RemoveStringTables(id);
}

// Calls the plug-in's entry; nothing it throws gets further than here.
const PlugIn* CallEntry(GetPlugInFunction entry, std::string& problem)
{
    try
    {
        const PlugIn* plugIn = entry();
        if (plugIn == nullptr)
            problem = "GetPlugIn returned no plug-in object";
        return plugIn;
    }
    catch (...)
    {
        problem = "GetPlugIn failed with an exception";
        return nullptr;
    }
}

} // namespace

void PlugInLoader::Report(const fs::path& path, std::string message)
{
    m_problems.push_back({path, std::move(message)});
}

void PlugInLoader::LoadFolder(const fs::path& folder)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        Report(folder, "plug-in folder not found");
        return;
    }
    std::vector<fs::path> files;
    auto options = fs::directory_options::follow_directory_symlink |
                   fs::directory_options::skip_permission_denied;
    // An error in stepping on ends the walk; the files found up to then are still loaded.
    for (fs::recursive_directory_iterator it(folder, options, error), end; !error && it != end;
         it.increment(error))
    {
        if (it->path().extension() == kPlugInExtension && it->is_regular_file(error))
            files.push_back(it->path());
    }
    if (error)
        Report(folder, "plug-in folder could not be read completely: " + error.message());
    // Directory order is unspecified; sorting makes the load order repeatable, and with it which
    // plug-in's translation wins and which of two equal identifiers is refused.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        LoadFile(file);
}

bool PlugInLoader::LoadFile(const fs::path& file)
{
    // RTLD_NOW makes unresolved functions fail here rather than at a later call, and RTLD_LOCAL
    // keeps one plug-in's symbols from satisfying another's.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* reason = dlerror();
        Report(file, std::string("not a loadable plug-in: ") +
                         (reason != nullptr ? reason : "unknown error"));
        return false;
    }
    auto entry = reinterpret_cast<GetPlugInFunction>(dlsym(handle, "GetPlugIn"));
    if (entry == nullptr)
    {
        dlclose(handle);
        Report(file, "not a plug-in: it has no GetPlugIn entry");
        return false;
    }
    std::string problem;
    const PlugIn* plugIn = CallEntry(entry, problem);
    // Checked before GetResources, as the rest of the object can be read only when both sides
    // agree on its layout.
    if (plugIn != nullptr && plugIn->GetLayoutVersion() != PlugIn::kLayoutVersion)
    {
        problem = "built for another version of the host";
        plugIn = nullptr;
    }
    if (plugIn == nullptr)
    {
        dlclose(handle);
        Report(file, problem);
        return false;
    }

    const PlugInResources& resources = plugIn->GetResources();
    const PluginID id = resources.pluginID;
    // A copy, because a message below uses the name after dlclose, which may unmap the library's
    // own text.
    const std::string name(resources.name);
    auto sameID = [id](const LoadedPlugIn& loaded) { return loaded.pluginID == id; };
    if (!id.IsValid() || name.empty())
    {
        dlclose(handle);
        Report(file, "the plug-in has no identifier or no name");
        return false;
    }
    // Removal works by identifier, so a second plug-in with the same one would be removed along
    // with the first.
    if (auto loaded = std::find_if(m_plugIns.begin(), m_plugIns.end(), sameID);
        loaded != m_plugIns.end())
    {
        dlclose(handle);
        Report(file, "plug-in " + name + " (" + HexID(id) + ") is already loaded from " +
                         loaded->path.string());
        return false;
    }

    try
    {
        ClassRegistry& registry = TheClassRegistry();
        // A refused factory or class is reported, and the plug-in stays loaded with the rest.
        for (const ImplementationFactory& factory : plugIn->GetFactories())
        {
            if (std::string refused = registry.AddFactory(factory, id); !refused.empty())
                Report(file, refused);
        }
        for (const ClassDescription& description : resources.classes)
        {
            if (std::string refused = registry.AddClass(description, id); !refused.empty())
                Report(file, refused);
        }
        for (const AddInDescription& addIn : resources.addIns)
            registry.AddAddIn(addIn, id);
        for (const StringTable& table : resources.stringTables)
            AddStringTable(table, id);
        m_plugIns.push_back({file, name, std::string(resources.version), id, handle, plugIn});
    }
    catch (const std::exception& error)
    {
        // Takes back whatever was registered before the exception, while the library is still
        // open, so that nothing registered refers to a closed one.
        UnregisterPlugIn(id);
        dlclose(handle);
        Report(file, std::string("could not be registered: ") + error.what());
        return false;
    }
    return true;
}

void PlugInLoader::CheckImplementations()
{
    ClassRegistry& registry = TheClassRegistry();
    for (const LoadedPlugIn& loaded : m_plugIns)
    {
        const PlugInResources& resources = loaded.plugIn->GetResources();
        auto check = [&](ClassID classID, const InterfaceEntry& entry)
        {
            // The lookup covers the whole registry, so an implementation from the host or another
            // plug-in counts as found.
            if (registry.FindFactory(entry.implementationID) == nullptr)
            {
                Report(loaded.path, "class " + HexID(classID) + " names implementation " +
                                        HexID(entry.implementationID) + " for interface " +
                                        HexID(entry.interfaceID) + ", which no plug-in registers");
            }
        };
        for (const ClassDescription& description : resources.classes)
        {
            for (const InterfaceEntry& entry : description.interfaces)
                check(description.classID, entry);
        }
        for (const AddInDescription& addIn : resources.addIns)
        {
            for (const InterfaceEntry& entry : addIn.interfaces)
                check(addIn.classID, entry);
        }
    }
}

void PlugInLoader::UnloadAll()
{
    // The destructor calls this too; after an explicit call it finds the list empty and reports
    // nothing twice.
    if (m_plugIns.empty())
        return;
    // Live objects still need their plug-ins' code: those libraries stay open for good.
    const int alive = Boss::LiveCount();
    if (alive > 0)
        Report({}, std::to_string(alive) +
                       " objects are still alive at shut-down; their plug-ins stay loaded");
    while (!m_plugIns.empty())
    {
        LoadedPlugIn& last = m_plugIns.back();
        // Unregistering comes before closing, while the plug-in's code and data are still mapped.
        // With 3 objects alive at the start, every plug-in is unregistered but none is closed.
        UnregisterPlugIn(last.pluginID);
        if (alive == 0)
            dlclose(last.handle);
        m_plugIns.pop_back();
    }
}

} // namespace kx
