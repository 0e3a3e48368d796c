/*
 * Factories, classes and add-ins are copied into tables, each with its owner, and become a
 * resolved class only when one is asked for. Resolving climbs the parent chain, merges the
 * interface entries from the topmost ancestor down, then looks up the factory behind each entry.
 * Results, nullptr included, stay in a cache that every change to the tables empties, so a class
 * may be registered before its parent or its factories.
 */
#include "objectmodel/ClassRegistry.h"

#include "objectmodel/HexID.h"

#include <algorithm>

namespace kx
{

namespace
{

// Deeper parent chains than this are taken for a cycle.
constexpr int kMaxClassDepth = 64;

} // namespace

const ResolvedClass::Slot* ResolvedClass::FindInterface(PMIID interfaceID) const
{
    for (const Slot& slot : interfaces)
    {
        if (slot.interfaceID == interfaceID)
            return &slot;
    }
    return nullptr;
}

std::string ClassRegistry::AddFactory(const ImplementationFactory& factory, PluginID owner)
{
    if (!factory.implementationID.IsValid() || factory.create == nullptr ||
        factory.destroy == nullptr)
        return "implementation " + HexID(factory.implementationID) + " has no valid factory";
    if (m_factories.contains(factory.implementationID))
        return "implementation " + HexID(factory.implementationID) + " is already registered";
    m_factories.emplace(factory.implementationID, FactoryRecord{factory, owner});
    // A class resolved earlier may have left out an interface for want of this factory, so the
    // cached answers no longer hold.
    m_resolved.clear();
    return {};
}

std::string ClassRegistry::AddClass(const ClassDescription& description, PluginID owner)
{
    if (!description.classID.IsValid())
        return "class without an identifier";
    if (m_classes.contains(description.classID))
        return "class " + HexID(description.classID) + " is already defined";
    // The interfaces and the name are copied, so the record does not depend on the memory behind
    // the description.
    m_classes.emplace(description.classID,
                      ClassRecord{description.parent,
                                  std::vector<InterfaceEntry>(description.interfaces.begin(),
                                                              description.interfaces.end()),
                                  std::string(description.name), owner});
    m_resolved.clear();
    return {};
}

void ClassRegistry::AddAddIn(const AddInDescription& addIn, PluginID owner)
{
    // The target need not be registered yet: add-ins are matched by class identifier during
    // resolution, in the order they were added.
    m_addIns.push_back(AddInRecord{
        addIn.classID,
        std::vector<InterfaceEntry>(addIn.interfaces.begin(), addIn.interfaces.end()), owner});
    m_resolved.clear();
}

void ClassRegistry::RemovePlugIn(PluginID owner)
{
    std::erase_if(m_classes, [owner](const auto& entry) { return entry.second.owner == owner; });
    std::erase_if(m_addIns, [owner](const AddInRecord& addIn) { return addIn.owner == owner; });
    std::erase_if(m_factories, [owner](const auto& entry) { return entry.second.owner == owner; });
    // Living objects keep their resolved class through their own shared pointer; only later calls
    // of Resolve see the removal.
    m_resolved.clear();
}

std::shared_ptr<const ResolvedClass> ClassRegistry::Resolve(ClassID classID)
{
    if (auto cached = m_resolved.find(classID); cached != m_resolved.end())
        return cached->second;
    auto resolved = ResolveUncached(classID, 0);
    m_resolved.emplace(classID, resolved);
    return resolved;
}

std::shared_ptr<const ResolvedClass> ClassRegistry::ResolveUncached(ClassID classID, int depth)
{
    auto record = m_classes.find(classID);
    // The class asked for has depth 0, so up to 64 ancestors are accepted; a 65th, or a loop of
    // parents, makes the whole chain resolve to nullptr.
    if (record == m_classes.end() || depth > kMaxClassDepth)
        return nullptr;

    // Interface -> implementation, the parent's first; the class's own entries and its add-ins
    // replace the parent's, and the first of them for one interface wins.
    std::vector<InterfaceEntry> entries;
    if (record->second.parent.IsValid())
    {
        auto parent = ResolveUncached(record->second.parent, depth + 1);
        if (parent == nullptr)
            return nullptr;
        for (const ResolvedClass::Slot& slot : parent->interfaces)
            entries.push_back(
                {slot.interfaceID, parent->implementations[slot.implementation].implementationID});
    }
    // The entries of this level sit at the end; erasing an inherited one moves them down.
    std::size_t ownCount = 0;
    // Say the parent gives A and B, and the class lists B with another implementation: the
    // inherited B is erased, the new one appended, and ownCount becomes 1. An add-in entry for B
    // is then found in the last ownCount entries and ignored, while one for C is appended and
    // makes ownCount 2.
    auto addLevelEntry = [&](const InterfaceEntry& entry)
    {
        auto same = [&](const InterfaceEntry& e) { return e.interfaceID == entry.interfaceID; };
        auto ownBegin = entries.end() - static_cast<std::ptrdiff_t>(ownCount);
        if (std::find_if(ownBegin, entries.end(), same) != entries.end())
            return;
        // Only an inherited entry can match here, so ownCount still describes the tail after the
        // erase.
        std::erase_if(entries, same);
        entries.push_back(entry);
        ++ownCount;
    };
    for (const InterfaceEntry& entry : record->second.interfaces)
        addLevelEntry(entry);
    for (const AddInRecord& addIn : m_addIns)
    {
        if (addIn.target == classID)
        {
            for (const InterfaceEntry& entry : addIn.interfaces)
                addLevelEntry(entry);
        }
    }

    auto resolved = std::make_shared<ResolvedClass>();
    resolved->classID = classID;
    for (const InterfaceEntry& entry : entries)
    {
        // An interface whose implementation nobody registered is absent (the loader reports it).
        const ImplementationFactory* factory = FindFactory(entry.implementationID);
        if (factory == nullptr)
            continue;
        auto known =
            std::find_if(resolved->implementations.begin(), resolved->implementations.end(),
                         [&](const ImplementationFactory& made)
                         { return made.implementationID == entry.implementationID; });
        // Interfaces naming the same implementation share one instance in the object. When it is
        // not known yet, the index equals the current size, which is where push_back puts it; it
        // must be computed first, because push_back invalidates the iterator.
        std::size_t index = static_cast<std::size_t>(known - resolved->implementations.begin());
        if (known == resolved->implementations.end())
            resolved->implementations.push_back(*factory);
        resolved->interfaces.push_back({entry.interfaceID, index});
    }
    return resolved;
}

const std::string* ClassRegistry::FindClassName(ClassID classID) const
{
    auto record = m_classes.find(classID);
    return record != m_classes.end() ? &record->second.name : nullptr;
}

std::vector<ClassID> ClassRegistry::InstalledClasses()
{
    std::vector<ClassID> installed;
    for (const auto& [classID, record] : m_classes)
    {
        if (Resolve(classID) != nullptr)
            installed.push_back(classID);
    }
    // The map has no fixed order; sorting gives callers that number the classes, such as the
    // service registry, a repeatable sequence.
    std::sort(installed.begin(), installed.end());
    return installed;
}

const ImplementationFactory* ClassRegistry::FindFactory(ImplementationID id) const
{
    auto record = m_factories.find(id);
    return record != m_factories.end() ? &record->second.factory : nullptr;
}

ClassRegistry& TheClassRegistry()
{
    static ClassRegistry registry;
    return registry;
}

} // namespace kx
