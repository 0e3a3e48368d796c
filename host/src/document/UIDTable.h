#pragma once
// UIDTable: the objects of a database by UID, found in constant time however many there are and
// however far apart their UIDs lie (a file may name any UID).
//
// A UID's top 12 bits choose a directory, the next 10 a page of the directory, the low 10 a slot
// of the page. Directories and pages are made for the objects there are and freed with their
// last one, and each keeps what it holds as a short list while that is small, so memory follows
// the number of objects, not the UIDs between them: about 8 bytes an object where UIDs lie side
// by side (as a database hands them out), about 100 where each lies on a page of its own, at most
// a few hundred however they lie.

#include "UIDRef.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace kx
{

// kSlots values by index, most of them empty (a value that tests false): a list sorted by index
// while at most kFew are set, an array of every slot once more are, a list again once fewer than
// kFew / 4 are left. Operations that change it leave it as it was when an allocation fails.
template <class Value, std::size_t kSlots, std::size_t kFew> class SparseSlots
{
public:
    // The value at index (an empty one when none is set).
    const Value& At(std::size_t index) const
    {
        if (m_array)
            return (*m_array)[index];
        const auto found = LowerBound(index);
        return found != m_list.end() && found->first == index ? found->second : Empty();
    }

    // The value at index, to change in place (not to empty); nil when none is set.
    Value* Find(std::size_t index)
    {
        if (m_array)
            return (*m_array)[index] ? &(*m_array)[index] : nullptr;
        const auto found = LowerBound(index);
        return found != m_list.end() && found->first == index ? &found->second : nullptr;
    }

    // Sets the empty slot at index to `value` (not empty).
    void Set(std::size_t index, Value value)
    {
        assert(index < kSlots && value && !At(index));
        if (!m_array && m_list.size() == kFew)
        {
            auto array = std::make_unique<std::array<Value, kSlots>>();
            for (auto& [at, held] : m_list)
                (*array)[at] = std::move(held);
            m_array = std::move(array);
            std::vector<Entry>().swap(m_list);
        }
        if (m_array)
            (*m_array)[index] = std::move(value);
        else
            m_list.insert(LowerBound(index), Entry(static_cast<Index>(index), std::move(value)));
        ++m_count;
    }

    // Empties the slot at index and answers what it held.
    Value Take(std::size_t index)
    {
        Value taken{};
        if (m_array)
        {
            taken = std::move((*m_array)[index]);
            (*m_array)[index] = Value{};
        }
        else if (const auto found = LowerBound(index); found != m_list.end() && found->first == index)
        {
            taken = std::move(found->second);
            m_list.erase(found);
        }
        if (!taken)
            return taken;
        --m_count;
        if (m_array && m_count < kFew / 4)
            MakeList();
        else if (!m_array && m_list.capacity() > 2 * m_list.size() + 4)
            m_list.shrink_to_fit();
        return taken;
    }

    std::size_t Count() const { return m_count; }

    // Calls visit(index, value) for each value set, indexes ascending.
    template <class Visit> void ForEach(Visit&& visit) const
    {
        if (m_array)
        {
            for (std::size_t index = 0; index < kSlots; ++index)
                if ((*m_array)[index])
                    visit(index, (*m_array)[index]);
            return;
        }
        for (const auto& [index, value] : m_list)
            visit(std::size_t(index), value);
    }

    // The same, indexes descending.
    template <class Visit> void ForEachDescending(Visit&& visit) const
    {
        if (m_array)
        {
            for (std::size_t index = kSlots; index-- > 0;)
                if ((*m_array)[index])
                    visit(index, (*m_array)[index]);
            return;
        }
        for (auto entry = m_list.rbegin(); entry != m_list.rend(); ++entry)
            visit(std::size_t(entry->first), entry->second);
    }

    // Memory held, this object's own included.
    std::size_t Bytes() const
    {
        return sizeof(*this) + (m_array ? sizeof(*m_array) : 0) + m_list.capacity() * sizeof(Entry);
    }

private:
    using Index = unsigned short;
    static_assert(kSlots <= 65536 && kFew < kSlots);
    using Entry = std::pair<Index, Value>;
    using List = std::vector<Entry>;

    static const Value& Empty() { return kEmpty; }
    static inline const Value kEmpty{};

    // The first entry at index or after it. A short list is counted through without branches
    // (lookups at random in it cost no mispredicted jumps), a longer one halved.
    std::size_t Position(std::size_t index) const
    {
        if (m_list.size() > 16)
            return std::size_t(std::lower_bound(m_list.begin(), m_list.end(), index,
                                                [](const Entry& entry, std::size_t wanted)
                                                { return entry.first < wanted; }) -
                               m_list.begin());
        std::size_t before = 0;
        for (const Entry& entry : m_list)
            before += entry.first < index ? 1 : 0;
        return before;
    }
    typename List::const_iterator LowerBound(std::size_t index) const
    {
        return m_list.begin() + std::ptrdiff_t(Position(index));
    }
    typename List::iterator LowerBound(std::size_t index) { return m_list.begin() + std::ptrdiff_t(Position(index)); }

    // Back to a list; an array that cannot give way (no memory for the list) stays.
    void MakeList() noexcept
    {
        try
        {
            List list;
            list.reserve(m_count);
            for (std::size_t index = 0; index < kSlots; ++index)
                if ((*m_array)[index])
                    list.emplace_back(static_cast<Index>(index), std::move((*m_array)[index]));
            m_list = std::move(list);
            m_array.reset();
        }
        catch (const std::bad_alloc&)
        {
        }
    }

    std::unique_ptr<std::array<Value, kSlots>> m_array;
    List m_list;
    std::size_t m_count = 0;
};

template <class T> class UIDTable
{
public:
    // The object at uid; nil when the UID holds none.
    T* Find(UID uid) const
    {
        const uint32 value = uid.Get();
        const std::size_t directory = value >> (kPageBits + kSlotBits);
        if (directory >= m_directories.size() || m_directories[directory] == nullptr)
            return nullptr;
        const std::unique_ptr<Page>& page = m_directories[directory]->At((value >> kSlotBits) & kPageMask);
        return page != nullptr ? page->At(value & kSlotMask) : nullptr;
    }

    // Puts `object` (not nil) at uid, which holds nothing. Throws std::bad_alloc when memory
    // runs out, the table as it was.
    void Add(UID uid, T* object)
    {
        assert(object != nullptr && Find(uid) == nullptr);
        const uint32 value = uid.Get();
        const std::size_t directoryIndex = value >> (kPageBits + kSlotBits);
        if (directoryIndex >= m_directories.size())
            m_directories.resize(directoryIndex + 1);
        std::unique_ptr<Directory>& directory = m_directories[directoryIndex];
        const bool newDirectory = directory == nullptr;
        try
        {
            if (newDirectory)
                directory = std::make_unique<Directory>();
            const std::size_t pageIndex = (value >> kSlotBits) & kPageMask;
            if (std::unique_ptr<Page>* page = directory->Find(pageIndex))
            {
                (*page)->Set(value & kSlotMask, object);
            }
            else
            {
                auto made = std::make_unique<Page>();
                made->Set(value & kSlotMask, object);
                directory->Set(pageIndex, std::move(made));
            }
        }
        catch (...)
        {
            if (newDirectory)
                directory.reset();
            TrimDirectories();
            throw;
        }
        ++m_count;
    }

    // Takes the object at uid out of the table and answers it; nil when the UID holds none.
    T* Remove(UID uid)
    {
        const uint32 value = uid.Get();
        const std::size_t directoryIndex = value >> (kPageBits + kSlotBits);
        if (directoryIndex >= m_directories.size() || m_directories[directoryIndex] == nullptr)
            return nullptr;
        Directory& directory = *m_directories[directoryIndex];
        const std::size_t pageIndex = (value >> kSlotBits) & kPageMask;
        std::unique_ptr<Page>* page = directory.Find(pageIndex);
        if (page == nullptr)
            return nullptr;
        T* object = (*page)->Take(value & kSlotMask);
        if (object == nullptr)
            return nullptr;
        --m_count;
        if ((*page)->Count() == 0)
        {
            directory.Take(pageIndex);
            if (directory.Count() == 0)
            {
                m_directories[directoryIndex].reset();
                TrimDirectories();
            }
        }
        return object;
    }

    std::size_t Count() const { return m_count; }

    // Calls visit(uid, object) for each object, UIDs ascending.
    template <class Visit> void ForEach(Visit&& visit) const
    {
        for (std::size_t directory = 0; directory < m_directories.size(); ++directory)
        {
            if (m_directories[directory] == nullptr)
                continue;
            m_directories[directory]->ForEach(
                [&](std::size_t page, const std::unique_ptr<Page>& slots)
                {
                    const std::size_t first = (directory << (kPageBits + kSlotBits)) | (page << kSlotBits);
                    slots->ForEach([&](std::size_t slot, T* object)
                                   { visit(UID(static_cast<uint32>(first | slot)), object); });
                });
        }
    }

    // Calls visit(uid, object) for each object, UIDs descending.
    template <class Visit> void ForEachDescending(Visit&& visit) const
    {
        for (std::size_t directory = m_directories.size(); directory-- > 0;)
        {
            if (m_directories[directory] == nullptr)
                continue;
            m_directories[directory]->ForEachDescending(
                [&](std::size_t page, const std::unique_ptr<Page>& slots)
                {
                    const std::size_t first = (directory << (kPageBits + kSlotBits)) | (page << kSlotBits);
                    slots->ForEachDescending([&](std::size_t slot, T* object)
                                             { visit(UID(static_cast<uint32>(first | slot)), object); });
                });
        }
    }

    // Empties the table and answers a table of what it held; allocates nothing (a database that
    // goes because memory ran out takes its objects with it).
    UIDTable TakeAll() noexcept
    {
        UIDTable all;
        all.m_directories.swap(m_directories);
        std::swap(all.m_count, m_count);
        return all;
    }

    // The memory the table holds (not the objects).
    std::size_t Bytes() const
    {
        std::size_t bytes = sizeof(*this) + m_directories.capacity() * sizeof(m_directories[0]);
        for (const std::unique_ptr<Directory>& directory : m_directories)
        {
            if (directory == nullptr)
                continue;
            bytes += directory->Bytes();
            directory->ForEach([&](std::size_t, const std::unique_ptr<Page>& page) { bytes += page->Bytes(); });
        }
        return bytes;
    }

private:
    static constexpr unsigned kSlotBits = 10;
    static constexpr unsigned kPageBits = 10;
    static constexpr uint32 kSlotMask = (uint32(1) << kSlotBits) - 1;
    static constexpr uint32 kPageMask = (uint32(1) << kPageBits) - 1;
    // A page of 64 objects or fewer is a list of 1 KB at most; more make an array of 8 KB. A
    // directory of 16 pages or fewer is a list; more make an array of 8 KB. An array holds
    // 16 objects (a directory 4 pages) at least.
    using Page = SparseSlots<T*, std::size_t(1) << kSlotBits, 64>;
    using Directory = SparseSlots<std::unique_ptr<Page>, std::size_t(1) << kPageBits, 16>;

    void TrimDirectories()
    {
        while (!m_directories.empty() && m_directories.back() == nullptr)
            m_directories.pop_back();
        if (m_directories.empty() || m_directories.capacity() > 2 * m_directories.size() + 64)
            m_directories.shrink_to_fit();
    }

    // Indexed by a UID's top bits: 4,096 pointers at most.
    std::vector<std::unique_ptr<Directory>> m_directories;
    std::size_t m_count = 0;
};

} // namespace kx
