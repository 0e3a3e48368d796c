#pragma once
// Implementations registered straight into the class registry by the object-model tests, under
// their own plug-in identifier; ScopedRegistrations removes them again.

#include "CPMUnknown.h"
#include "ImplementationFactory.h"
#include "objectmodel/ClassRegistry.h"

#include <string>

namespace kx::test
{

inline constexpr PluginID kTestOwner{0xE0000};

// One interface type answered under several identifiers, each implementation naming itself.
class ITag : public IPMUnknown
{
public:
    virtual std::string Tag() const = 0;
};

template <char Name> class TagImpl : public CPMUnknown<ITag>
{
public:
    using CPMUnknown::CPMUnknown;
    std::string Tag() const override { return std::string(1, Name); }
};

class ScopedRegistrations
{
public:
    ScopedRegistrations() = default;
    ScopedRegistrations(const ScopedRegistrations&) = delete;
    ScopedRegistrations& operator=(const ScopedRegistrations&) = delete;
    ~ScopedRegistrations() { TheClassRegistry().RemovePlugIn(kTestOwner); }

    std::string Factory(const ImplementationFactory& factory)
    {
        return TheClassRegistry().AddFactory(factory, kTestOwner);
    }
    std::string Class(ClassID id, ClassID parent, std::span<const InterfaceEntry> interfaces)
    {
        return TheClassRegistry().AddClass({id, parent, interfaces, "test class"}, kTestOwner);
    }
    void AddIn(ClassID id, std::span<const InterfaceEntry> interfaces)
    {
        TheClassRegistry().AddAddIn({id, interfaces}, kTestOwner);
    }
};

} // namespace kx::test
