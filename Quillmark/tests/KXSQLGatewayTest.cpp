// The record fetch of an update pass on file bases: one read per file and pass, a table per
// file, lookups that never leave the table.
#include "QuillmarkFixture.h"

#include "ErrorUtils.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLSharedConnect.h"

using namespace kxsql::test;

namespace
{

// The connector's table text ends every value with TAB, so a file of n columns loads as n + 1
// columns, the last one empty: each record ends with one more empty value.
class KXSQLGatewayTest : public QuillmarkTest
{
protected:
    void TearDown() override { DeleteArray(); }

    std::string FileSettings(const std::string& file, const std::string& id = "Code",
                             const std::string& group = "") const
    {
        SettingsValues s;
        s[7] = id;
        s[10] = "File";
        s[12] = folder.Text(file);
        s[14] = group;
        return s.Text();
    }
};

TEST_F(KXSQLGatewayTest, APassReadsEachFileOnceAndTheNextPassReadsItAgain)
{
    folder.Write("items.txt", "Code\tName\tPrice\rA1\tPen\t1\rB2\tInk\t2\r\rC3\tPad\t3");
    const std::string settings = FileSettings("items.txt");
    std::string header;
    {
        const KXSQLFileBasePass pass;
        EXPECT_EQ(FetchRecord(settings, "B2", "Quillmark", &header), "B2\rInk\r2\r\r");
        EXPECT_EQ(header, "Code\rName\rPrice");

        folder.Write("items.txt", "Code\tName\tPrice\rB2\tPaper\t9\r");
        EXPECT_EQ(FetchRecord(settings, "B2"), "B2\rInk\r2\r\r"); // the pass keeps the rows it read
        EXPECT_EQ(FetchRecord(settings, "C3"), "C3\rPad\r3\r\r"); // a blank line ends nothing
        EXPECT_EQ(FetchRecord(settings, "Z9"), "");
    }
    EXPECT_EQ(FetchRecord(settings, "B2", "Kestrix"), "B2\rPaper\r9\r\r");
    // Outside a pass no table stays behind: a changed file is read again.
    folder.Write("items.txt", "Code\tName\tPrice\rB2\tPen\t4\r");
    EXPECT_EQ(FetchRecord(settings, "B2"), "B2\rPen\r4\r\r");
    EXPECT_EQ(FetchRecord(settings, "C3", "Kestrix"), "");
}

// A pass whose earlier command failed reads a file base for a later item: the failure stays, so
// that the pass's command sequence is rolled back as a whole.
TEST_F(KXSQLGatewayTest, AFileBaseReadKeepsAFailureOfThePass)
{
    folder.Write("items.txt", "Code\tName\rA1\tPen\r");
    const KXSQLFileBasePass pass;
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    EXPECT_EQ(FetchRecord(FileSettings("items.txt"), "A1"), "A1\rPen\r\r");
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(KXSQLGatewayTest, TwoFileBasesInOnePassEachGiveTheirOwnRows)
{
    folder.Write("a.txt", "Code\tName\rK1\tfrom a\r");
    folder.Write("b.txt", "Code\tLabel\tExtra\rK1\tfrom b\tx\rK2\tonly b\ty\r");
    EXPECT_EQ(FetchRecord(FileSettings("a.txt"), "K1"), "K1\rfrom a\r\r");
    EXPECT_EQ(FetchRecord(FileSettings("b.txt"), "K1"), "K1\rfrom b\rx\r\r");
    EXPECT_EQ(FetchRecord(FileSettings("a.txt"), "K2"), "");
    // The same file keyed by another field is a table of its own.
    EXPECT_EQ(FetchRecord(FileSettings("b.txt", "Label"), "only b"), "K2\ronly b\ry\r\r");
}

TEST_F(KXSQLGatewayTest, LookupsStayInsideTheTable)
{
    folder.Write("t.txt", "Code\tName\rA\tshort\rB\r");
    // An ID field the header lacks: without pseudo-fields it stands for the last column.
    EXPECT_EQ(FetchRecord(FileSettings("t.txt", "Missing"), "short"), "A\rshort\r\r");
    // A row shorter than the header gives its missing cells empty.
    EXPECT_EQ(FetchRecord(FileSettings("t.txt"), "B"), "B\r\r\r");
    // With a grouping field the header ends with the pseudo-fields: a position past the
    // file's columns finds nothing instead of reading past the row.
    std::string header;
    EXPECT_EQ(FetchRecord(FileSettings("t.txt", "Missing", "Name"), "short", "Quillmark", &header),
              "");
    EXPECT_EQ(header.substr(header.size() - 18), "\rLOOP\rLINECOUNTER\r");
    EXPECT_EQ(FetchRecord(FileSettings("t.txt", "LOOP", "Name"), ""), "");
}

// A record has as many values as the first row (and its TAB): a row of more values gives only
// those, a row of fewer the rest empty, whatever the lines around it hold.
TEST_F(KXSQLGatewayTest, RecordsOfEveryShapeOfLine)
{
    const std::string manyValues(100000, '\t');
    const std::string longValue(100000, 'w');
    const struct
    {
        const char* what;
        std::string file;
        std::string id;
        std::vector<std::pair<std::string, std::string>> records; // key, record
    } shapes[] = {
        {"a row of many values",
         "Code\tName\rA\tone\rB\ttwo" + manyValues + "\rC\tthree",
         "Code",
         {{"A", "A\rone\r\r"}, {"B", "B\rtwo\r\r"}, {"C", "C\rthree\r\r"}}},
        {"many values, the key last", "Code\tName\rA\tone\rB\ttwo" + manyValues + "\r",
         "Name",
         {{"two", "B\rtwo\r\r"}, {"one", "A\rone\r\r"}}},
        {"a first row of more values than the header",
         "Code\tName\rA\tone\tx\ty\rB\ttwo\r",
         "Code",
         {{"A", "A\rone\rx\ry\r\r"}, {"B", "B\rtwo\r\r\r\r"}}},
        {"blank lines, CR LF, no line end at the end",
         "Code\tName\r\n\r\n  \t \r\nA\tone\r\n\r\nB\ttwo",
         "Code",
         {{"A", "A\rone\r\r"}, {"B", "B\rtwo\r\r"}, {"", ""}}},
        {"a long value", "Code\tName\rA\t" + longValue + "\rB\tb\r", "Code",
         {{"A", "A\r" + longValue + "\r\r"}, {"B", "B\rb\r\r"}}},
        {"a row of one value", "Code\tName\rA\tone\rB\rC\tthree\r", "Code",
         {{"B", "B\r\r\r"}, {"C", "C\rthree\r\r"}}},
    };
    for (const auto& shape : shapes)
    {
        folder.Write("shape.txt", shape.file);
        const KXSQLFileBasePass pass;
        for (const auto& [key, record] : shape.records)
            EXPECT_EQ(FetchRecord(FileSettings("shape.txt", shape.id), key), record)
                << shape.what << ", key " << key;
    }
}

TEST_F(KXSQLGatewayTest, OtherProductsAskTheConnectorEveryTime)
{
    folder.Write("c.txt", "Code\tName\rA\tone\r");
    const std::string settings = FileSettings("c.txt");
    std::string header;
    EXPECT_EQ(FetchRecord(settings, "A", "Kestrix Suite", &header), "A\rone\r");
    EXPECT_EQ(header, "Code\rName\rLOOP\rLINECOUNTER\r");
    folder.Write("c.txt", "Code\tName\rA\ttwo\r");
    EXPECT_EQ(FetchRecord(settings, "A", "Kestrix Suite"), "A\rtwo\r");
}

TEST_F(KXSQLGatewayTest, GetDataAddsPseudoFieldsOnlyForAGroupedFileBase)
{
    folder.Write("g.txt", "Code\tName\rA\tone\r");
    WideString data, header;
    GetData(data, header, PMString(), FileSettings("g.txt").c_str(), WideString());
    EXPECT_EQ(header.GetUTF8String(), "Code\rName");
    header.clear();
    data.clear();
    GetData(data, header, PMString(), FileSettings("g.txt", "Code", "Name").c_str(), WideString());
    EXPECT_EQ(header.GetUTF8String(), "Code\rName\rLOOP\rLINECOUNTER\r");
}

} // namespace
