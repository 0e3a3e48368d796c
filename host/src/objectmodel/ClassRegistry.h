#pragma once
// The classes, add-ins and implementation factories that the host and the loaded plug-ins
// declared, and the resolution of a class into the implementations its objects are made of.

#include "ImplementationFactory.h"
#include "PlugInResources.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kx
{

// A class with everything inherited and added resolved: the implementations an object of the
// class is made of, and which of them answers each interface. It holds copies of the factories,
// so objects alive after their class was unregistered can still be destroyed.
struct ResolvedClass
{
    ClassID classID;
    std::vector<ImplementationFactory> implementations;
    struct Slot
    {
        PMIID interfaceID;
        std::size_t implementation; // index into implementations
    };
    std::vector<Slot> interfaces;

    const Slot* FindInterface(PMIID interfaceID) const;
};

class ClassRegistry
{
public:
    // Each Add... returns an empty text on success, else why the entry was refused (the entry is
    // then not registered). `owner` is the plug-in that declared the entry.
    std::string AddFactory(const ImplementationFactory& factory, PluginID owner);
    std::string AddClass(const ClassDescription& description, PluginID owner);
    void AddAddIn(const AddInDescription& addIn, PluginID owner);

    // Forgets every class, add-in and factory that `owner` declared.
    void RemovePlugIn(PluginID owner);

    // The class resolved, or nullptr when it or one of its ancestors is not installed. An
    // interface whose implementation is not registered is left out. The result stays valid
    // while a caller holds it.
    std::shared_ptr<const ResolvedClass> Resolve(ClassID classID);

    bool IsInstalled(ClassID classID) { return Resolve(classID) != nullptr; }
    // The class's declared name; nullptr for a class that is not registered. Valid while the
    // class stays registered.
    const std::string* FindClassName(ClassID classID) const;
    std::vector<ClassID> InstalledClasses();
    const ImplementationFactory* FindFactory(ImplementationID id) const;

private:
    struct ClassRecord
    {
        ClassID parent;
        std::vector<InterfaceEntry> interfaces;
        std::string name;
        PluginID owner;
    };
    struct AddInRecord
    {
        ClassID target;
        std::vector<InterfaceEntry> interfaces;
        PluginID owner;
    };
    struct FactoryRecord
    {
        ImplementationFactory factory;
        PluginID owner;
    };

    std::shared_ptr<const ResolvedClass> ResolveUncached(ClassID classID, int depth);

    std::unordered_map<ClassID, ClassRecord> m_classes;
    std::vector<AddInRecord> m_addIns;
    std::unordered_map<ImplementationID, FactoryRecord> m_factories;
    std::unordered_map<ClassID, std::shared_ptr<const ResolvedClass>> m_resolved;
};

// The registry of the running host.
ClassRegistry& TheClassRegistry();

} // namespace kx
