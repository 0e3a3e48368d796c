// The session's memory of the user's own write-backs: a page still showing a value the user's
// writes went over takes the edit over the base's value, and what is kept stays within a bound
// however long the session writes.
#include "KXSQLOwnWrites.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const PMString kTable("File;;Code;;items.txt;own-writes-test;");

PMString Value(const std::string& field, int round)
{
    return PMString((field + " value " + std::to_string(round)).c_str());
}

// A window showing the value a write went over, or one an earlier write wrote, holds no change
// by someone else; a value no write of the session went over, or a base holding another value
// than the session's last write, is someone else's.
TEST(KXSQLOwnWritesTest, AValueTheSessionsWritesWentOverIsTheUsersOwn)
{
    NoteOwnWrite(kTable, "K1", "[Name]", "Chair", "Desk");
    NoteOwnWrite(kTable, "K1", "[Name]", "Stool", "Lamp"); // over a colleague's "Stool"
    EXPECT_TRUE(IsOwnWrite(kTable, "K1", "[Name]", "Chair", "Lamp"));
    EXPECT_TRUE(IsOwnWrite(kTable, "K1", "[Name]", "Desk", "Lamp"));
    EXPECT_TRUE(IsOwnWrite(kTable, "K1", "[Name]", "Stool", "Lamp"));
    EXPECT_FALSE(IsOwnWrite(kTable, "K1", "[Name]", "Bench", "Lamp"));
    EXPECT_FALSE(IsOwnWrite(kTable, "K1", "[Name]", "Chair", "Sofa"));
    EXPECT_FALSE(IsOwnWrite(kTable, "K2", "[Name]", "Chair", "Lamp"));
}

// A long session (a script writing values back all day): fields written over and over, then many
// fields written once. The latest writes of a field stay the user's own; what is kept is a small
// part of what the writes went over (each field's latest values, the latest fields).
TEST(KXSQLOwnWritesTest, ALongSessionKeepsABoundedMemoryOfItsWrites)
{
    constexpr int kFields = 1000, kRounds = 60, kOthers = 30000;
    const auto write = [](const std::string& field, int round)
    { NoteOwnWrite(kTable, "K", field.c_str(), Value(field, round), Value(field, round + 1)); };
    for (int round = 0; round < kRounds; ++round)
        for (int f = 0; f < kFields; ++f)
            write("[F" + std::to_string(f) + "]", round);
    for (const int f : {0, kFields - 1})
    {
        const std::string field = "[F" + std::to_string(f) + "]";
        for (const int over : {kRounds - 1, kRounds - 3})
            EXPECT_TRUE(IsOwnWrite(kTable, "K", field.c_str(), Value(field, over),
                                   Value(field, kRounds)))
                << field << " over its value of round " << over;
    }
    EXPECT_LT(OwnWriteValuesKept(), std::size_t(kFields * kRounds) / 2);
    for (int f = 0; f < kOthers; ++f)
        write("[G" + std::to_string(f) + "]", 0);
    EXPECT_LT(OwnWriteValuesKept(), std::size_t(kFields * kRounds + kOthers) / 2);
}

} // namespace
