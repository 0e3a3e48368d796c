#include "DorvelSQLText.h"

#include <gtest/gtest.h>

namespace
{

// A reader that takes line ends for blanks keeps each comment ending where SQL ends it; a quoted
// backslash escapes only where the data source reads it so.
TEST(DorvelSQLText, LineCommentsGoWithTheirLineQuotesAndBlockCommentsStay)
{
    using DorvelSQLText::Dialect;
    const struct
    {
        std::u16string text;
        std::u16string uncommented;
        Dialect dialect = Dialect::MySQL;
    } cases[] = {
        {u"-- the office\nWHERE Group = 'Office'", u"\nWHERE Group = 'Office'"},
        {u"# the office\r\nWHERE ID = 2", u"\r\nWHERE ID = 2"},
        {u"-- a classic line end\rWHERE ID = 2", u"\rWHERE ID = 2"},
        {u"WHERE ID = 2 -- the second\nAND Price > 1", u"WHERE ID = 2 \nAND Price > 1"},
        {u"WHERE Name = '-- no note' # a note", u"WHERE Name = '-- no note' "},
        {u"WHERE Name = 'O''Neil -- ' -- note", u"WHERE Name = 'O''Neil -- ' "},
        {u"WHERE Name = 'a\\' # b' -- note", u"WHERE Name = 'a\\' # b' "},
        {u"WHERE Name = 'a\\' # b' -- note", u"WHERE Name = 'a\\' ", Dialect::FileBase},
        {u"WHERE Name = 'a\\' # b' -- note", u"WHERE Name = 'a\\' ", Dialect::SQLite},
        {u"WHERE Name <> 'C:\\' -- not the root\nAND ID = 'KX006'",
         u"WHERE Name <> 'C:\\' \nAND ID = 'KX006'", Dialect::SQLite},
        {u"WHERE Name <> 'C:\\' -- not the root\nAND ID = 'KX006'",
         u"WHERE Name <> 'C:\\' -- not the root\nAND ID = 'KX006'"},
        {u"WHERE `we#rd` = \"x -- y\"", u"WHERE `we#rd` = \"x -- y\""},
        {u"/* -- kept */ WHERE ID = 2", u"/* -- kept */ WHERE ID = 2"},
        {u"WHERE Price --1", u"WHERE Price --1"}, // "--" before no blank: minus minus one
        {u"WHERE ID = 1 --c\nOR ID = 3", u"WHERE ID = 1 \nOR ID = 3", Dialect::SQLite},
        {u"WHERE Price --1", u"WHERE Price ", Dialect::SQLite}, // a note before any character
        {u"WHERE Name = 'never closed -- x", u"WHERE Name = 'never closed -- x"},
        {u"-- only a note", u""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(DorvelSQLText::WithoutLineComments(c.text, c.dialect), c.uncommented);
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
        EXPECT_EQ(DorvelSQLText::FirstWordAt(c.text, DorvelSQLText::Dialect::MySQL), c.first);
        EXPECT_EQ(DorvelSQLText::KindOf(c.text, DorvelSQLText::Dialect::MySQL), c.kind);
    }
}

// Each data source's own reading of where a comment opens and ends: "--" before any character on
// SQLite (and so in a file or script base), only before a blank on MySQL; a "/*" never closed a
// comment to SQLite's end; MySQL's "/*! ... */" SQL that it runs.
TEST(DorvelSQLText, EachDialectReadsCommentsAsItsDataSourceDoes)
{
    using DorvelSQLText::Dialect;
    using DorvelSQLText::QueryKind;
    const struct
    {
        std::u16string text;
        Dialect dialect;
        QueryKind kind;
        std::u16string uncommented;
        std::u16string blanks;
    } cases[] = {
        {u"--note\nWHERE ID='KX004'", Dialect::MySQL, QueryKind::Term, u"--note\nWHERE ID='KX004'",
         u"--note\nWHERE ID='KX004'"},
        {u"--note\nWHERE ID='KX004'", Dialect::SQLite, QueryKind::Clause, u"\nWHERE ID='KX004'",
         u"\nWHERE ID='KX004'"},
        {u"--note\nWHERE ID='KX004'", Dialect::FileBase, QueryKind::Clause, u"\nWHERE ID='KX004'",
         u"\nWHERE ID='KX004'"},
        {u"--1\n# who? me", Dialect::SQLite, QueryKind::Term, u"\n", u"\n"},
        {u"--1\n# who? me", Dialect::FileBase, QueryKind::Term, u"\n", u"\n"},
        // MySQL's "#" a note on every base.
        {u"# note\nWHERE ID = 2", Dialect::SQLite, QueryKind::Clause, u"\nWHERE ID = 2",
         u"\nWHERE ID = 2"},
        {u"--\x7f\nWHERE ID = 2", Dialect::MySQL, QueryKind::Clause, u"\nWHERE ID = 2",
         u"\nWHERE ID = 2"},
        // MySQL runs what "/*! */" holds: its line comment ends at the line end, "*/" after it
        // closes the comment.
        {u"WHERE /*! ID = 2 -- the pad\n*/", Dialect::MySQL, QueryKind::Clause,
         u"WHERE /*! ID = 2 \n*/", u"WHERE   ID = 2 \n "},
        {u"/*!WHERE*/ ID = 2", Dialect::MySQL, QueryKind::Clause, u"/*!WHERE*/ ID = 2",
         u" WHERE  ID = 2"},
        {u"/*M!100000 WHERE */ ID = 2", Dialect::MySQL, QueryKind::Clause,
         u"/*M!100000 WHERE */ ID = 2", u"  WHERE   ID = 2"},
        // MariaDB skips a comment for MySQL 5.7 and later, one comment inside it too.
        {u"/*!50700 Pens /* x */ -- y */ WHERE ID = 2", Dialect::MySQL, QueryKind::Clause,
         u"/*!50700 Pens /* x */ -- y */ WHERE ID = 2", u"  WHERE ID = 2"},
        {u"/*! ID = 2 -- the pad\n*/", Dialect::SQLite, QueryKind::Term,
         u"/*! ID = 2 -- the pad\n*/", u" "},
        // A comment never closed: SQLite reads it to the end, MySQL refuses it.
        {u"WHERE ID = 2 /* the pad", Dialect::SQLite, QueryKind::Clause, u"WHERE ID = 2 /* the pad",
         u"WHERE ID = 2  "},
        {u"/* never closed WHERE ID = 2", Dialect::FileBase, QueryKind::Term,
         u"/* never closed WHERE ID = 2", u" "},
        {u"/*", Dialect::SQLite, QueryKind::Term, u"/*", u"/*"},
        // SQLite's names in brackets hold no comment.
        {u"WHERE [a--b] = 1 -- x", Dialect::SQLite, QueryKind::Clause, u"WHERE [a--b] = 1 ",
         u"WHERE [a--b] = 1 "},
        {u"-- note\rWHERE ID = 2", Dialect::FileBase, QueryKind::Clause, u"\rWHERE ID = 2",
         u"\rWHERE ID = 2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " as dialect " +
                     std::to_string(int(c.dialect)));
        EXPECT_EQ(DorvelSQLText::KindOf(c.text, c.dialect), c.kind);
        EXPECT_EQ(DorvelSQLText::WithoutLineComments(c.text, c.dialect), c.uncommented);
        EXPECT_EQ(DorvelSQLText::CommentsAsBlanks(c.text, c.dialect), c.blanks);
    }
}

// A server reads quotes and backslashes by its session's sql_mode: under NO_BACKSLASH_ESCAPES a
// backslash ends nothing and a "--" after 'C:\' is a note; under ANSI_QUOTES "..." is a name, in
// which a backslash is a character.
TEST(DorvelSQLText, AServersSQLModeDecidesItsQuotesAndBackslashes)
{
    using DorvelSQLText::Dialect;
    const std::u16string drive =
        u"WHERE ID = 'KX001' OR Name = 'C:\\'  -- the drive\nOR ID = 'KX010'";
    const std::u16string named = u"WHERE \"a\\\" = 1 -- x\nOR ID = 2 -- \"";
    const struct
    {
        std::u16string text;
        Dialect dialect;
        std::u16string uncommented;
    } cases[] = {
        {drive, Dialect::MySQL, drive},
        {drive, Dialect::MySQLAnsiQuotes, drive},
        {drive, Dialect::MySQLNoBackslashEscapes,
         u"WHERE ID = 'KX001' OR Name = 'C:\\'  \nOR ID = 'KX010'"},
        {drive, Dialect::MySQLAnsiQuotesNoBackslashEscapes,
         u"WHERE ID = 'KX001' OR Name = 'C:\\'  \nOR ID = 'KX010'"},
        {named, Dialect::MySQL, u"WHERE \"a\\\" = 1 -- x\nOR ID = 2 -- \""},
        {named, Dialect::MySQLAnsiQuotes, u"WHERE \"a\\\" = 1 \nOR ID = 2 "},
        {named, Dialect::MySQLNoBackslashEscapes, u"WHERE \"a\\\" = 1 \nOR ID = 2 "},
        // Minus signs before a note stay minus signs once it is gone, each set apart: two
        // of them run together before the line end's blank would open a note of their own.
        {u"WHERE ID = '4'----", Dialect::MySQL, u"WHERE ID = '4'- -"},
        {u"WHERE ID = 4 ---- x\n1", Dialect::MySQL, u"WHERE ID = 4 - -\n1"},
        {u"WHERE ID = 4 --- x\n1", Dialect::MySQL, u"WHERE ID = 4 -\n1"},
        {u"WHERE Price -----\tnote\n1 > 50", Dialect::MySQL, u"WHERE Price - - -\n1 > 50"},
        {u"WHERE Price -------- x\n1 > 50", Dialect::MySQLAnsiQuotes,
         u"WHERE Price - - - - - -\n1 > 50"},
        {u"WHERE Price ---#x\n1 > 50", Dialect::MySQLNoBackslashEscapes,
         u"WHERE Price - - -\n1 > 50"},
        {u"WHERE ID = '4'-----", Dialect::MySQL, u"WHERE ID = '4'- - -"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " as dialect " +
                     std::to_string(int(c.dialect)));
        EXPECT_EQ(DorvelSQLText::WithoutLineComments(c.text, c.dialect), c.uncommented);
    }
    const struct
    {
        const char* sqlMode;
        Dialect dialect;
    } modes[] = {
        {"", Dialect::MySQL},
        {"STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO", Dialect::MySQL},
        {"NO_BACKSLASH_ESCAPES", Dialect::MySQLNoBackslashEscapes},
        {"no_backslash_escapes,STRICT_ALL_TABLES", Dialect::MySQLNoBackslashEscapes},
        {"REAL_AS_FLOAT,PIPES_AS_CONCAT,ANSI_QUOTES,IGNORE_SPACE", Dialect::MySQLAnsiQuotes},
        {"ANSI_QUOTES,NO_BACKSLASH_ESCAPES", Dialect::MySQLAnsiQuotesNoBackslashEscapes},
        {"NO_BACKSLASH_ESCAPES_X,ANSI_QUOTESY", Dialect::MySQL},
    };
    for (const auto& m : modes)
        EXPECT_EQ(DorvelSQLText::MySQLDialectOf(m.sqlMode), m.dialect) << m.sqlMode;
}

// SQLite's driver is given a condition without the "#" notes the suite reads there: each up to
// its line feed, as SQLite ends the notes it reads itself, which it is left to read.
TEST(DorvelSQLText, HashNotesGoForSQLiteWhichReadsTheRest)
{
    const struct
    {
        std::u16string text;
        std::u16string sent;
    } cases[] = {
        {u"--note\n# who? me\nWHERE ID = '4'", u"--note\n\nWHERE ID = '4'"},
        {u"WHERE Name <> 'C:\\' # not the root\nAND ID = '6'",
         u"WHERE Name <> 'C:\\' \nAND ID = '6'"},
        {u"# a note\rWHERE ID = 2\nAND 1", u"\nAND 1"}, // SQLite reads on to the line feed
        {u"WHERE Name = '#2' AND [a#b] = \"#\" -- # kept",
         u"WHERE Name = '#2' AND [a#b] = \"#\" -- # kept"},
        {u"/* # kept */ WHERE ID = 2#", u"/* # kept */ WHERE ID = 2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(DorvelSQLText::WithoutHashNotes(c.text), c.sent);
    }
}

// A line end or a TAB inside a quoted text or name is a character of its value; in a comment,
// or in what the dialect does not read as quoted, it is a blank.
TEST(DorvelSQLText, ALineEndOrATabInsideQuotesIsTold)
{
    using DorvelSQLText::Dialect;
    const struct
    {
        std::u16string text;
        Dialect dialect;
        bool holds;
    } cases[] = {
        {u"WHERE Name NOT LIKE '%\t%'", Dialect::MySQL, true},
        {u"WHERE `a\nb` = 1", Dialect::MySQLAnsiQuotes, true},
        {u"WHERE \"a\rb\" = 1", Dialect::SQLite, true},
        {u"WHERE /*! Name = 'a\nb' */ ID = 2", Dialect::MySQL, true},
        {u"WHERE Name = 'a'\tAND\nID = 2", Dialect::MySQL, false},
        {u"WHERE ID = 2 -- 'a\tb'\n", Dialect::MySQL, false},
        {u"WHERE ID = 2 /* 'a\nb' */", Dialect::MySQLNoBackslashEscapes, false},
        {u"WHERE [a\nb] = 1", Dialect::MySQL, false},
        {u"WHERE [a\nb] = 1", Dialect::SQLite, true},
        // A backslash that escapes the quote keeps the text open over the line end.
        {u"WHERE Name <> 'C:\\' -- x\nOR ID = '6'", Dialect::MySQL, true},
        {u"WHERE Name <> 'C:\\' -- x\nOR ID = '6'", Dialect::MySQLNoBackslashEscapes, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " as dialect " +
                     std::to_string(int(c.dialect)));
        EXPECT_EQ(DorvelSQLText::QuotesHoldLineEnds(c.text, c.dialect), c.holds);
    }
}

} // namespace
