#pragma once
// UID: the number of one object in a document database; UIDRef: an object of a database;
// UIDList: objects of one database, in order.

#include "BaseTypes.h"
#include "IPMUnknown.h"

#include <algorithm>
#include <compare>
#include <functional>
#include <vector>

class IDataBase;

class UID {
public:
    constexpr UID() = default;
    constexpr UID(uint32 value) : m_value(value) {}
    constexpr uint32 Get() const { return m_value; }
    friend constexpr bool operator==(UID, UID) = default;
    friend constexpr auto operator<=>(UID, UID) = default;

private:
    uint32 m_value = 0;
};

inline constexpr UID kInvalidUID{0};

template <>
struct std::hash<UID> {
    std::size_t operator()(UID uid) const noexcept { return std::hash<uint32>{}(uid.Get()); }
};

class UIDRef {
public:
    constexpr UIDRef() = default;
    constexpr UIDRef(IDataBase* dataBase, UID uid) : m_dataBase(dataBase), m_uid(uid) {}

    IDataBase* GetDataBase() const { return m_dataBase; }
    UID GetUID() const { return m_uid; }
    // The object with `interfaceID`, with a reference for the caller; nil for a nil reference,
    // a deleted object or a missing interface.
    IPMUnknown* Instantiate(PMIID interfaceID) const;
    bool16 ExistsInDB() const;

    friend bool operator==(const UIDRef&, const UIDRef&) = default;
private:
    IDataBase* m_dataBase = nullptr;
    UID m_uid = kInvalidUID;
};

inline constexpr UIDRef kInvalidUIDRef{};

// A list of objects of one database. Deleting an object from the document does not change a
// list that holds it: the entry stays, and instantiating it gives nil.
class UIDList {
public:
    UIDList() = default;
    explicit UIDList(IDataBase* dataBase) : m_dataBase(dataBase) {}
    explicit UIDList(const UIDRef& first) : m_dataBase(first.GetDataBase()) { Append(first.GetUID()); }
    UIDList(IDataBase* dataBase, UID first) : m_dataBase(dataBase) { Append(first); }

    IDataBase* GetDataBase() const { return m_dataBase; }
    int32 Length() const { return static_cast<int32>(m_uids.size()); }
    bool16 IsEmpty() const { return m_uids.empty(); }
    UID At(int32 index) const { return Valid(index) ? m_uids[static_cast<std::size_t>(index)] : kInvalidUID; }
    UID operator[](int32 index) const { return At(index); }
    UIDRef GetRef(int32 index) const { return UIDRef(m_dataBase, At(index)); }
    UID First() const { return At(0); }
    UID Last() const { return At(Length() - 1); }

    // Appending a reference of another database is refused (kFalse); a list without a
    // database takes the first reference's.
    bool16 Append(const UIDRef& ref)
    {
        if (m_dataBase == nullptr)
            m_dataBase = ref.GetDataBase();
        if (ref.GetDataBase() != m_dataBase)
            return kFalse;
        Append(ref.GetUID());
        return kTrue;
    }
    void Append(UID uid) { m_uids.push_back(uid); }
    void Append(const UIDList& other)
    {
        if (other.m_dataBase == m_dataBase || m_dataBase == nullptr) {
            m_dataBase = other.m_dataBase;
            m_uids.insert(m_uids.end(), other.m_uids.begin(), other.m_uids.end());
        }
    }
    void Insert(UID uid, int32 index = 0)
    {
        index = std::clamp(index, int32(0), Length());
        m_uids.insert(m_uids.begin() + index, uid);
    }
    void Remove(int32 index)
    {
        if (Valid(index))
            m_uids.erase(m_uids.begin() + index);
    }
    void Replace(int32 index, UID uid)
    {
        if (Valid(index))
            m_uids[static_cast<std::size_t>(index)] = uid;
    }
    // Index of `uid`, or -1.
    int32 Location(UID uid) const
    {
        auto found = std::find(m_uids.begin(), m_uids.end(), uid);
        return found == m_uids.end() ? -1 : static_cast<int32>(found - m_uids.begin());
    }
    bool16 Contains(UID uid) const { return Location(uid) >= 0; }
    void Clear() { m_uids.clear(); }

    std::vector<UID>::const_iterator begin() const { return m_uids.begin(); }
    std::vector<UID>::const_iterator end() const { return m_uids.end(); }

    friend bool operator==(const UIDList&, const UIDList&) = default;

private:
    bool Valid(int32 index) const { return index >= 0 && index < Length(); }

    IDataBase* m_dataBase = nullptr;
    std::vector<UID> m_uids;
};
