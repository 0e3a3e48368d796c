#include "DorvelSQLText.h"

#include <gtest/gtest.h>

namespace
{

// A reader that takes line ends for blanks keeps each comment ending where SQL ends it; a quoted
// backslash escapes only where the data source reads it so.
TEST(DorvelSQLText, LineCommentsGoWithTheirLineQuotesAndBlockCommentsStay)
{
    using DorvelSQLText::Quoting;
    const struct
    {
        std::u16string text;
        std::u16string uncommented;
        Quoting quoting = Quoting::BackslashEscapes;
    } cases[] = {
        {u"-- the office\nWHERE Group = 'Office'", u"\nWHERE Group = 'Office'"},
        {u"# the office\r\nWHERE ID = 2", u"\r\nWHERE ID = 2"},
        {u"-- a classic line end\rWHERE ID = 2", u"\rWHERE ID = 2"},
        {u"WHERE ID = 2 -- the second\nAND Price > 1", u"WHERE ID = 2 \nAND Price > 1"},
        {u"WHERE Name = '-- no note' # a note", u"WHERE Name = '-- no note' "},
        {u"WHERE Name = 'O''Neil -- ' -- note", u"WHERE Name = 'O''Neil -- ' "},
        {u"WHERE Name = 'a\\' # b' -- note", u"WHERE Name = 'a\\' # b' "},
        {u"WHERE Name = 'a\\' # b' -- note", u"WHERE Name = 'a\\' ", Quoting::Standard},
        {u"WHERE Name <> 'C:\\' -- not the root\nAND ID = 'KX006'",
         u"WHERE Name <> 'C:\\' \nAND ID = 'KX006'", Quoting::Standard},
        {u"WHERE Name <> 'C:\\' -- not the root\nAND ID = 'KX006'",
         u"WHERE Name <> 'C:\\' -- not the root\nAND ID = 'KX006'"},
        {u"WHERE `we#rd` = \"x -- y\"", u"WHERE `we#rd` = \"x -- y\""},
        {u"/* -- kept */ WHERE ID = 2", u"/* -- kept */ WHERE ID = 2"},
        {u"WHERE Price --1", u"WHERE Price --1"}, // "--" before no blank: minus minus one
        {u"WHERE ID = 1 --c\nOR ID = 3", u"WHERE ID = 1 \nOR ID = 3", Quoting::Standard},
        {u"WHERE Price --1", u"WHERE Price ", Quoting::Standard}, // a note before any character
        {u"WHERE Name = 'never closed -- x", u"WHERE Name = 'never closed -- x"},
        {u"-- only a note", u""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(DorvelSQLText::WithoutLineComments(c.text, c.quoting), c.uncommented);
    }
}

// Only a condition or a statement has comments: a text of only comments is a text looked for,
// as it was written; only blanks select every record.
TEST(DorvelSQLText, TheFirstWordComesAfterBlanksAndComments)
{
    const struct
    {
        std::u16string text;
        std::size_t first;
        DorvelSQLText::QueryKind kind;
    } cases[] = {
        {u"  Office", 2, DorvelSQLText::QueryKind::Term},
        {u"-- note\nwhere ID = 2", 8, DorvelSQLText::QueryKind::Clause},
        {u"/* a */ # b\n Select * from t", 13, DorvelSQLText::QueryKind::Statement},
        {u"-- note\rOffice", 14, DorvelSQLText::QueryKind::Term}, // a server reads on to LF
        {u"#5", 2, DorvelSQLText::QueryKind::Term},
        {u"#1 Bestseller", 13, DorvelSQLText::QueryKind::Term},
        {u"-- sale", 7, DorvelSQLText::QueryKind::Term},
        {u" \r\n\t", 4, DorvelSQLText::QueryKind::None},
        {u"", 0, DorvelSQLText::QueryKind::None},
        {u"/* never closed", 0, DorvelSQLText::QueryKind::Term},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(DorvelSQLText::FirstWordAt(c.text), c.first);
        EXPECT_EQ(DorvelSQLText::KindOf(c.text), c.kind);
    }
}

} // namespace
