// 8-bit text files, snippets, logs, snippet positions, and table files through the disk.
#include "DorvelFileHandlers.h"
#include "DorvelUniCode.h"
#include "DorvelXML.h"
#include "TempFolder.h"
#include "ui/AlertCenter.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace std::string_literals;

// The two readers convert alike but treat the caller's string differently: DorvelReadFileFast
// replaces it, DorvelReadFile appends to it.
TEST(SingleByteFiles, ReadAndWriteWindows1252WithCRLineEnds)
{
    TempFolder folder;
    const PMString path = folder.PathText("design.dkc");
    const PMString text("Caf\xC3\xA9\r\xE2\x82\xAC 5\tx\r");
    EXPECT_TRUE(DorvelSaveFile(path, text, "DKC4"));
    // In Windows-1252 é is the single byte E9 and € the byte 80. CR and TAB go out unchanged, and
    // the type code passed to the writer does not appear in the content.
    EXPECT_EQ(folder.Read("design.dkc"), "Caf\xE9\r\x80 5\tx\r");
    PMString back("stale");
    DorvelReadFileFast(path, back);
    EXPECT_EQ(back, text);

    // LF and CRLF both become one CR, also at the very start of the file. The last case is just
    // two bytes long, a size that ReadMixedFile refuses but these readers accept.
    const struct
    {
        std::string bytes, expectedUTF8;
    } cases[] = {
        {"ab\ncd", "ab\rcd"}, {"ab\r\ncd", "ab\rcd"}, {"\nab", "\rab"}, {"a\x80", "a\xE2\x82\xAC"}};
    for (const auto& c : cases)
    {
        folder.Write("in.txt", c.bytes);
        PMString fast;
        DorvelReadFileFast(folder.PathText("in.txt"), fast);
        EXPECT_EQ(fast, PMString(c.expectedUTF8));
        PMString appended("head:");
        DorvelReadFile(folder.PathText("in.txt"), appended);
        EXPECT_EQ(appended, PMString("head:" + c.expectedUTF8));
    }
    // The difference between the readers shows here too: for a missing file the fast one empties
    // the string, while the appending one leaves it alone.
    PMString missing("stale");
    DorvelReadFileFast(folder.PathText("missing"), missing);
    EXPECT_EQ(missing, PMString());
    PMString untouched("kept");
    DorvelReadFile(folder.PathText("missing"), untouched);
    EXPECT_EQ(untouched, PMString("kept"));
}

TEST(Writers, ReportAFileThatCannotBeWritten)
{
    TempFolder folder;
    // A regular file stands where the path needs a folder, so opening the path fails whatever
    // rights the test runs with. Removing permissions would not stop a privileged user.
    folder.Write("plain", "x");
    const PMString impossible = folder.PathText("plain/inside.txt");
    const WideString text("t");
    EXPECT_FALSE(DorvelSaveFile(impossible, "t", "TEXT"));
    EXPECT_FALSE(DorvelSaveFile(PMString(), "t", "TEXT"));
    EXPECT_FALSE(DorvelSaveUnicodeFile(impossible, text, "UTF-8"));
    EXPECT_FALSE(DorvelLogFile(impossible, "entry"));
    // Clearing the list here makes the count below belong to the snippet writer alone.
    kx::ClearRecordedAlerts();
    EXPECT_FALSE(DorvelSaveSnippet(impossible, text));
    ASSERT_EQ(kx::RecordedAlerts().size(), 1u);
    // The message puts the path directly after "Cant Save", without a space.
    EXPECT_EQ(kx::RecordedAlerts().back().message,
              PMString("Cant Save" + folder.Path("plain/inside.txt").string()));
    // The failed writes must not have touched the file that blocks the path.
    EXPECT_EQ(folder.Read("plain"), "x");
}

TEST(DorvelLogFile, JoinsEntriesWithSemicolons)
{
    TempFolder folder;
    const PMString path = folder.PathText("DEBUGLogUpdate.txt");
    EXPECT_TRUE(DorvelLogFile(path, "first"));
    // The semicolon is written before an entry and only when the log already has content, so the
    // first entry stands alone and nothing trails the last one.
    EXPECT_EQ(folder.Read("DEBUGLogUpdate.txt"), "first");
    EXPECT_TRUE(DorvelLogFile(path, "second\rline"));
    EXPECT_EQ(folder.Read("DEBUGLogUpdate.txt"), "first;second\rline");
    // An empty path means that logging is off, and this counts as success. DorvelSaveFile, by
    // contrast, reports failure for an empty path.
    EXPECT_TRUE(DorvelLogFile(PMString(), "off"));
}

TEST(Snippets, AreWrittenAndReadByteForByte)
{
    TempFolder folder;
    // The CRLF has to survive here, although the table and text readers would fold it into a CR.
    // The character beyond U+FFFF is a surrogate pair in memory and four bytes, F0 9F 98 80, in
    // the file.
    const WideString text(std::u16string(u"<Document>\r\n\u00E9\U0001F600</Document>"));
    EXPECT_TRUE(DorvelSaveSnippet(folder.PathText("item.idms"), text));
    // No byte order mark comes first: the file starts directly with the text.
    EXPECT_EQ(folder.Read("item.idms"), "<Document>\r\n\xC3\xA9\xF0\x9F\x98\x80</Document>");
    WideString back("stale");
    DorvelReadSnippet(folder.PathText("item.idms"), back);
    EXPECT_EQ(back, text);
    WideString kept("kept");
    DorvelReadSnippet(folder.PathText("missing.idms"), kept);
    EXPECT_EQ(kept, WideString("kept"));
}

namespace
{
// The values go in as text, so that a case can leave one empty or make it negative.
std::string PositionBlock(const std::string& left, const std::string& top)
{
    return "<DorvelInfo>\r<LeftPos>" + left + "</LeftPos>\r<TopPos>" + top +
           "</TopPos>\r</DorvelInfo>";
}
} // namespace

// Just a stretch at the end of the file is searched. The first case has 20000 characters in front
// of the block and is still found; the third has 9000 behind it and is not.
TEST(DorvelFindInfoInSnippet, ReadsThePositionNearTheEnd)
{
    TempFolder folder;
    const struct
    {
        std::string content;
        PMReal left, top;
    } cases[] = {
        {"<Document>" + std::string(20000, 'x') + PositionBlock("36", "-12.5") + "</Document>", 36,
         -12.5},
        {PositionBlock("", "7") + "</Document>", 0, 7},
        // Block too far from the end, no block, or a block without positions: unchanged.
        {PositionBlock("1", "2") + std::string(9000, 'x'), 99, 99},
        {"<Document></Document>", 99, 99},
        {"<DorvelInfo></DorvelInfo>", 99, 99},
        {"", 99, 99},
    };
    for (const auto& c : cases)
    {
        folder.Write("s.idms", c.content);
        // No case writes 99 into its snippet, so this start value separates "left unchanged" from
        // any value that was read, including the 0 that an empty LeftPos gives.
        PMReal left = 99, top = 99;
        DorvelFindInfoInSnippet(folder.PathText("s.idms"), left, top);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
    }
    PMReal left = 99, top = 99;
    DorvelFindInfoInSnippet(folder.PathText("missing.idms"), left, top);
    EXPECT_EQ(left, 99);
}

// A build asks for the same design's position once per record; a design saved again between
// two asks (here of the same size, put in place by a rename as a save does) gives its new one.
TEST(DorvelFindInfoInSnippet, SeesTheDesignSavedAgain)
{
    TempFolder folder;
    folder.Write("d.idms", PositionBlock("10", "20") + "</Document>");
    PMReal left = 0, top = 0;
    // The second ask must give the same answer as the first, whether or not the file is read again
    // for it.
    for (int ask = 0; ask < 2; ++ask)
    {
        DorvelFindInfoInSnippet(folder.PathText("d.idms"), left, top);
        EXPECT_EQ(left, 10);
        EXPECT_EQ(top, 20);
    }
    // The new numbers have as many digits as the old ones, so the file size stays the same and
    // cannot reveal the change.
    folder.Write("next.idms", PositionBlock("30", "40") + "</Document>");
    std::filesystem::rename(folder.Path("next.idms"), folder.Path("d.idms"));
    DorvelFindInfoInSnippet(folder.PathText("d.idms"), left, top);
    EXPECT_EQ(left, 30);
    EXPECT_EQ(top, 40);
    std::filesystem::remove(folder.Path("d.idms"));
    // The position read before, 30 and 40, must not come back once the file is gone. Resetting to
    // 99 makes such a leftover visible.
    left = top = 99;
    DorvelFindInfoInSnippet(folder.PathText("d.idms"), left, top);
    EXPECT_EQ(left, 99);
    EXPECT_EQ(top, 99);
}

TEST(FolderHelpers, DeleteFilesAndTestFolders)
{
    TempFolder folder;
    folder.Write("gone.txt", "x");
    DeleteFile(folder.PathText("gone.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("gone.txt")));
    // Deleting a file that does not exist, or an empty path, must simply return without an error.
    DeleteFile(folder.PathText("never.txt"));
    DeleteFile(PMString());

    EXPECT_TRUE(ifFolderExist(folder.PathText("")));
    // A path ending in the pattern "*.*" stands for the folder in front of it.
    EXPECT_TRUE(ifFolderExist(folder.PathText("*.*")));
    EXPECT_FALSE(ifFolderExist(folder.PathText("nowhere/")));
    // This file was deleted above, so the path is a missing name without a final "/".
    EXPECT_FALSE(ifFolderExist(folder.PathText("gone.txt")));
}

namespace
{
// A table with awkward values, as result text carries it (markers for CR, LF and TAB).
WideString AwkwardTable(bool tabAfterEveryField)
{
    // The delimited formats need no tab after the last field. The XML export takes rows in which
    // each field, the last included, is closed by a tab.
    const std::string end = tabAfterEveryField ? "\t" : "";
    std::string table = "ID\tName\tNote" + end + "\r";
    // All these characters exist in Windows-1252, so the ANSI round trip can be compared exactly.
    // The empty last value puts two tabs in a row, which a careless split would merge.
    const char* values[] = {"two<br>lines",
                            "soft<sr>break",
                            "tab<tb>bed",
                            "say \"hi\"",
                            "a < b > c & d",
                            "comma, semi; both",
                            "Caf\xC3\xA9 \xE2\x82\xAC",
                            ""};
    int id = 0;
    for (const char* value : values)
        table += std::to_string(++id) + "\t" + value + "\tnote" + end + "\r";
    return WideString(table);
}
} // namespace

TEST(TableFiles, DelimitedTablesRoundTripThroughTheDisk)
{
    TempFolder folder;
    const WideString table = AwkwardTable(false);
    for (const char* delimiter : {"\t", ",", ";"})
        for (const char* encoding : {"UTF-8", "ANSI", "UTF-16 Little Endian"})
        {
            WideString file = table;
            // Result text is already separated by tabs, so the tab case goes to disk unconverted.
            // Wrapping both sides in PMString compares the text; two bare const char* would
            // compare addresses.
            if (PMString(delimiter) != PMString("\t"))
                UnicodeExportHandling(file, delimiter, "\"");
            // Each round writes the same file, so a failed save has to end the test; otherwise the
            // read below would take the file of the round before.
            ASSERT_TRUE(DorvelSaveUnicodeFile(folder.PathText("base.txt"), file, encoding));

            WideString read;
            ReadMixedFile(folder.PathText("base.txt"), read);
            if (PMString(delimiter) != PMString("\t"))
                UnicodeImportHandling(read, delimiter);
            EXPECT_EQ(read, table)
                << "delimiter " << delimiter << ", " << encoding << ": " << read.GetUTF8String();
        }
}

TEST(TableFiles, XMLTablesRoundTripThroughTheDisk)
{
    TempFolder folder;
    const WideString table = AwkwardTable(true);
    WideString file = table;
    // The export rewrites the string in place, which is why it works on a copy and the table stays
    // available for the comparison.
    ExportXML(file);
    ASSERT_TRUE(DorvelSaveUnicodeFile(folder.PathText("base.xml"), file, "UTF-8"));

    WideString read;
    ReadMixedFile(folder.PathText("base.xml"), read);
    ASSERT_TRUE(isXMLFile(read));
    // Parsing turns the XML back into tab-separated rows, and the next call restores the markers
    // in its values. The entities are still encoded after both steps and are replaced last.
    ParseXML(read);
    CorrectMarkersInXML(read);
    // "&amp;" must be the last entity replaced. Done first, it would turn "&amp;lt;" into "&lt;",
    // and the next step would make that "<", although the value was the literal text "&lt;".
    for (auto [entity, plain] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        SearchReplaceUnicode(read, WideString(entity), WideString(plain));
    // The reader gives the last record the empty values of one more row.
    WideString expected = table;
    // Cutting one character removes the final CR. The last row then gains three empty values, one
    // for each column, each closed by a tab, before the CR is put back.
    expected.Truncate(1);
    expected += WideString("\t\t\t\r");
    EXPECT_EQ(read, expected) << read.GetUTF8String();
}
