// The database settings string, the text booleans and the settings string of the loaded
// project setting.
#include "KXSQLSharedPrefs.h"
#include "KXSQLSharedUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{

using Values = std::array<PMString, 22>;

// Parameter n (from 1) holds "a" n; the port is 7.
PMString Build(const Values& v, int32 port)
{
    // The output starts with text in it, so a builder that appended instead of replacing would
    // show. v[1] is not read, as the port travels as a separate number.
    PMString out("left over");
    CreateDatabaseSettingsToPersist(out, v[0], port, v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                    v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17],
                                    v[18], v[19], v[20], v[21]);
    return out;
}

Values Split(const PMString& settings, int32& port)
{
    Values v;
    GetDatabaseSettingsFromPersist(settings, v[0], port, v[2], v[3], v[4], v[5], v[6], v[7],
                                   v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16],
                                   v[17], v[18], v[19], v[20], v[21]);
    return v;
}

TEST(KXSQLSettingsTest, BuildingAndSplittingAreInverseWithFourValuesMoved)
{
    Values in;
    for (int n = 1; n <= 22; ++n)
        in[n - 1] = PMString("a" + std::to_string(n));
    const PMString built = Build(in, 7);
    // Parameter 20 is stored at position 17, which pushes 17, 18 and 19 to positions 18 to 20.
    // Splitting has to undo the same shift, or a20 would come back as parameter 17.
    EXPECT_EQ(built.GetUTF8String(), "a1;7;a3;a4;a5;a6;a7;a8;a9;a10;a11;a12;a13;a14;a15;a16;a20;"
                                     "a17;a18;a19;a21;a22;");
    int32 port = 0;
    const Values out = Split(built, port);
    EXPECT_EQ(port, 7);
    for (int n = 1; n <= 22; ++n)
    {
        if (n != 2)
        {
            EXPECT_EQ(out[n - 1], in[n - 1]) << n;
        }
    }
}

TEST(KXSQLSettingsTest, ShortStringsAndSemicolonsInValues)
{
    // A start value other than 0 proves that splitting an empty string does write the port.
    int32 port = 99;
    Values empty = Split(PMString(), port);
    EXPECT_EQ(port, 0);
    for (const PMString& value : empty)
        EXPECT_TRUE(value.empty());

    Values in;
    // Nothing escapes the separator: "pa;ss" at position 4 is read back as "pa" at 4 and "ss" at
    // 5, which pushes "db" to 6. The port stands before it and keeps its value.
    in[3] = "pa;ss";
    in[4] = "db";
    const Values out = Split(Build(in, -5), port);
    EXPECT_EQ(port, -5);
    EXPECT_EQ(out[3], PMString("pa"));
    EXPECT_EQ(out[4], PMString("ss")); // every later value moves on by one
    EXPECT_EQ(out[5], PMString("db"));
}

// Value 4 is emptied but its separator stays, so later values keep their positions. A string with
// fewer than four values comes back unchanged.
TEST(KXSQLSettingsTest, StoredSettingsLoseTheirPasswordOnly)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"h;3306;u;secret;db;t;ID;;;mySQL;;;;;;;;;;;;Date;", "h;3306;u;;db;t;ID;;;mySQL;;;;;;;;;;;;Date;"},
        {"h;3306;u;;db;", "h;3306;u;;db;"},
        {"h;3306;u;", "h;3306;u;"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutStoredPassword(c.in).GetUTF8String(), c.out) << c.in;
}

TEST(KXSQLSettingsTest, TextBooleansAndNumbers)
{
    EXPECT_TRUE(GetAsBool("kTrue"));
    // The match is exact: other case, a trailing blank or a missing prefix makes the text false.
    for (const char* text : {"KTRUE", "kTrue ", "", "kFalse", "true"})
        EXPECT_FALSE(GetAsBool(text)) << text;
    EXPECT_TRUE(GetAsBool(GetAsText(true)));
    EXPECT_FALSE(GetAsBool(GetAsText(false)));
    EXPECT_EQ(GetBoolAsPMString(2), PMString("kTrue"));
    EXPECT_EQ(GetBoolAsPMString(0), PMString("kFalse"));
    EXPECT_EQ(GetIntAsPMString(-5), PMString("-5"));
    EXPECT_EQ(GetIntAsPMString(0), PMString("0"));
}

// The settings come from globals shared by the whole test process, so this relies on no earlier
// test having changed them.
TEST(KXSQLSettingsTest, InitialGlobalsGiveTheDefaultConnectionWithoutPassword)
{
    PMString out;
    CreateDBInfo(out);
    EXPECT_EQ(out.GetUTF8String(), "127.0.0.1;3306;;;;;;;;mySQL;;;;;;;;;;;;;");
    UserPassword = "secret";
    CreateDBInfo(out);
    EXPECT_EQ(out.GetUTF8String(), "127.0.0.1;3306;;;;;;;;mySQL;;;;;;;;;;;;;");
    // Later tests see the same global, so it has to be reset. EXPECT_EQ does not return on
    // failure, so this line is still reached.
    UserPassword = PMString();
}

} // namespace
