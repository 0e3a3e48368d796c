#include "DorvelSQLText.h"

#include <gtest/gtest.h>

namespace
{

// A reader that takes line ends for blanks keeps each comment ending where SQL ends it.
TEST(DorvelSQLText, LineCommentsGoWithTheirLineQuotesAndBlockCommentsStay)
{
    const struct
    {
        std::u16string text;
        std::u16string uncommented;
    } cases[] = {
        {u"-- the office\nWHERE Group = 'Office'", u"\nWHERE Group = 'Office'"},
        {u"# the office\r\nWHERE ID = 2", u"\r\nWHERE ID = 2"},
        {u"-- a classic line end\rWHERE ID = 2", u"\rWHERE ID = 2"},
        {u"WHERE ID = 2 -- the second\nAND Price > 1", u"WHERE ID = 2 \nAND Price > 1"},
        {u"WHERE Name = '-- no note' # a note", u"WHERE Name = '-- no note' "},
        {u"WHERE Name = 'O''Neil -- ' -- note", u"WHERE Name = 'O''Neil -- ' "},
        {u"WHERE Name = 'a\\' # b' -- note", u"WHERE Name = 'a\\' # b' "},
        {u"WHERE `we#rd` = \"x -- y\"", u"WHERE `we#rd` = \"x -- y\""},
        {u"/* -- kept */ WHERE ID = 2", u"/* -- kept */ WHERE ID = 2"},
        {u"WHERE Price --1", u"WHERE Price --1"}, // "--" before no blank: minus minus one
        {u"WHERE Name = 'never closed -- x", u"WHERE Name = 'never closed -- x"},
        {u"-- only a note", u""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(DorvelSQLText::WithoutLineComments(c.text), c.uncommented);
    }
}

TEST(DorvelSQLText, TheFirstWordComesAfterBlanksAndComments)
{
    const struct
    {
        std::u16string text;
        std::u16string after;
        DorvelSQLText::QueryKind kind;
    } cases[] = {
        {u"  Office", u"Office", DorvelSQLText::QueryKind::Term},
        {u"-- note\nwhere ID = 2", u"where ID = 2", DorvelSQLText::QueryKind::Clause},
        {u"/* a */ # b\n Select * from t", u"Select * from t", DorvelSQLText::QueryKind::Statement},
        {u"-- note\rOffice", u"Office", DorvelSQLText::QueryKind::None}, // a server reads on to LF
        {u"#5", u"", DorvelSQLText::QueryKind::None},
        {u"/* never closed", u"/* never closed", DorvelSQLText::QueryKind::Term},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(DorvelSQLText::AfterLeadingComments(c.text), c.after);
        EXPECT_EQ(DorvelSQLText::KindOf(c.text), c.kind);
    }
}

} // namespace
