// Moving linked items to new connection settings through IKXSQLRemote slot 28: which values of
// the stored settings each mode replaces, unlinked items, and the stored password.
#include "QuillmarkFixture.h"

#include <algorithm>
#include <sstream>

using namespace kxsql::test;

namespace
{

// A database settings string whose value n is prefix + n (value 2, the port, is a number).
std::string Settings(const std::string& prefix, int port, const std::string& password = "")
{
    std::ostringstream out;
    // Every value ends with its own separator, the last one and an empty password included, so
    // positions never shift: Settings("old", 3306) gives "old1;3306;old3;;old5;" and so on to
    // "old22;".
    for (int n = 1; n <= 22; ++n)
    {
        if (n == 2)
            out << port;
        else if (n == 4)
            out << password;
        else
            out << prefix << n;
        out << ';';
    }
    return out.str();
}

// Value n of the old settings, or of the new settings when n is listed in taken.
std::string Mixed(std::initializer_list<int> taken)
{
    // Value 4 stays empty even when it is listed, as stored strings hold no password. The ports
    // are fixed, so callers must pair "old" with 3306 and "new" with 3307.
    std::ostringstream out;
    for (int n = 1; n <= 22; ++n)
    {
        const bool fresh = std::find(taken.begin(), taken.end(), n) != taken.end();
        if (n == 2)
            out << (fresh ? 3307 : 3306);
        else if (n != 4)
            out << (fresh ? "new" : "old") << n;
        out << ';';
    }
    return out.str();
}

class KXSQLSettingsChangeTest : public QuillmarkTest
{
protected:
    UIDRef document = NewDocument();

    // The key, objects, order and date are the same for every frame; the mode test reads them back
    // as data that a change of settings must leave alone.
    UIDRef LinkedFrame(const std::string& settings, double top)
    {
        const UIDRef frame = NewFrame(document, PMRect(36, top, 136, top + 50));
        InterfacePtr<IKXSQLRemote> remote = Remote();
        remote->RemoteSetKXSQLData(frame, "carried", "K17", settings.c_str(), "objects;", "4",
                                   "2024-01-01");
        return frame;
    }
    static std::string StoredSettings(const UIDRef& item)
    {
        PMString c, k, s, o, b, d;
        InterfacePtr<IKXSQLRemote> remote = Remote();
        remote->RemoteGetKXSQLData(item, c, k, s, o, b, d);
        return s.GetUTF8String();
    }
    void Change(const UIDList& items, const std::string& settings, int32 mode)
    {
        // ASSERT_NE returns from this helper only. The calling test goes on and then fails on
        // settings that did not change.
        InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(ClassID(0xEED13), PMIID(0xEED06)));
        ASSERT_NE(remote, nullptr);
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        remote->RemoteChangeDatabaseSettingToNewDatabaseSettings(doc, items, settings.c_str(),
                                                                 mode);
    }
};

// Modes 0, 7 and -1 take over the whole string, modes 1 to 4 a group each. The groups overlap:
// value 19 belongs to modes 1 and 3, value 13 to modes 3 and 4. Values 8, 9 and 21 are in no group
// and change only with the whole string.
TEST_F(KXSQLSettingsChangeTest, EachModeReplacesItsOwnValues)
{
    const std::string fresh = Settings("new", 3307);
    struct Case
    {
        int32 mode;
        std::string expected;
    };
    const Case cases[] = {
        {0, fresh},
        {1, Mixed({1, 2, 3, 5, 6, 7, 10, 11, 12, 16, 19})},
        {2, Mixed({14, 15})},
        {3, Mixed({13, 17, 18, 19, 20})},
        {4, Mixed({13, 22})},
        {7, fresh},
        {-1, fresh},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Each mode needs a new frame, since a reused one would carry values the previous mode had
        // already replaced.
        const UIDRef item = LinkedFrame(Settings("old", 3306), 36);
        Change(UIDList(item), fresh, c.mode);
        EXPECT_EQ(StoredSettings(item), c.expected);
        PMString carried, key, s, objects, order, date;
        InterfacePtr<IKXSQLRemote> remote = Remote();
        remote->RemoteGetKXSQLData(item, carried, key, s, objects, order, date);
        EXPECT_EQ(carried, PMString("carried"));
        EXPECT_EQ(key, PMString("K17"));
        EXPECT_EQ(objects, PMString("objects;"));
        EXPECT_EQ(order, PMString("4"));
        EXPECT_EQ(date, PMString("2024-01-01"));
    }
}

TEST_F(KXSQLSettingsChangeTest, UnlinkedItemsStayUnlinkedAndLaterItemsAreStillChanged)
{
    // The unlinked frame comes first in the list, so a loop that stopped at it would leave "old14"
    // in the linked one.
    const UIDRef plain = NewFrame(document, PMRect(36, 36, 136, 86));
    const UIDRef linked = LinkedFrame(Settings("old", 3306), 100);
    UIDList items(plain);
    items.Append(linked.GetUID());
    Change(items, Settings("new", 3307), 2);
    EXPECT_EQ(RawData(plain), "kKXSQLDefaultStringKey");
    EXPECT_EQ(StoredSettings(linked), Mixed({14, 15}));
}

TEST_F(KXSQLSettingsChangeTest, PasswordsAreNeverStoredAndShortStringsGetEmptyValues)
{
    const UIDRef item = LinkedFrame(Settings("old", 3306), 36);
    Change(UIDList(item), Settings("new", 3307, "secret"), 1);
    EXPECT_EQ(StoredSettings(item), Mixed({1, 2, 3, 5, 6, 7, 10, 11, 12, 16, 19}));

    // The item still holds the mix from mode 1. Replacing the whole string drops the password as
    // well.
    Change(UIDList(item), Settings("new", 3307, "secret"), 0);
    EXPECT_EQ(StoredSettings(item), Settings("new", 3307));

    // Three values only: the missing ones of the connection group become empty, port 0.
    const UIDRef other = LinkedFrame(Settings("old", 3306), 100);
    // "notaport" becomes 0, and values 5 to 7 are empty like the password before them. The cut at
    // ";old8;" leaves out the separator that ends value 7, hence four semicolons after "usr" and
    // not five.
    Change(UIDList(other), "srv;notaport;usr;", 1);
    const std::string stored = StoredSettings(other);
    EXPECT_EQ(stored.substr(0, stored.find(";old8;")), "srv;0;usr;;;;");
}

} // namespace
