// The file base through the connector's interface: delimited and XML tables, conditions,
// grouping, and the update that keeps the file's form, encoding and line ends.
#include "FileBase.h"
#include "ConnectorFixture.h"
#include "ErrorUtils.h"
#include "IKXCOBaseCheck.h"
#include "ui/Responders.h"

#include <chrono>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace kxco::test;

namespace
{

// Fixture for the tests that reach a file base through the connector. A test writes its table into
// the fixture's folder, passes the text built by Settings() to a call of the remote interface, and
// compares the answer or the file's bytes.
class FileBase : public ConnectorTest
{
protected:
    // Takes the file as a name within the test folder, not as a path. Group, contents and query
    // may be left out; with all three empty the data loop answers ungrouped lines.
    std::string Settings(const std::string& file, const std::string& group = "",
                         const std::string& contents = "", const std::string& query = "")
    {
        SettingsValues s;
        // Position 7 names the key field, the column in which a record's key is looked up. Tests
        // that need another key field, or none, fill their own SettingsValues instead of calling
        // this function.
        s[7] = "ID";
        s[10] = "File";
        s[12] = folder.Text(file);
        s[14] = group;
        s[15] = contents;
        s[16] = query;
        s[21] = "Name";
        return s.Text();
    }
};

// Group A comes in two separate runs (records 1 and 2, then record 4) with B between them. This
// tells grouping of neighbouring lines apart from grouping by value: the grouped loop must give
// three groups, not two. A change to the order of the rows takes that distinction away.
constexpr const char* kTabTable = "ID\tName\tGroup\n1\tPen\tA\n2\tCup\tA\n3\tInk\tB\n4\tPad\tA\n";

} // namespace

// Four files hold nearly the same table with a different delimiter and line end each: TAB with LF,
// comma with CR LF, semicolon with a bare CR, and XML. The answers must not show the difference,
// except that the column list of XML ends with a CR and that of delimited text does not.
TEST_F(FileBase, ColumnListAndRecordsOfEachForm)
{
    folder.Write("tab.txt", kTabTable);
    // The quoted value holds the file's own delimiter, so a split at every comma would give record
    // 1 four values instead of three. The expected answer also shows that the quotes are taken
    // off.
    folder.Write("comma.csv", "ID,Name,Group\r\n1,\"Pen, blue\",A\r\n2,Cup,A\r\n");
    folder.Write("semi.csv", "ID;Name;Group\r1;Pen;A\r2;Cup;A\r");
    folder.Write("rows.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ROW><ID>1</ID>"
                             "<Name>Pen &amp; Ink</Name><Group>A</Group></ROW>\n<ROW><ID>2</ID>"
                             "<Name>Cup</Name><Group>A</Group></ROW>\n");
    const struct
    {
        const char* file;
        const char* columns;
        const char* record2;
        const char* record1;
    } cases[] = {
        {"tab.txt", "ID\rName\rGroup", "2\rCup\rA\r", "1\rPen\rA\r"},
        {"comma.csv", "ID\rName\rGroup", "2\rCup\rA\r", "1\rPen, blue\rA\r"},
        {"semi.csv", "ID\rName\rGroup", "2\rCup\rA\r", "1\rPen\rA\r"},
        {"rows.xml", "ID\rName\rGroup\r", "2\rCup\rA\r", "1\rPen & Ink\rA\r"},
    };
    InterfacePtr<IKXCORemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    for (const auto& c : cases)
    {
        WideString columns, record2, record1;
        EXPECT_EQ(remote->GetColumnList(Settings(c.file), WideString(), columns), 0);
        EXPECT_EQ(U8(columns), c.columns) << c.file;
        // Record 2 is asked for before record 1, so the search first has to pass a record that
        // does not match and then has to find an earlier one.
        EXPECT_EQ(remote->GetSpecificRecord(Settings(c.file), "2", WideString(), record2), 0);
        EXPECT_EQ(U8(record2), c.record2) << c.file;
        remote->GetSpecificRecord(Settings(c.file), "1", WideString(), record1);
        EXPECT_EQ(U8(record1), c.record1) << c.file;
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(FileBase, MissingKeyOrKeyFieldFindsNoRecord)
{
    folder.Write("tab.txt", kTabTable);
    InterfacePtr<IKXCORemote> remote = Remote();
    WideString answer;
    remote->GetSpecificRecord(Settings("tab.txt"), "9", WideString(), answer);
    EXPECT_EQ(U8(answer), "");
    remote->GetSpecificRecord(Settings("tab.txt"), "ID", WideString(), answer);
    EXPECT_EQ(U8(answer), "") << "the header line is no record";
    // A key field that the header lacks never stands for the last column.
    SettingsValues s;
    // FindIndexInHeader answers the number of columns for a name it does not find, which is also
    // the position of the last column. Here that column is Group, and the key "A" asked for below
    // stands in it on three lines, so using the position unchecked would find a record.
    s[7] = "Missing";
    s[10] = "File";
    s[12] = folder.Text("tab.txt");
    remote->GetSpecificRecord(s.Text(), "A", WideString(), answer);
    EXPECT_EQ(U8(answer), "");
}

// The conditions compare without regard to case, and a percent sign stands for any text at its end
// of the value. For example 'b%' takes only "box", '%y' only "xABy", and 'AB' without a percent
// sign takes "ab" but not "xABy". Text without "where" is searched for as a part, and a field that
// the header lacks matches no line.
TEST_F(FileBase, RecordLoopConditions)
{
    folder.Write("tab.txt", "ID\tName\n1\txABy\n2\tab\n3\tzz\n4\tbox\n");
    const struct
    {
        const char* condition;
        const char* lines;
    } cases[] = {
        {"", "1\txABy\r2\tab\r3\tzz\r4\tbox\r"},
        {"WHERE Name LIKE '%ab%'", "1\txABy\r2\tab\r"},
        {"ab", "1\txABy\r2\tab\r"},
        {"where name = '%%'", "1\txABy\r2\tab\r3\tzz\r4\tbox\r"},
        {"where Name = 'b%'", "4\tbox\r"},
        {"where Name = '%y'", "1\txABy\r"},
        {"where Name = 'AB'", "2\tab\r"},
        {"where Missing = 'ab'", ""},
    };
    InterfacePtr<IKXCORemote> remote = Remote();
    // Unlike Settings(), this sets no key field, so the conditions are tested on the file alone.
    SettingsValues s;
    s[10] = "File";
    s[12] = folder.Text("tab.txt");
    for (const auto& c : cases)
    {
        WideString answer;
        EXPECT_EQ(remote->GetRecordLoop(s.Text(), answer, c.condition), 0);
        EXPECT_EQ(U8(answer), c.lines) << c.condition;
    }
}

// The ungrouped loop answers every line after the header as it stands, blank ones too, each
// ended by TAB and CR; from one read or two.
TEST_F(FileBase, UngroupedLoopOfEveryShapeOfLine)
{
    // With these tabs the row has 100,002 values under a header of two fields. The loop must
    // answer the line whole, neither cut to the header's width nor limited by a fixed count of
    // values.
    const std::string manyValues(100000, '\t');
    const struct
    {
        const char* what;
        // A line end closes a line and does not open another: the header followed by two more line
        // ends gives two blank lines, not three. A last line without a line end is answered like
        // the others.
        std::string file, answer;
    } shapes[] = {
        {"a row of many values", "ID\tName\n1\tPen" + manyValues + "\n2\tCup\n",
         "1\tPen" + manyValues + "\t\r2\tCup\t\r"},
        {"blank lines, CR LF, no line end at the end", "ID\tName\r\n\r\n1\tPen\r\n\r\n2\tCup",
         "\t\r1\tPen\t\r\t\r2\tCup\t\r"},
        {"one line", "ID\tName\n1\tPen", "1\tPen\t\r"},
        {"empty lines only", "ID\tName\n\n\n", "\t\r\t\r"},
    };
    InterfacePtr<IKXCORemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    for (const auto& shape : shapes)
    {
        // Each shape is written over the same file name, so an answer kept from the shape before
        // would fail the comparison.
        folder.Write("shape.txt", shape.file);
        WideString answer, header, oneRead;
        remote->GetGroupDataLoop(Settings("shape.txt"), WideString(), answer, "");
        remote->GetColumnsAndGroupDataLoop(Settings("shape.txt"), WideString(), header, oneRead, "");
        EXPECT_EQ(U8(answer), shape.answer) << shape.what;
        EXPECT_EQ(U8(oneRead), shape.answer) << shape.what;
        EXPECT_EQ(U8(header), "ID\rName") << shape.what;
    }
}

// Each group answers the values of its first record, then the filled contents of all its records
// joined by <br>, then their number. A new group starts wherever the value differs from the line
// before, so Pad is a group of its own although its value A was seen earlier.
TEST_F(FileBase, GroupedLoopRunsOfEqualValues)
{
    folder.Write("tab.txt", kTabTable);
    InterfacePtr<IKXCORemote> remote = Remote();
    WideString answer;
    remote->GetGroupDataLoop(Settings("tab.txt", "Group", "[Name]"), WideString(), answer, "");
    // The dark and light line styles alternate over the records of the whole answer and do not
    // start again with a group: Pen dark, Cup light, Ink dark, Pad light. The last group has no CR
    // after its count, unlike the lines of the ungrouped loop.
    EXPECT_EQ(U8(answer), "1\tPen\tA\t<pstyle:LineDark>Pen<br><pstyle:LineLight>Cup\t2\r"
                          "3\tInk\tB\t<pstyle:LineDark>Ink\t1\r"
                          "4\tPad\tA\t<pstyle:LineLight>Pad\t1");

    answer.clear();
    // "None" as the group gives the same form as an empty one: the plain line ended by TAB and CR,
    // with no contents and no count.
    remote->GetGroupDataLoop(Settings("tab.txt", "None"), WideString(), answer, "where ID = '3'");
    EXPECT_EQ(U8(answer), "3\tInk\tB\t\r");

    // The setting's data query replaces the caller's query.
    answer.clear();
    // The two queries pick different records, "pad" record 4 and "pen" record 1, so the answer
    // shows which of them was used.
    remote->GetGroupDataLoop(Settings("tab.txt", "", "", "pad"), WideString(), answer, "pen");
    EXPECT_EQ(U8(answer), "4\tPad\tA\t\r");
}

TEST_F(FileBase, RecordListThroughTheGateway)
{
    folder.Write("tab.txt", kTabTable);
    InterfacePtr<IKXCORemote> remote = Remote();
    WideString answer;
    EXPECT_EQ(remote->GetRecordList(Settings("tab.txt"), answer, "", 7), 0);
    // Each entry is the key and the name parted by a TAB, and the list closes with one entry in
    // which both are empty.
    EXPECT_EQ(U8(answer), "1\tPen\r2\tCup\r3\tInk\r4\tPad\r\t\r");
}

TEST_F(FileBase, UpdateKeepsFormEncodingAndLineEnds)
{
    // UTF-16 little endian with its byte-order mark. The literal is split before the digit 1
    // because "\0" followed by a digit would be read as one longer octal escape; the pieces are
    // joined only after the escapes are read.
    static const char kWide[] = "\xFF\xFEI\0D\0\t\0N\0\r\0\n\0" "1\0\t\0x\0\r\0\n\0";
    static const char kWideAfter[] = "\xFF\xFEI\0D\0\t\0N\0\r\0\n\0" "1\0\t\0\xAC\x20\r\0\n\0";
    // The text is full of zero bytes, so its length has to come from the array. The 1 taken off is
    // the terminator that the compiler adds, not the last zero byte of the text.
    const std::string utf16le(kWide, sizeof(kWide) - 1);
    const struct
    {
        const char* file;
        std::string before;
        std::string after;
    } cases[] = {
        // Text of only ASCII takes the value as UTF-8 and gets no byte-order mark.
        {"tab.txt", "ID\tName\n1\tPen\n2\tCup\n", "ID\tName\n1\tOld <br>'%; \xF0\x9F\x98\x80\n2\tCup\n"},
        {"crlf.txt", "ID\tName\r\n1\tPen\r\n", "ID\tName\r\n1\tOld <br>'%; \xF0\x9F\x98\x80\r\n"},
        // A quoted field takes the line break in the file's own line end.
        {"comma.csv", "\xEF\xBB\xBFID,Name\r\n\"1\",\"Pen\"\r\n",
         "\xEF\xBB\xBFID,Name\r\n\"1\",\"Old \r\n'%; \xF0\x9F\x98\x80\"\r\n"},
    };
    InterfacePtr<IKXCORemote> remote = Remote();
    for (const auto& c : cases)
    {
        folder.Write(c.file, c.before);
        // The value joins what an update could spoil: a line break, a quote, a percent sign, a
        // semicolon and a character outside the 16-bit range. In a TAB-delimited file the CR
        // becomes <br>, since a raw one would end the record's line; inside the quotes of the
        // comma file it can stay a real line break.
        const WideString value("Old \r'%; \xF0\x9F\x98\x80");
        EXPECT_EQ(remote->SendUpdateBaseFieldWithInfo(value, "Name", "1", "", 0, "", "", "", "",
                                                      "ID", "File", "", folder.Text(c.file)),
                  0)
            << c.file;
        EXPECT_EQ(folder.Read(c.file), c.after) << c.file;
    }

    folder.Write("wide.txt", utf16le);
    // The euro sign is three bytes in UTF-8 but must arrive as the two bytes AC 20 of the file's
    // own encoding, with the byte-order mark and the CR LF pairs left as they were.
    remote->SendUpdateBaseFieldWithInfo(WideString("\xE2\x82\xAC"), "N", "1", "", 0, "", "", "",
                                        "", "ID", "File", "", folder.Text("wide.txt"));
    EXPECT_EQ(folder.Read("wide.txt"),
              std::string(kWideAfter, sizeof(kWideAfter) - 1));
    // An 8-bit file keeps its encoding when the new value fits it.
    folder.Write("ansi.txt", "ID\tName\n1\tPen\n");
    // This file too is plain ASCII before the update, so the value decides the encoding: the
    // accented letter fits 8 bits and is written as the single byte E9, while the value of the
    // cases above does not fit and is written as UTF-8.
    remote->SendUpdateBaseFieldWithInfo(WideString("caf\xC3\xA9"), "Name", "1", "", 0, "", "", "",
                                        "", "ID", "File", "", folder.Text("ansi.txt"));
    EXPECT_EQ(folder.Read("ansi.txt"), "ID\tName\n1\tcaf\xE9\n");
    EXPECT_TRUE(Alerts().empty());
}

// The value holds every character that could be taken for markup. It must be escaped in the file
// and come back unchanged through a read, and the record before it must stay as it was.
TEST_F(FileBase, UpdateOfXMLEscapesAndRoundTrips)
{
    folder.Write("rows.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ROW><ID>1</ID>"
                             "<Name>Pen</Name></ROW>\n<ROW><ID>2</ID><Name>Cup</Name></ROW>\n");
    InterfacePtr<IKXCORemote> remote = Remote();
    SettingsValues s;
    s[7] = "ID";
    s[10] = "File";
    s[12] = folder.Text("rows.xml");
    EXPECT_EQ(remote->SendUpdateBaseFieldWithInfo(WideString("a<b>&\"c\""), "Name", "2", "", 0,
                                                  "", "", "", "", "ID", "File", "",
                                                  folder.Text("rows.xml")),
              0);
    // Only the absence of the raw tag is checked here, so the choice of escapes stays free; that
    // they can be undone is shown by the read below.
    EXPECT_EQ(folder.Read("rows.xml").find("a<b>"), std::string::npos);
    WideString record;
    remote->GetSpecificRecord(s.Text(), "2", WideString(), record);
    EXPECT_EQ(U8(record), "2\ra<b>&\"c\"\r");
    remote->GetSpecificRecord(s.Text(), "1", WideString(), record);
    EXPECT_EQ(U8(record), "1\rPen\r");
}

// A refused update returns 1, raises exactly one alert that names what was not found, and leaves
// the file byte for byte as it was.
TEST_F(FileBase, UpdateOfAnUnknownFieldOrKeyIsAnError)
{
    const std::string table = "ID\tName\n1\tPen\n";
    folder.Write("tab.txt", table);
    InterfacePtr<IKXCORemote> remote = Remote();
    const struct
    {
        const char* field;
        const char* keyField;
        const char* key;
        const char* alert;
    } cases[] = {
        {"Price", "ID", "1", "The file base has no field Price"},
        {"Name", "Code", "1", "The file base has no field Code"},
        {"Name", "ID", "7", "The file base has no record 7"},
    };
    for (const auto& c : cases)
    {
        // The alerts are compared as a whole list, so those of the case before have to be gone
        // first.
        kx::ClearRecordedAlerts();
        EXPECT_EQ(remote->SendUpdateBaseFieldWithInfo(WideString("x"), c.field, c.key, "", 0, "",
                                                      "", "", "", c.keyField, "File", "",
                                                      folder.Text("tab.txt")),
                  1);
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
        EXPECT_EQ(folder.Read("tab.txt"), table);
    }
}

TEST(FileBaseLookup, HeaderPositions)
{
    // A name that is not found gives the number of columns, counting the empty one after a closing
    // TAB: 2 for "A\tB" and 3 for "A\tB\t". The first result equals the position of B, so a caller
    // cannot tell a miss from the last column by the number alone.
    EXPECT_EQ(FindIndexInHeader(WideString("A\tB"), "Z"), 2);
    EXPECT_EQ(FindIndexInHeader(WideString("A\tB\t"), "Z"), 3);
    EXPECT_EQ(FindIndexInHeader(WideString("A\tB\t"), "B"), 2);
    EXPECT_EQ(FindIndexInLineHeader(WideString("A\rB"), "A"), 1);
    EXPECT_EQ(FindIndexInLineHeader(WideString("AB"), "X"), 1);
    PMString delimiter("\t");
    // Two commas against two semicolons are a tie, and the delimiter remains the TAB it held
    // before the call. The last case below has a clear winner, two semicolons to one comma, and
    // replaces it.
    GetMergeDelimiter(WideString("a,b;c,d;e"), delimiter);
    EXPECT_EQ(delimiter, PMString("\t"));
    GetMergeDelimiter(WideString("a\tb\tc,d"), delimiter);
    EXPECT_EQ(delimiter, PMString("\t"));
    GetMergeDelimiter(WideString("a;b;c,d"), delimiter);
    EXPECT_EQ(delimiter, PMString(";"));
}

// An element around the rows, attributes on a row, and line breaks or indents between the elements
// must not show in the answers. The column list has to hold the fields ID and Name, not the
// wrapper or the row.
TEST_F(FileBase, XMLTableWrappedInRowsOrRowsetReadsWhole)
{
    folder.Write("rows.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ROWS>\n<ROW><ID>1</ID>"
                             "<Name>Pen</Name></ROW>\n<ROW><ID>2</ID><Name>Cup</Name></ROW>\n"
                             "</ROWS>\n");
    folder.Write("rowset.xml", "<?xml version=\"1.0\"?>\n<ROWSET>\n <ROW num=\"1\">\n  <ID>1</ID>\n"
                               "  <Name>Pen</Name>\n </ROW>\n <ROW/>\n <ROW num=\"3\"><ID>2</ID>"
                               "<Name>Cup</Name></ROW>\n</ROWSET>\n");
    InterfacePtr<IKXCORemote> remote = Remote();
    const struct
    {
        const char* file;
        const char* loop;
    } cases[] = {
        {"rows.xml", "1\tPen\t\r2\tCup\t\r"},
        {"rowset.xml", "1\tPen\t\r2\tCup\t\r"}, // the empty <ROW/> has no key: no record
    };
    for (const auto& c : cases)
    {
        WideString columns, record, loop;
        remote->GetColumnList(Settings(c.file), WideString(), columns);
        EXPECT_EQ(U8(columns), "ID\rName\r") << c.file;
        remote->GetSpecificRecord(Settings(c.file), "2", WideString(), record);
        EXPECT_EQ(U8(record), "2\rCup\r") << c.file;
        remote->GetSpecificRecord(Settings(c.file), "1", WideString(), record);
        EXPECT_EQ(U8(record), "1\rPen\r") << c.file;
        remote->GetRecordLoop(Settings(c.file), loop, "");
        EXPECT_EQ(U8(loop), c.loop) << c.file;
    }
    EXPECT_TRUE(Alerts().empty());
}

// Each name holds the letters "where", so a search for them anywhere in the condition would take
// "Elsewhere" or "somewhere" for the start of a condition. The bare word, with or without spaces
// after it, is a condition with nothing in it and matches no line, although as a search text it
// would match all three.
TEST_F(FileBase, WhereOpensAConditionOnlyAsAWholeWord)
{
    folder.Write("tab.txt", "ID\tName\n1\tElsewhere\n2\tsomewhere else\n3\tnowhere\n");
    const struct
    {
        const char* condition;
        const char* lines;
    } cases[] = {
        {"Elsewhere", "1\tElsewhere\r"},
        {"somewhere", "2\tsomewhere else\r"},
        {"where", ""},
        {"where  ", ""},
        {"WHERE Name = 'nowhere'", "3\tnowhere\r"},
        {"where name = '%where%'", "1\tElsewhere\r2\tsomewhere else\r3\tnowhere\r"},
    };
    InterfacePtr<IKXCORemote> remote = Remote();
    for (const auto& c : cases)
    {
        WideString answer;
        EXPECT_EQ(remote->GetRecordLoop(Settings("tab.txt"), answer, c.condition), 0);
        EXPECT_EQ(U8(answer), c.lines) << c.condition;
    }
}

TEST_F(FileBase, GroupedLoopFillsTheContentsTemplateOfEachRecord)
{
    folder.Write("tab.txt", "ID\tName\tGroup\tNote\n1\tPen\tA\ta&amp;b<br>c\n2\tCup\tA\t<tb>\n");
    InterfacePtr<IKXCORemote> remote = Remote();
    WideString answer;
    // The template covers a field that exists, one that does not, and a bracket that is never
    // closed. The unknown field leaves nothing between its parentheses, and the open "[x" leaves
    // its "x".
    remote->GetGroupDataLoop(Settings("tab.txt", "Group", "[Name] ([Missing]) [Note] [x"),
                             WideString(), answer, "");
    // The record's own columns keep the file's text as it stands, while the same note in the
    // filled contents is decoded: &amp; becomes &, <br> a CR and <tb> a TAB.
    EXPECT_EQ(U8(answer), "1\tPen\tA\ta&amp;b<br>c\t<pstyle:LineDark>Pen () a&b\rc x"
                          "<br><pstyle:LineLight>Cup () \t x\t2");
}

// The header and the grouped loop of one read are those of the two calls, whichever part of the
// file is the larger (a header of many fields is the file's own text, the records copied).
TEST_F(FileBase, ColumnsAndGroupedLoopOfOneReadAreThoseOfTheTwoCalls)
{
    // With 2,003 fields the header is far longer than the few records of fields.txt, whereas in
    // tab.txt the records are the larger part. Between them the files take both sides of that
    // comparison.
    std::string manyFields = "ID\tName\tGroup";
    for (int n = 0; n < 2000; ++n)
        manyFields += "\tField" + std::to_string(n);
    folder.Write("tab.txt", kTabTable);
    // A blank line, a line of a space and a TAB, and a last line without a line end are mixed in,
    // so the one read must also treat lines without a key as the two calls do.
    folder.Write("fields.txt", manyFields + "\n\n1\tPen\tA\n \t\n2\tCup\tA\n3\tInk\tB");
    folder.Write("header.txt", manyFields + "\n");
    folder.Write("rows.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ROW><ID>1</ID>"
                             "<Name>Pen &amp; Ink</Name><Group>A</Group></ROW>\n");
    const WideString styling("<?xml version=\"1.0\"?><Process><OutputField>Upper</OutputField>"
                             "<InputField>Name</InputField><ProcessType>Upper</ProcessType>"
                             "</Process>");
    const struct
    {
        const char* group;
        const char* contents;
        const char* query;
        const char* condition;
        bool styled;
    } loops[] = {
        {"", "", "", "", false},
        {"Group", "[Name]", "", "", false},
        {"None", "", "", "where Name = 'Cup'", false},
        {"", "", "ink", "pen", false},
        {"", "", "", "", true},
    };
    InterfacePtr<IKXCORemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    // The last name is never written to the folder, so the one read and the two calls are also
    // compared on a file that does not exist.
    for (const char* file : {"tab.txt", "fields.txt", "header.txt", "rows.xml", "missing.txt"})
        for (const auto& loop : loops)
        {
            const std::string settings = Settings(file, loop.group, loop.contents, loop.query);
            const WideString wordStyling = loop.styled ? styling : WideString();
            WideString header, data, oneHeader, oneData;
            remote->GetColumnList(settings.c_str(), wordStyling, header);
            remote->GetGroupDataLoop(settings.c_str(), wordStyling, data, loop.condition);
            remote->GetColumnsAndGroupDataLoop(settings.c_str(), wordStyling, oneHeader, oneData,
                                               loop.condition);
            EXPECT_EQ(U8(oneHeader), U8(header)) << file << " " << loop.group << loop.condition;
            EXPECT_EQ(U8(oneData), U8(data)) << file << " " << loop.group << loop.condition;
            // Two empty answers would be equal too. This makes sure that every file that exists
            // gave a header, so the comparisons above say something.
            EXPECT_FALSE(U8(header).empty() && std::string(file) != "missing.txt") << file;
        }
}

// A line without a key (blank, spaces, empty fields, an XML record without the key element) is
// no record in any form: the loops leave it out, no key finds it, no update writes to it; the
// records around it are read and updated as if it were not there. The ungrouped loop, the data
// the builds read, answers every line, blank ones too: the builds' own rule takes them out or
// keeps their place (DorvelRecordKeys.h).
TEST_F(FileBase, LinesWithoutAKeyAreNoRecords)
{
    const struct
    {
        const char* file;
        std::string text;
        const char* loop;  // the record loop: every line with a key
        const char* every; // the ungrouped loop: every line, TAB for its CR
    } cases[] = {
        {"tab.txt", "ID\tName\n\n1\tPen\n\n\n  \t\n\tnameless\n2\tCup\n\n", "1\tPen\r2\tCup\r",
         "\t\r1\tPen\t\r\t\r\t\r  \t\t\r\tnameless\t\r2\tCup\t\r\t\r"},
        {"crlf.txt", "ID\tName\r\n1\tPen\r\n\r\n2\tCup\r\n\r\n", "1\tPen\r2\tCup\r",
         "1\tPen\t\r\t\r2\tCup\t\r\t\r"},
        {"nocr.txt", "ID\tName\n\t\n1\tPen\n\n2\tCup", "1\tPen\r2\tCup\r",
         "\t\t\r1\tPen\t\r\t\r2\tCup\t\r"},
        {"comma.csv", "ID,Name\n,\n1,Pen\n\"\",nameless\n,,\n2,Cup\n", "1\tPen\r2\tCup\r",
         "\t\t\r1\tPen\t\r\tnameless\t\r\t\t\t\r2\tCup\t\r"},
        {"rows.xml",
         "<?xml version=\"1.0\"?>\n<ROW><ID>1</ID><Name>Pen</Name></ROW>\n<ROW/>\n"
         "<ROW><Name>nameless</Name></ROW>\n<ROW><ID> </ID></ROW>\n\n"
         "<ROW><ID>2</ID><Name>Cup</Name></ROW>\n",
         "1\tPen\t\r2\tCup\t\r", "1\tPen\t\t\r\t\r\tnameless\t\t\r \t\t\t\r2\tCup\t\t\r"},
    };
    InterfacePtr<IKXCORemote> remote = Remote();
    for (const auto& c : cases)
    {
        folder.Write(c.file, c.text);
        WideString loop, grouped, record;
        remote->GetRecordLoop(Settings(c.file), loop, "");
        EXPECT_EQ(U8(loop), c.loop) << c.file;
        // Grouped by Name, a line with a name but no key would form a group of its own, so its
        // name must not appear anywhere in the answer.
        remote->GetGroupDataLoop(Settings(c.file, "Name", "[Name]"), WideString(), grouped, "");
        EXPECT_EQ(U8(grouped).find("nameless"), std::string::npos) << c.file << ": " << U8(grouped);
        WideString every;
        remote->GetGroupDataLoop(Settings(c.file), WideString(), every, "");
        EXPECT_EQ(U8(every), c.every) << c.file;
        // Two of these keys stand in the files as written: the two spaces in the key column of
        // tab.txt and the single space in the ID element of rows.xml. A plain comparison of texts
        // would find those lines.
        for (const char* key : {"", "  ", " "})
        {
            remote->GetSpecificRecord(Settings(c.file), key, WideString(), record);
            EXPECT_EQ(U8(record), "") << c.file << " key \"" << key << "\"";
            EXPECT_EQ(remote->SendUpdateBaseFieldWithInfo(WideString("x"), "Name", key, "", 0, "",
                                                          "", "", "", "ID", "File", "",
                                                          folder.Text(c.file)),
                      1)
                << c.file;
        }
        // This has to come before the update of record 2 below, which changes the file.
        EXPECT_EQ(folder.Read(c.file), c.text) << c.file << ": no update of a keyless line";
        remote->GetSpecificRecord(Settings(c.file), "2", WideString(), record);
        EXPECT_EQ(U8(record), "2\rCup\r") << c.file;
        // The record after blank and keyless lines is the one updated.
        EXPECT_EQ(remote->SendUpdateBaseFieldWithInfo(WideString("Mug"), "Name", "2", "", 0, "", "",
                                                      "", "", "ID", "File", "",
                                                      folder.Text(c.file)),
                  0)
            << c.file;
        remote->GetSpecificRecord(Settings(c.file), "2", WideString(), record);
        EXPECT_EQ(U8(record), "2\rMug\r") << c.file;
        std::string expected = c.text;
        // The expected file is the text before with only the value exchanged, so blank lines,
        // keyless lines, and a missing line end at the end must all survive the update.
        expected.replace(expected.rfind("Cup"), 3, "Mug");
        EXPECT_EQ(folder.Read(c.file), expected) << c.file;
    }
    // A key is a name of at most 1,024 characters: a longer one (a quote never closed, a column
    // gone wrong) is no key, and no item is given it.
    const std::string longest(1024, 'K'), tooLong(1025, 'K');
    folder.Write("long.txt", "ID\tName\n" + longest + "\tPen\n" + tooLong + "\tCup\n");
    WideString loop, record;
    remote->GetRecordLoop(Settings("long.txt"), loop, "");
    EXPECT_EQ(U8(loop), longest + "\tPen\r");
    remote->GetSpecificRecord(Settings("long.txt"), PMString(tooLong), WideString(), record);
    EXPECT_EQ(U8(record), "");
    remote->GetSpecificRecord(Settings("long.txt"), PMString(longest), WideString(), record);
    EXPECT_EQ(U8(record), longest + "\rPen\r");
    kx::ClearRecordedAlerts();
}

namespace
{
// While one lives, the calling thread reads files as their permissions say, also as root (its
// effective capabilities lack CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH).
class FilePermissionsApply
{
public:
    // The capabilities are saved before they are lowered. Only the effective set is reduced and
    // the permitted set is left alone, which is what lets the destructor raise them again. For a
    // user without these capabilities nothing changes.
    FilePermissionsApply()
    {
        ::syscall(SYS_capget, &_header, _saved);
        // Version 3 of the interface passes the 64 capability bits as two structures of 32 bits
        // each. Both capabilities cleared here have numbers below 32, so only the first structure
        // is altered, but both have to be handed over.
        __user_cap_data_struct lowered[2] = {_saved[0], _saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &_header, lowered);
    }
    ~FilePermissionsApply() { ::syscall(SYS_capset, &_header, _saved); }
    FilePermissionsApply(const FilePermissionsApply&) = delete;
    FilePermissionsApply& operator=(const FilePermissionsApply&) = delete;

private:
    // The 0 is the thread id and means the calling thread, so other threads of the process keep
    // their capabilities.
    __user_cap_header_struct _header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct _saved[2]{};
};
} // namespace

// Why a file base cannot be read, one sentence per cause, as the build and the refresh tell it.
TEST_F(FileBase, WhyUnreadableNamesEachCause)
{
    folder.Write("tab.txt", kTabTable);
    folder.Write("short.txt", "ID");
    folder.Write("locked.txt", kTabTable);
    ::chmod(folder.Path("locked.txt").c_str(), 0);
    std::filesystem::create_directory(folder.Path("folder.txt"));
    // Opening a FIFO for reading waits until something opens it for writing, which nothing here
    // does. The check therefore has to learn the kind of file before it opens it, or this test
    // would hang.
    ASSERT_EQ(::mkfifo(folder.Path("fifo.txt").c_str(), 0600), 0);
    const struct
    {
        // A path that goes through a file as if it were a folder (tab.txt/below.txt) is reported
        // as missing, in the same words as a name that is not there.
        std::string path;
        std::string sentence; // after the quoted path
    } cases[] = {
        {folder.Text("tab.txt"), ""},
        {folder.Text("missing.txt"), " does not exist."},
        {folder.Text("tab.txt/below.txt"), " does not exist."},
        {folder.Text("folder.txt"), " is a folder, not a file."},
        {folder.Text("fifo.txt"), " is a FIFO, not a file."},
        {"/dev/null", " is not a regular file."},
        {folder.Text("locked.txt"), " cannot be read: permission denied."},
        {folder.Text("short.txt"), " holds 2 bytes, too few for a file base (at least 3: its "
                                   "field names on line 1, a record on each line after it)."},
    };
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    ASSERT_NE(check, nullptr);
    // Made only after the files are in place and kept to the end of the test. Without it a run as
    // root would read locked.txt in spite of its mode 0, and that case would answer no sentence.
    const FilePermissionsApply permissions;
    for (const auto& c : cases)
    {
        SettingsValues s;
        s[10] = "File";
        s[12] = c.path;
        const std::string why = check->WhyUnreadable(s.Text()).GetUTF8String();
        EXPECT_EQ(why, c.sentence.empty() ? "" : "The file base \"" + c.path + "\"" + c.sentence);
    }
    SettingsValues unset;
    unset[10] = "File";
    EXPECT_EQ(check->WhyUnreadable(unset.Text()).GetUTF8String(), "No file base is set.");
}

// A read whose word styling takes long shows a bar that can be cancelled, as a script's limit
// cancels it: the read ends there, at a record, and answers nothing rather than part of the
// records. The word-styling text is read once for all of them.
TEST_F(FileBase, AReadIsCancelledInItsWordStyling)
{
    std::string table = "ID\tName\n";
    for (int i = 0; i < 1000; ++i)
        table += std::to_string(i) + "\tName " + std::to_string(i) + "\n";
    folder.Write("long.txt", table);
    // Every record runs through every line of the table: seconds for the whole file.
    std::string replacements;
    // None of these lines matches anything in the table, so they cost time without changing a
    // record: 1,000 records against 100,000 lines each.
    for (int i = 0; i < 100000; ++i)
        replacements += "no such text " + std::to_string(i) + "\tx\r";
    const WideString styling{std::u16string(replacements.begin(), replacements.end())};
    std::vector<std::string> bars;
    // Notes the title of each progress report and cancels only at the expected one. A bar with
    // another title would run on and show up in the comparison of titles below.
    const kx::ScopedProgressResponder cancel(
        [&bars](const kx::ProgressRecord& progress)
        {
            bars.push_back(progress.title);
            return progress.title == "Reading the data with its word styling";
        });
    InterfacePtr<IKXCORemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    WideString header, data;
    const auto start = std::chrono::steady_clock::now();
    remote->GetColumnsAndGroupDataLoop(Settings("long.txt").c_str(), styling, header, data, "");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(bars, std::vector<std::string>{"Reading the data with its word styling"});
    // The header is empty as well, though it could have been read before the cancel: a caller gets
    // both parts or neither.
    EXPECT_EQ(U8(header), "");
    EXPECT_EQ(U8(data), "");
    // The bar shows after 200 ms; a record takes milliseconds.
    EXPECT_LT(took, std::chrono::seconds(2))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_TRUE(Alerts().empty());

    // Read to its end without the cancel: every record, the table applied.
    const kx::ScopedProgressResponder none([](const kx::ProgressRecord&) { return false; });
    const WideString shortTable("Name\tLabel\r");
    remote->GetColumnsAndGroupDataLoop(Settings("long.txt").c_str(), shortTable, header, data, "");
    // The table turns "Name" into "Label" in the records ("Name 0" becomes "Label 0"), but the
    // field of that name in the header keeps its text, since the styling applies to the data
    // alone.
    EXPECT_EQ(U8(header), "ID\rName");
    EXPECT_TRUE(U8(data).starts_with("0\tLabel 0\t\r1\tLabel 1\t\r")) << U8(data).substr(0, 80);
}

// A word styling that would grow a record by more than the value limit (26 lines "a<TAB>aa"
// double every "a" 26 times) is refused at the record and line where it would, in one alert,
// and the read answers nothing; up to the limit it styles every record.
TEST_F(FileBase, AWordStylingGrowingARecordPastTheValueLimitIsRefused)
{
    folder.Write("grow.txt", "ID\tName\nKX001\tb\nKX002\ta\nKX003\ta\n");
    std::u16string doubling;
    for (int i = 0; i < 26; ++i)
        doubling += u"a\taa\r";
    InterfacePtr<IKXCORemote> remote = Remote();
    ASSERT_NE(remote, nullptr);
    WideString header, data;
    // The error code is global to the process, so it is set to success before each read; otherwise
    // a value left from earlier could be taken for the result of this one.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    remote->GetColumnsAndGroupDataLoop(Settings("grow.txt").c_str(), WideString(doubling), header,
                                       data, "");
    EXPECT_EQ(U8(data), "");
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
    // KX001 has no "a" and passes, so KX002 is the first record to fail. KX003 would fail in the
    // same way, but the read has ended by then and there is one alert, not two.
    EXPECT_EQ(Alerts(), std::vector<std::string>{
                            "The word styling would make the record \"KX002\" longer by more than "
                            "1,048,576 characters at line 21 of its replacement table, so the "
                            "data is not read."});

    kx::ClearRecordedAlerts();
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // A line of the table, "a\taa\r", is five characters long, so this keeps the first three
    // lines. They double the "a" three times, which gives the eight characters expected below.
    remote->GetColumnsAndGroupDataLoop(Settings("grow.txt").c_str(),
                                       WideString(doubling.substr(0, 3 * 5)), header, data, "");
    EXPECT_EQ(U8(data), "KX001\tb\t\rKX002\taaaaaaaa\t\rKX003\taaaaaaaa\t\r");
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_TRUE(Alerts().empty());
}
