// The database's table of objects by UID: pages made and freed, UIDs at the ends of the range.

#include "document/UIDTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace kx::test
{
namespace
{

struct Entry
{
    int value;
};

std::vector<uint32> UIDsOf(const UIDTable<Entry>& table)
{
    std::vector<uint32> uids;
    table.ForEach([&](UID uid, const Entry*) { uids.push_back(uid.Get()); });
    return uids;
}

TEST(UIDTableTest, FindsWhatWasAddedAndNothingAfterItWasRemoved)
{
    // Either side of page edges, the first and last UIDs, and one far beyond the others.
    const std::vector<uint32> uids = {1, 2, 1023, 1024, 1025, 2047, 5000, 0xFFFFFFFEu, 0xFFFFFFFFu};
    std::vector<Entry> entries(uids.size());
    UIDTable<Entry> table;
    for (std::size_t i = 0; i < uids.size(); ++i)
    {
        entries[i].value = static_cast<int>(i);
        table.Add(UID(uids[i]), &entries[i]);
    }
    EXPECT_EQ(table.Count(), uids.size());
    EXPECT_EQ(UIDsOf(table), uids);
    for (std::size_t i = 0; i < uids.size(); ++i)
        EXPECT_EQ(table.Find(UID(uids[i])), &entries[i]) << uids[i];
    for (uint32 never : {0u, 3u, 1022u, 1026u, 4999u, 5001u, 0xFFFFFFFDu})
        EXPECT_EQ(table.Find(UID(never)), nullptr) << never;

    EXPECT_EQ(table.Remove(UID(1024)), &entries[3]);
    EXPECT_EQ(table.Remove(UID(1024)), nullptr);
    EXPECT_EQ(table.Remove(UID(0xFFFFFFFFu)), &entries[8]);
    EXPECT_EQ(table.Remove(UID(0xFFFFFFFEu)), &entries[7]);
    EXPECT_EQ(table.Find(UID(1024)), nullptr);
    EXPECT_EQ(table.Find(UID(0xFFFFFFFEu)), nullptr);
    EXPECT_EQ(table.Find(UID(1025)), &entries[4]);
    EXPECT_EQ(table.Count(), uids.size() - 3);
    EXPECT_EQ(UIDsOf(table), (std::vector<uint32>{1, 2, 1023, 1025, 2047, 5000}));

    // A UID added again after its page went holds the new entry.
    Entry again{99};
    table.Add(UID(0xFFFFFFFEu), &again);
    EXPECT_EQ(table.Find(UID(0xFFFFFFFEu)), &again);
    EXPECT_EQ(table.Find(UID(0xFFFFFFFFu)), nullptr);
}

TEST(UIDTableTest, TakeAllEmptiesTheTableInUIDOrder)
{
    std::vector<Entry> entries(3000);
    UIDTable<Entry> table;
    // Added out of order, across three pages.
    for (uint32 i = 0; i < 3000; ++i)
        table.Add(UID(3000 - i), &entries[i]);
    for (uint32 uid = 1; uid <= 3000; uid += 2)
        table.Remove(UID(uid));
    const UIDTable<Entry> all = table.TakeAll();
    std::vector<std::pair<uint32, Entry*>> taken, descending;
    all.ForEach([&](UID uid, Entry* entry) { taken.emplace_back(uid.Get(), entry); });
    all.ForEachDescending([&](UID uid, Entry* entry) { descending.emplace_back(uid.Get(), entry); });
    ASSERT_EQ(taken.size(), 1500u);
    EXPECT_EQ(all.Count(), 1500u);
    for (std::size_t i = 0; i < taken.size(); ++i)
    {
        EXPECT_EQ(taken[i].first, 2 * (i + 1));
        EXPECT_EQ(taken[i].second, &entries[3000 - taken[i].first]);
    }
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(descending, taken);
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.Find(UID(2)), nullptr);
    EXPECT_TRUE(UIDsOf(table).empty());
}

// What the table holds follows the number of objects, however far apart their UIDs lie (a
// document file may name any UID), and goes with them.
TEST(UIDTableTest, MemoryFollowsTheObjectsNotTheUIDsBetweenThem)
{
    struct Case
    {
        const char* name;
        uint32 first;
        uint32 spacing;
        uint32 count;
        std::size_t bytesPerObject; // at most
    };
    const Case cases[] = {
        {"side by side", 1, 1, 100000, 16},
        {"a page each", 1, 1024, 100000, 128},
        {"a directory each", 1, 1u << 20, 4095, 256},
        {"eight pages of each directory", 1, 1u << 17, 30000, 256},
        {"at the end of the range", 0xFFFFFFFFu - 2000, 1, 2000, 32},
    };
    const std::size_t empty = UIDTable<Entry>().Bytes();
    std::vector<Entry> entries(100000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UIDTable<Entry> table;
        for (uint32 i = 0; i < c.count; ++i)
            table.Add(UID(c.first + i * c.spacing), &entries[i]);
        EXPECT_EQ(table.Count(), c.count);
        EXPECT_LE(table.Bytes(), empty + 32768 + c.count * c.bytesPerObject) << table.Bytes() / c.count;
        for (uint32 i = 0; i < c.count; i += 97)
            EXPECT_EQ(table.Find(UID(c.first + i * c.spacing)), &entries[i]);
        for (uint32 i = 0; i < c.count; ++i)
            ASSERT_EQ(table.Remove(UID(c.first + i * c.spacing)), &entries[i]);
        EXPECT_EQ(table.Bytes(), empty);
    }
}

// Objects added and removed at random about the points where a page or a directory changes how
// it keeps them: the table answers as a map of the same objects does.
TEST(UIDTableTest, AnswersAsAMapThroughRandomAddsAndRemoves)
{
    // UIDs of a few pages of a few directories, each page filled to about a tenth or about full.
    const uint32 starts[] = {0, 1u << 20, 5u << 20, 0xFFF00000u};
    std::vector<Entry> entries(4 * 8 * 1024);
    std::map<uint32, Entry*> model;
    UIDTable<Entry> table;
    std::mt19937 random(51);
    for (int step = 0; step < 200000; ++step)
    {
        const uint32 page = uint32(random() % 8), slot = uint32(random() % 1024);
        const std::size_t where = random() % 4;
        // Pages 0 to 3 keep few objects, 4 to 7 fill up.
        if (page < 4 && slot >= 128)
            continue;
        const uint32 uid = starts[where] + (page << 10) + slot;
        if (uid == 0)
            continue;
        Entry* entry = &entries[(where * 8 + page) * 1024 + slot];
        const bool add = random() % 100 < (step < 100000 ? 60 : 40);
        if (add && model.count(uid) == 0)
        {
            table.Add(UID(uid), entry);
            model[uid] = entry;
        }
        else if (!add)
        {
            const auto found = model.find(uid);
            ASSERT_EQ(table.Remove(UID(uid)), found != model.end() ? found->second : nullptr) << uid;
            if (found != model.end())
                model.erase(found);
        }
        ASSERT_EQ(table.Find(UID(uid)), model.count(uid) ? model[uid] : nullptr) << uid;
        if (step % 20000 == 0)
        {
            std::vector<uint32> expected;
            for (const auto& [held, object] : model)
                expected.push_back(held);
            ASSERT_EQ(UIDsOf(table), expected);
            ASSERT_EQ(table.Count(), model.size());
        }
    }
}

} // namespace
} // namespace kx::test
