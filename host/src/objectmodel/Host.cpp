#include "objectmodel/Host.h"

#include "CreateObject.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "IK2ServiceRegistry.h"
#include "LeftThreads.h"
#include "PMString.h"
#include "Utils.h"
#include "objectmodel/HostClasses.h"
#include "objectmodel/HostServices.h"
#include "objectmodel/HostModules.h"
#include "objectmodel/StringTables.h"
#include "scripting/ScriptingClasses.h"
#include "ui/UIHostClasses.h"

#include "objectmodel/HexID.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace kx
{

namespace
{

Host* currentHost = nullptr;

bool TranslateFromStringTables(const PMString& key, PMString& translation)
{
    std::optional<std::string> text = TranslateStringKey(key.GrabCString());
    if (!text)
        return false;
    translation = PMString(*text);
    return true;
}

} // namespace

Host::Host(HostOptions options) : m_options(std::move(options))
{
    // The object model is one per process.
    if (currentHost != nullptr)
        throw std::logic_error("a host is already running");
    currentHost = this;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // A write past the process's file-size limit (ulimit -f) then fails with EFBIG and is
    // refused as a full disk is, its temporary removed, instead of killing the host mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!m_options.userFolder.empty())
    {
        // A folder path ends with "/".
        std::string root = m_options.userFolder.string();
        if (!root.ends_with('/'))
            root += '/';
        FileUtils::SetUserFolderRoot(PMString(root));
    }
    RegisterHostClasses();
    for (const std::filesystem::path& folder : m_options.plugInFolders)
        m_loader.LoadFolder(folder);
    // After the plug-ins: a loaded plug-in that brings its own script utilities replaces the
    // host's (the first add-in for an interface wins).
    RegisterScriptingClasses();
    m_loader.CheckImplementations();
    PMString::SetTranslator(TranslateFromStringTables);
    m_session.reset(CreateObject2<ISession>(kSessionBoss));
    m_utils.reset(CreateObject(kUtilsBoss, IID_IUNKNOWN));
    CallStartupServices(true);
}

Host::~Host()
{
    CallStartupServices(false);
    UninstallIdleTasks(m_session.get());
    CloseUserInterface();
    ShutDownHostModules();
    m_utils.reset();
    m_session.reset();
    // What goes wrong at shut-down has nobody left to read it but the log.
    const std::size_t reported = m_loader.Problems().size();
    m_loader.UnloadAll();
    for (std::size_t i = reported; i < m_loader.Problems().size(); ++i)
        std::fprintf(stderr, "pagehost: %s\n", m_loader.Problems()[i].message.c_str());
    UnregisterHostClasses();
    PMString::SetTranslator(nullptr);
    currentHost = nullptr;
}

Host* Host::Current()
{
    return currentHost;
}

void Host::CallStartupServices(bool startup)
{
    InterfacePtr<IK2ServiceRegistry> registry(m_session.get(), UseDefaultIID());
    if (registry == nullptr)
        return;
    const std::int32_t count = registry->GetServiceProviderCount(kStartupShutdownService);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Shut down in the reverse order of start-up.
        const std::int32_t n = startup ? i : count - 1 - i;
        InterfacePtr<IK2ServiceProvider> provider(
            registry->QueryNthServiceProvider(kStartupShutdownService, n));
        InterfacePtr<IStartupShutdownService> service(provider.get(), UseDefaultIID());
        if (service == nullptr)
            continue;
        // A plug-in's service must not take the host down with an exception.
        try
        {
            if (startup)
                service->Startup();
            else
                service->Shutdown();
        }
        catch (...)
        {
            std::fprintf(stderr, "pagehost: the %s service of class %s failed\n",
                         startup ? "start-up" : "shut-down",
                         HexID(GetClass(service.get())).c_str());
        }
    }
}

std::filesystem::path BuildPlugInsFolder()
{
    return KX_DEFAULT_PLUGINS_DIR;
}

} // namespace kx

ISession* GetExecutionContextSession()
{
    return kx::currentHost != nullptr ? kx::currentHost->Session() : nullptr;
}

IPMUnknown* UtilsBoss::QueryUtils(PMIID interfaceID)
{
    IPMUnknown* utils = kx::currentHost != nullptr ? kx::currentHost->UtilsObject() : nullptr;
    return utils != nullptr ? utils->QueryInterface(interfaceID) : nullptr;
}

namespace
{
// The threads plug-ins left running (LeftThreads.h).
std::atomic<int> leftThreads{0};
} // namespace

void kx::LeftThreadStarted()
{
    ++leftThreads;
}

void kx::LeftThreadEnded()
{
    --leftThreads;
}

int kx::LeftThreadsRunning()
{
    return leftThreads.load();
}
