// The database's table of objects by UID: pages made and freed, UIDs at the ends of the range.

#include "document/UIDTable.h"

#include <gtest/gtest.h>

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
    const auto all = table.TakeAll();
    ASSERT_EQ(all.size(), 1500u);
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_EQ(all[i].first.Get(), 2 * (i + 1));
        EXPECT_EQ(all[i].second, &entries[3000 - all[i].first.Get()]);
    }
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.Find(UID(2)), nullptr);
    EXPECT_TRUE(UIDsOf(table).empty());
}

} // namespace
} // namespace kx::test
