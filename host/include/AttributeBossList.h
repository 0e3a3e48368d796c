#pragma once
// AttributeBossList: a set of text attributes, at most one per attribute class. Text attributes
// are objects (bosses) such as the point size (kTextAttrPointSizeBoss) or a plug-in's own
// attribute class; the list holds one reference to each.
//
//   InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
//       ::CreateObject(kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER)));
//   size->SetRealNumber(14);
//   AttributeBossList list;
//   list.ApplyAttribute(size);            // the list keeps its own reference
//
// Attributes are not changed once they are in a list: a list copy shares the attribute objects.
// Two attributes are equal when they have the same class and the same persistent data.

#include "BaseTypes.h"
#include "IPMUnknown.h"

#include <vector>

class AttributeBossList {
public:
    AttributeBossList() = default;
    AttributeBossList(const AttributeBossList& other);
    AttributeBossList& operator=(const AttributeBossList& other);
    AttributeBossList(AttributeBossList&& other) noexcept;
    AttributeBossList& operator=(AttributeBossList&& other) noexcept;
    ~AttributeBossList();

    int32 CountBosses() const { return int32(m_entries.size()); }
    bool16 IsEmpty() const { return m_entries.empty(); }
    // The class of attribute n (in class order); kInvalidClass out of range.
    ClassID GetClassN(int32 n) const;
    // Attribute n asked for `interfaceID`, with a reference for the caller; nil when none.
    IPMUnknown* QueryBossN(int32 n, PMIID interfaceID) const;
    // The attribute of `attributeClass` asked for `interfaceID`, with a reference for the caller.
    IPMUnknown* QueryByClassID(ClassID attributeClass, PMIID interfaceID) const;
    bool16 ContainsAttribute(ClassID attributeClass) const;

    // Adds the attribute (any interface of it), replacing one of the same class. Nil, or an
    // object the host cannot name a class for, is ignored.
    void ApplyAttribute(const IPMUnknown* attribute);
    // Adds every attribute of `other`, replacing those of the same classes.
    void ApplyAttributes(const AttributeBossList& other);
    void ClearOverride(ClassID attributeClass);
    void ClearAllOverrides();

    // Same classes with equal data.
    bool operator==(const AttributeBossList& other) const;

private:
    struct Entry {
        ClassID classID;
        const IPMUnknown* boss; // one reference
    };
    std::vector<Entry> m_entries; // sorted by class
};
