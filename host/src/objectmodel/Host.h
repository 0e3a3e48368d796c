#pragma once
// Host: the running host's object model from start-up to shut-down. Start-up registers the
// host's classes, loads the plug-ins, makes the session and the utilities object and runs the
// start-up services; shut-down runs the shut-down services, releases the host's objects and
// unloads the plug-ins. One Host at a time.

#include "ISession.h"
#include "InterfacePtr.h"
#include "objectmodel/PlugInLoader.h"

#include <filesystem>
#include <vector>

namespace kx
{

struct HostOptions
{
    // Searched recursively in this order; a plug-in already loaded from an earlier folder is
    // skipped (and reported) in a later one.
    std::vector<std::filesystem::path> plugInFolders;
    // Root of the user's folders (preferences, dictionaries).
    std::filesystem::path userFolder;
};

class Host
{
public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The running host, or nullptr.
    static Host* Current();

    const PlugInLoader& Loader() const { return m_loader; }
    const std::filesystem::path& UserFolder() const { return m_options.userFolder; }
    ISession* Session() const { return m_session.get(); }
    IPMUnknown* UtilsObject() const { return m_utils.get(); }

private:
    void CallStartupServices(bool startup);

    HostOptions m_options;
    PlugInLoader m_loader;
    InterfacePtr<ISession> m_session;
    InterfacePtr<IPMUnknown> m_utils;
};

// The plug-ins folder of this build.
std::filesystem::path BuildPlugInsFolder();

} // namespace kx
