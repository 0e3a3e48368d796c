// Documents merged by the versions whose record text gave a server value's CR LF as "<br>" and a
// line feed (the MySQL road's raw LF, ODBC's "<sr>"): their frames show such a line end as a
// paragraph end and a forced line break, and their data tags and merge digests keep the value so.
// Opened today, a pass with no record changed merges none of them (no undo step, the text the
// user typed kept); an edit typed into such a value is written back in the value's own line ends,
// not refused as a change of the record; a frame whose record changed is merged anew and shows
// each line end once.
#include "KXSQLServerRefreshFixture.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLTextMerge.h"
#include "KXSQLUpdate.h"

using namespace kxsql::test;

namespace
{

// A road and the form its earlier record text gave a CR LF in.
struct EarlierRoad
{
    const char* name;
    bool odbc;
    const char* pairedBreak;
};
constexpr EarlierRoad kRoads[] = {{"MySQL", false, "<br>\n"},
                                  {"ODBC, MariaDB's driver", true, "<br><sr>"}};

// The record text with each "<br>" (a CR LF of these values) as the earlier versions gave it.
std::string InEarlierForm(std::string record, const std::string& pairedBreak)
{
    for (std::size_t at = record.find("<br>"); at != std::string::npos;
         at = record.find("<br>", at + pairedBreak.size()))
        record.replace(at, 4, pairedBreak);
    return record;
}

class KXSQLServerEarlierLineEndsTest : public KXSQLServerRefreshTest
{
protected:
    // The value of key's Name as the server holds it, in hex.
    std::string NameHex(const std::string& key) const
    {
        const auto rows =
            server->Query("SELECT HEX(Name) FROM kxtest.qm_line_ends WHERE Code = '" + key + "'");
        return rows.empty() || rows.front().empty() ? "<none>" : rows.front().front().value_or("");
    }

    // A frame of the text `merged` with key's record on the road, as the earlier version's pass
    // left it: merged from the record in its form, its digest of that merge kept.
    UIDRef MergedInEarlierForm(const UIDRef& document, const PMRect& bounds, const char16_t* merged,
                               const std::string& settings, const char* key,
                               const EarlierRoad& road)
    {
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        const UIDRef frame = NewFrame(document, bounds, IPathUtils::kTextFrame);
        Insert(Story(frame), 0, merged);
        std::string header;
        const std::string record =
            InEarlierForm(FetchRecord(settings, key, "Quillmark", &header), road.pairedBreak);
        handleTextToModel(Story(frame), WideString(header), WideString(record), key,
                          settings.c_str(), doc.get());
        SetKXSQLData(frame, "kKXSQLDefaultStringKey", key, settings.c_str(), "", "", "");
        RememberMerge(frame, WideString(header), WideString(record), key, settings.c_str(),
                      std::vector<WideString>());
        DeleteArray();
        return frame;
    }
};

std::string Hex(const std::string& text)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string hex;
    for (const unsigned char c : text)
        hex += std::string{kDigits[c >> 4], kDigits[c & 15]};
    return hex;
}

} // namespace

TEST_F(KXSQLServerEarlierLineEndsTest, AValueMergedWithTwoBreaksForItsCRLFIsNoChangeOfTheRecord)
{
    WriteProjectSettings();
    for (const EarlierRoad& road : kRoads)
    {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(server->Execute(
            "DROP TABLE IF EXISTS kxtest.qm_line_ends;"
            "CREATE TABLE kxtest.qm_line_ends (Code VARCHAR(20) PRIMARY KEY, Name TEXT);"
            "INSERT INTO kxtest.qm_line_ends VALUES ('A', 'Intro\\r\\nMore'),"
            " ('B', 'Desk\\r\\nLamp\\r\\nShade');"));
        SettingsValues values = ValuesOf("qm_line_ends", "Code");
        values[4] = MariaDBServer::kPassword;
        const std::string settings =
            road.odbc ? ODBCMariaDBSettings("qm_line_ends") : values.Text();
        const UIDRef document = NewDocument();
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        UIDList items(document.GetDataBase());
        // Each frame as the earlier version's pass left it, then a note typed after the
        // template's text.
        for (const char* key : {"A", "B"})
        {
            const UIDRef frame = MergedInEarlierForm(
                document, PMRect(20, 20 + 80 * items.Length(), 420, 90 + 80 * items.Length()),
                u"[Name] each", settings, key, road);
            Insert(Story(frame), Story(frame)->TotalLength() - 1, u" (note)");
            items.Append(frame.GetUID());
        }
        ASSERT_EQ(TextOf(items.GetRef(0)), "Intro\r\nMore each (note)");
        ASSERT_EQ(TextOf(items.GetRef(1)), "Desk\r\nLamp\r\nShade each (note)");

        int32 steps = CmdUtils::UndoStepCount(doc.get());
        UpdateItemsInList(doc.get(), items, false, PMString(), "Quillmark");
        EXPECT_EQ(CmdUtils::UndoStepCount(doc.get()), steps) << "no record changed";
        EXPECT_EQ(TextOf(items.GetRef(0)), "Intro\r\nMore each (note)");
        EXPECT_EQ(TextOf(items.GetRef(1)), "Desk\r\nLamp\r\nShade each (note)");
        // Text typed today after the value: kept by the next pass too.
        Insert(Story(items.GetRef(1)), Story(items.GetRef(1))->TotalLength() - 1, u" later");
        steps = CmdUtils::UndoStepCount(doc.get());
        UpdateItemsInList(doc.get(), items, false, PMString(), "Quillmark");
        EXPECT_EQ(CmdUtils::UndoStepCount(doc.get()), steps) << "no record changed";
        EXPECT_EQ(TextOf(items.GetRef(1)), "Desk\r\nLamp\r\nShade each (note) later");

        // Return and "New" typed after "Intro", then the write-back: the value's own CR LF.
        Insert(Story(items.GetRef(0)), 5, u"\rNew");
        kx::ClearRecordedAlerts();
        Remote()->ExportTextAllFrames(doc.get());
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        for (const std::string& alert : Alerts())
            EXPECT_EQ(alert.find("changed"), std::string::npos) << alert;
        EXPECT_EQ(NameHex("A"), Hex("Intro\r\nNew\r\nMore"));
        EXPECT_EQ(NameHex("B"), Hex("Desk\r\nLamp\r\nShade"));
        EXPECT_EQ(TextOf(items.GetRef(0)), "Intro\rNew\rMore each (note)");

        // B's record changes: its frame is merged anew, each line end once.
        UpdateItemsInList(doc.get(), items, false, PMString(), "Quillmark");
        EXPECT_EQ(TextOf(items.GetRef(1)), "Desk\r\nLamp\r\nShade each (note) later");
        ASSERT_TRUE(server->Execute(
            "UPDATE kxtest.qm_line_ends SET Name = 'Desk\\r\\nChair' WHERE Code = 'B';"));
        UpdateItemsInList(doc.get(), items, false, PMString(), "Quillmark");
        EXPECT_EQ(TextOf(items.GetRef(1)).rfind("Desk\rChair each", 0), 0u)
            << TextOf(items.GetRef(1));
        EXPECT_EQ(TextOf(items.GetRef(0)), "Intro\rNew\rMore each (note)");
    }
}

// A value with a forced line break, a CR LF and a style code ("a<LF>b<CR LF><b>c</b>"), merged
// by that version, into which the user typed a Return right before the forced line break: at its
// first real merge here (only its Price changed) the break stays after the Return typed, where
// the pair's LF goes, as the write-back reads the same edit.
TEST_F(KXSQLServerEarlierLineEndsTest, AReturnTypedIntoAStyledValueStaysThroughItsFirstMerge)
{
    WriteProjectSettings();
    ASSERT_TRUE(server->Execute(
        "DROP TABLE IF EXISTS kxtest.qm_line_ends;"
        "CREATE TABLE kxtest.qm_line_ends (Code VARCHAR(20) PRIMARY KEY, Name TEXT, Price TEXT);"
        "INSERT INTO kxtest.qm_line_ends VALUES ('A', 'a\\nb\\r\\n<b>c</b>', '1');"));
    SettingsValues values = ValuesOf("qm_line_ends", "Code");
    values[4] = MariaDBServer::kPassword;
    const UIDRef document = NewDocument();
    const UIDRef frame = MergedInEarlierForm(document, PMRect(20, 20, 420, 90),
                                             u"[Name] / [Price]", values.Text(), "A", kRoads[0]);
    ASSERT_EQ(TextOf(frame), "a\nb\r\nc / 1");
    Insert(Story(frame), 1, u"\r");

    ASSERT_TRUE(server->Execute("UPDATE kxtest.qm_line_ends SET Price = '2' WHERE Code = 'A';"));
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    UpdateItemsInList(doc.get(), UIDList(frame), false, PMString(), "Quillmark");
    EXPECT_EQ(TextOf(frame), "a\r\nb\rc / 2");
}
