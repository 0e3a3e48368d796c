// AttributeBossList: a class-sorted set of attribute objects, one reference each.

#include "AttributeBossList.h"

#include "objectmodel/Boss.h"
#include "text/AttributeImages.h"

#include <algorithm>

// Copying the entries copies bare pointers, so every boss needs a further reference for the new
// list; otherwise both destructors would release the same one.
AttributeBossList::AttributeBossList(const AttributeBossList& other) : m_entries(other.m_entries)
{
    for (const Entry& entry : m_entries)
        entry.boss->AddRef();
}

// The copy takes its references before anything is given up, and after the swap its destructor
// releases the entries this list held before.
AttributeBossList& AttributeBossList::operator=(const AttributeBossList& other)
{
    if (this != &other) {
        AttributeBossList copy(other);
        std::swap(m_entries, copy.m_entries);
    }
    return *this;
}

// The references move along with the entries, so no counts change. The source is cleared
// explicitly so that its destructor releases nothing.
AttributeBossList::AttributeBossList(AttributeBossList&& other) noexcept : m_entries(std::move(other.m_entries))
{
    other.m_entries.clear();
}

AttributeBossList& AttributeBossList::operator=(AttributeBossList&& other) noexcept
{
    if (this != &other) {
        ClearAllOverrides();
        m_entries = std::move(other.m_entries);
        other.m_entries.clear();
    }
    return *this;
}

AttributeBossList::~AttributeBossList()
{
    ClearAllOverrides();
}

ClassID AttributeBossList::GetClassN(int32 n) const
{
    return n >= 0 && n < CountBosses() ? m_entries[std::size_t(n)].classID : kInvalidClass;
}

// The interface comes from QueryInterface, so a non-null result carries a reference that the
// caller must release. An index out of range gives null.
IPMUnknown* AttributeBossList::QueryBossN(int32 n, PMIID interfaceID) const
{
    if (n < 0 || n >= CountBosses())
        return nullptr;
    return m_entries[std::size_t(n)].boss->QueryInterface(interfaceID);
}

IPMUnknown* AttributeBossList::QueryByClassID(ClassID attributeClass, PMIID interfaceID) const
{
    for (const Entry& entry : m_entries)
        if (entry.classID == attributeClass)
            return entry.boss->QueryInterface(interfaceID);
    return nullptr;
}

bool16 AttributeBossList::ContainsAttribute(ClassID attributeClass) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.classID == attributeClass; });
}

// Keeps the entries sorted by class with one per class, which operator== and the binary search
// here rely on. Objects that do not belong to a host boss are ignored.
void AttributeBossList::ApplyAttribute(const IPMUnknown* attribute)
{
    const kx::Boss* boss = kx::Boss::Of(attribute);
    if (boss == nullptr)
        return;
    // Taken before the old entry is released: if the same boss is applied again, releasing first
    // could destroy it.
    boss->AddRef();
    const ClassID classID = boss->GetClassID();
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), classID,
        [](const Entry& e, ClassID c) { return e.classID < c; });
    if (it != m_entries.end() && it->classID == classID) {
        it->boss->Release();
        it->boss = boss;
    } else {
        m_entries.insert(it, Entry{classID, boss});
    }
}

// Attributes of `other` win over those of the same class here. Passing the list itself is harmless
// to the loop, since every class is found and replaced in place without an insertion.
void AttributeBossList::ApplyAttributes(const AttributeBossList& other)
{
    for (const Entry& entry : other.m_entries)
        ApplyAttribute(entry.boss);
}

void AttributeBossList::ClearOverride(ClassID attributeClass)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->classID == attributeClass) {
            it->boss->Release();
            m_entries.erase(it);
            return;
        }
}

// The entries are moved out first, so the list is already empty while the releases run, and any
// code they trigger does not see released pointers in it.
void AttributeBossList::ClearAllOverrides()
{
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (const Entry& entry : entries)
        entry.boss->Release();
}

// Both lists are sorted by class, so comparing position by position is enough. A shared boss is
// equal at once; for different objects the captured images are compared, which is the expensive
// step.
bool AttributeBossList::operator==(const AttributeBossList& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].classID != other.m_entries[i].classID)
            return false;
        if (m_entries[i].boss == other.m_entries[i].boss)
            continue;
        if (kx::CaptureAttribute(m_entries[i].boss) != kx::CaptureAttribute(other.m_entries[i].boss))
            return false;
    }
    return true;
}
