#pragma once
// UIDTable: the objects of a database by UID, found in constant time however many there are.
// UIDs are handed out counting up, so they index the table directly: pages of kPageSize slots
// under a directory indexed by uid / kPageSize. A page goes when its last object does, so the
// memory follows the objects alive rather than every UID ever given; a UID far beyond the others
// (a file may name any) costs one page and the directory up to it (at most 2^32 / kPageSize
// pointers, 32 MB).

#include "UIDRef.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace kx
{

template <class T> class UIDTable
{
public:
    // The object at uid; nil when the UID holds none.
    T* Find(UID uid) const
    {
        const std::size_t page = uid.Get() >> kPageBits;
        if (page >= m_pages.size() || m_pages[page] == nullptr)
            return nullptr;
        return m_pages[page]->slots[uid.Get() & kSlotMask];
    }

    // Puts `object` (not nil) at uid, which holds nothing.
    void Add(UID uid, T* object)
    {
        assert(object != nullptr && Find(uid) == nullptr);
        const std::size_t page = uid.Get() >> kPageBits;
        if (page >= m_pages.size())
            m_pages.resize(page + 1);
        if (m_pages[page] == nullptr)
            m_pages[page] = std::make_unique<Page>();
        m_pages[page]->slots[uid.Get() & kSlotMask] = object;
        ++m_pages[page]->count;
        ++m_count;
    }

    // Takes the object at uid out of the table and answers it; nil when the UID holds none.
    T* Remove(UID uid)
    {
        T* object = Find(uid);
        if (object == nullptr)
            return nullptr;
        const std::size_t page = uid.Get() >> kPageBits;
        m_pages[page]->slots[uid.Get() & kSlotMask] = nullptr;
        --m_count;
        if (--m_pages[page]->count == 0)
        {
            m_pages[page].reset();
            while (!m_pages.empty() && m_pages.back() == nullptr)
                m_pages.pop_back();
            if (m_pages.capacity() > 2 * m_pages.size() + 64)
                m_pages.shrink_to_fit();
        }
        return object;
    }

    std::size_t Count() const { return m_count; }

    // Calls visit(uid, object) for each object, UIDs ascending.
    template <class Visit> void ForEach(Visit&& visit) const
    {
        for (std::size_t page = 0; page < m_pages.size(); ++page)
        {
            if (m_pages[page] == nullptr)
                continue;
            for (std::size_t slot = 0; slot < kPageSize; ++slot)
                if (T* object = m_pages[page]->slots[slot])
                    visit(UID(static_cast<uint32>((page << kPageBits) | slot)), object);
        }
    }

    // Empties the table and answers what it held, UIDs ascending.
    std::vector<std::pair<UID, T*>> TakeAll()
    {
        std::vector<std::pair<UID, T*>> all;
        all.reserve(m_count);
        ForEach([&](UID uid, T* object) { all.emplace_back(uid, object); });
        m_pages.clear();
        m_count = 0;
        return all;
    }

private:
    static constexpr unsigned kPageBits = 10;
    static constexpr std::size_t kPageSize = std::size_t(1) << kPageBits;
    static constexpr uint32 kSlotMask = uint32(kPageSize - 1);
    struct Page
    {
        std::array<T*, kPageSize> slots{};
        std::size_t count = 0;
    };

    std::vector<std::unique_ptr<Page>> m_pages;
    std::size_t m_count = 0;
};

} // namespace kx
