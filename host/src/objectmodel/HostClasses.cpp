/*
 * Defines the host's basic objects and enters them, with the tables of the host modules, in the
 * class registry under the host's plug-in identifier. The session object carries the service
 * registry and the object model beside the session itself, and owns the application and workspace
 * objects. Service providers are not listed anywhere: they are found by searching the installed
 * classes on each request. Registration must therefore come before the session is created.
 */
#include "objectmodel/HostClasses.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "IApplication.h"
#include "IK2ServiceRegistry.h"
#include "IObjectModel.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "PlugInResources.h"
#include "objectmodel/ClassRegistry.h"
#include "objectmodel/HostModules.h"
#include "objectmodel/StringTables.h"

#include <array>

namespace kx
{

namespace
{

// Creating the session also creates the application and the workspace, so their classes must be
// registered by then. Both live as long as the session holds them, or longer if a caller keeps a
// reference.
class Session : public CPMUnknown<ISession>
{
public:
    explicit Session(IPMUnknown* boss)
        : CPMUnknown(boss), m_application(CreateObject2<IApplication>(kAppBoss)),
          m_workspace(CreateObject2<IWorkspace>(kWorkspaceBoss))
    {
    }

    IApplication* QueryApplication() const override { return AddedRef(m_application.get()); }
    IWorkspace* QueryWorkspace() const override { return AddedRef(m_workspace.get()); }

private:
    // The caller gets a reference of its own to release; nullptr passes through when the object
    // could not be made.
    template <class I> static I* AddedRef(I* held)
    {
        if (held != nullptr)
            held->AddRef();
        return held;
    }

    InterfacePtr<IApplication> m_application;
    InterfacePtr<IWorkspace> m_workspace;
};

class ServiceRegistry : public CPMUnknown<IK2ServiceRegistry>
{
public:
    using CPMUnknown::CPMUnknown;

    std::int32_t GetServiceProviderCount(ServiceID service) const override
    {
        return static_cast<std::int32_t>(ProviderClasses(service).size());
    }

    IK2ServiceProvider* QueryNthServiceProvider(ServiceID service, std::int32_t n) const override
    {
        // The list is rebuilt on every call, so n matches an earlier count only while the
        // registered classes stay the same. With three provider classes installed, all of this
        // service, one count and three queries make 4 x 3 = 12 objects for asking and 3 for the
        // callers.
        std::vector<ClassID> classes = ProviderClasses(service);
        if (n < 0 || static_cast<std::size_t>(n) >= classes.size())
            return nullptr;
        return CreateObject2<IK2ServiceProvider>(classes[static_cast<std::size_t>(n)]);
    }

    IK2ServiceProvider* QueryDefaultServiceProvider(ServiceID service) const override
    {
        return QueryNthServiceProvider(service, 0);
    }

private:
    // Providers are asked for their service; each is made, asked and released.
    static std::vector<ClassID> ProviderClasses(ServiceID service)
    {
        std::vector<ClassID> providers;
        ClassRegistry& registry = TheClassRegistry();
        // The loop runs over a copy of the list, so a registry change made by a provider's
        // constructor does not disturb it; a class that has gone since then resolves to nullptr
        // and is skipped.
        for (ClassID classID : registry.InstalledClasses())
        {
            auto resolved = registry.Resolve(classID);
            // Looking at the resolved class first avoids making objects that are no providers; for
            // the session's class that would build a second application and workspace.
            if (resolved == nullptr || resolved->FindInterface(IID_IK2SERVICEPROVIDER) == nullptr)
                continue;
            InterfacePtr<IK2ServiceProvider> provider(CreateObject2<IK2ServiceProvider>(classID));
            if (provider != nullptr && provider->GetServiceID() == service)
                providers.push_back(classID);
        }
        return providers;
    }
};

class ObjectModel : public CPMUnknown<IObjectModel>
{
public:
    using CPMUnknown::CPMUnknown;

    const char* GetIDName(std::uint32_t idSpace, std::uint32_t id) const override
    {
        if (idSpace != kClassIDSpace)
            return nullptr;
        const std::string* name = TheClassRegistry().FindClassName(ClassID{id});
        // The text belongs to the registry's record, so the pointer must not be kept beyond the
        // class's registration.
        return name != nullptr && !name->empty() ? name->c_str() : nullptr;
    }
};

class Application : public CPMUnknown<IApplication>
{
public:
    using CPMUnknown::CPMUnknown;
};

class Workspace : public CPMUnknown<IWorkspace>
{
public:
    using CPMUnknown::CPMUnknown;
};

constexpr std::array kHostFactories = {
    MakeFactory<Session>(kSessionImpl),
    MakeFactory<ServiceRegistry>(kK2ServiceRegistryImpl),
    MakeFactory<Application>(kApplicationImpl),
    MakeFactory<Workspace>(kWorkspaceImpl),
    MakeFactory<ObjectModel>(kObjectModelImpl),
};

// Implementations are created in this order and destroyed in reverse, so while Session is being
// constructed its object does not yet answer for the other two interfaces.
constexpr InterfaceEntry kSessionInterfaces[] = {
    {IID_ISESSION, kSessionImpl},
    {IID_IK2SERVICEREGISTRY, kK2ServiceRegistryImpl},
    {IID_IOBJECTMODEL, kObjectModelImpl},
};
constexpr InterfaceEntry kAppInterfaces[] = {{IID_IAPPLICATION, kApplicationImpl}};
constexpr InterfaceEntry kWorkspaceInterfaces[] = {{IID_IWORKSPACE, kWorkspaceImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kHostClasses[] = {
    {kSessionBoss, kInvalidClass, kSessionInterfaces, "kSessionBoss"},
    {kAppBoss, kInvalidClass, kAppInterfaces, "kAppBoss"},
    {kWorkspaceBoss, kInvalidClass, kWorkspaceInterfaces, "kWorkspaceBoss"},
    {kUtilsBoss, kInvalidClass, {}, "kUtilsBoss"},
    {kPageItemBoss, kInvalidClass, {}, "kPageItemBoss"},
    {kSplineItemBoss, kPageItemBoss, {}, "kSplineItemBoss"},
};

} // namespace

void RegisterHostClasses()
{
    ClassRegistry& registry = TheClassRegistry();
    for (const ImplementationFactory& factory : kHostFactories)
        registry.AddFactory(factory, kHostPluginID);
    for (const ClassDescription& description : kHostClasses)
        registry.AddClass(description, kHostPluginID);
    // The order of modules matters for add-ins: when two give the same class the same interface,
    // the earlier one wins.
    for (const HostModuleTable& module : HostModuleTables()) {
        for (const ImplementationFactory& factory : module.factories)
            registry.AddFactory(factory, kHostPluginID);
        for (const ClassDescription& description : module.classes)
            registry.AddClass(description, kHostPluginID);
        for (const AddInDescription& addIn : module.addIns)
            registry.AddAddIn(addIn, kHostPluginID);
    }
}

void UnregisterHostClasses()
{
    // Removal goes by owner, so the module entries registered above leave with the host's own.
    TheClassRegistry().RemovePlugIn(kHostPluginID);
    RemoveStringTables(kHostPluginID);
}

} // namespace kx
