// Barcodes and pictures of linked items as users edit them (a barcode made in a linked barcode's
// place, as the barcode dialog makes it; a picture placed into a linked frame), written back into
// a TSV file base through the connector: only edited values, only over the value the page was
// merged from, in the form the field holds; the refresh keeps such an edit until its value
// changes in the record. What the base holds afterwards and what the user is told.
#include "QuillmarkFixture.h"
#include "WriteBackEdits.h"

#include "CmdUtils.h"
#include "DorvelLayoutHandlers.h"
#include "DorvelTextHandlers.h"
#include "ErrorUtils.h"
#include "IHierarchy.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLFacade.h"
#include "IKXSQLMergedValue.h"
#include "IKXSQLPrefs.h"
#include "IKxBarsRemote.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLGraphicsWriteBack.h"
#include "KXSQLIdleTask.h"
#include "KXSQLImageItem.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextMerge.h"
#include "SmallDisk.h"
#include "ui/Responders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace kxsql::test;

namespace
{

const char* const kEan13 = kEan13Options;
const char* const kTable =
    "Code\tPicture\tEAN\r\nA1\tAB123\t4006381330145\r\nB2\tAB123\t400638133393\r\n";

class KXSQLGraphicsWriteBackTest : public QuillmarkTest
{
protected:
    UIDRef document = NewDocument();
    InterfacePtr<IDocument> doc{document, UseDefaultIID()};
    std::string base;
    std::string settings;

    void SetUp() override
    {
        QuillmarkTest::SetUp();
        fs::create_directories(folder.Path("base"));
        base = folder.Text("base/items.txt");
        folder.Write("base/items.txt", kTable);
        fs::create_directories(folder.Path("images"));
        const char* source = std::getenv("KX_SOURCE_DIR");
        const fs::path sample =
            fs::path(source != nullptr ? source : ".") / "host/tests/document/images/rgb-40x30.png";
        for (const char* name : {"AB123.png", "CD456.png", "XY999.png"})
            fs::copy_file(sample, folder.Path(std::string("images/") + name));
        fs::create_directories(folder.Path("other"));
        fs::copy_file(sample, folder.Path("other/EF789.png"));
        settings = Settings(folder.Text("images") + "/");
    }
    void TearDown() override
    {
        DeleteArray();
        fs::permissions(base, fs::perms::owner_all, fs::perm_options::add);
    }

    std::string Settings(const std::string& images) const
    {
        SettingsValues s;
        s[7] = "Code";
        s[8] = "png";
        s[9] = images;
        s[10] = "File";
        s[12] = base;
        return s.Text();
    }
    std::string Table() const { return ReadFile(base); }
    void Record(const char* key, WideString& header, WideString& record) const
    {
        GetSpecificRecordWithDBInfo(record, header, key, "Quillmark", settings.c_str(),
                                    WideString());
        DeleteArray();
    }

    // An image frame linked to the record of key and merged from it, as a build leaves it.
    UIDRef MergedFrame(const char* key, const char* carried = "[Picture]")
    {
        const UIDRef frame = NewFrame(document, PMRect(100, 100, 200, 150));
        SetKXSQLData(frame, carried, key, settings.c_str(), "", "", "");
        WideString header, record;
        Record(key, header, record);
        UpdateImageItem(frame, header, record, frame.GetDataBase(), doc.get(), key,
                        settings.c_str(), false, "Quillmark", false, "");
        EXPECT_EQ(Shown(frame), folder.Text("images/AB123.png"));
        return frame;
    }
    // The user places a picture into the frame.
    void Place(const UIDRef& frame, const std::string& file)
    {
        UIDRef graphic;
        ImportIntoPageItemInFrame(doc.get(), frame, graphic, folder.Text(file).c_str());
        ASSERT_NE(graphic.GetDataBase(), nullptr);
    }
    static std::string Shown(const UIDRef& frame)
    {
        PMString path;
        GetFirstImageName(frame, path);
        return path.GetUTF8String();
    }

    static InterfacePtr<IKxBarsRemote> Engine() { return BarcodeEngine(); }
    // A barcode linked to the record of key and merged from it (drawn anew from the design's
    // sample digits), as a build leaves it.
    UIDRef MergedBarcode(const char* key)
    {
        UIDRef sample, where = SpreadLayer(document);
        Engine()->CreateBarCode(kEan13, "123456789012", 100, 300, 300, 360, sample, where, 1, "");
        SetKXSQLData(sample, "[EAN]", key, settings.c_str(), "", "", "");
        WideString header, record;
        Record(key, header, record);
        UIDRef merged(nullptr, kInvalidUID);
        UpdateBarItem(merged, sample, where, header, record, document.GetDataBase(), doc.get(), key,
                      settings.c_str(), false, false, "", "");
        EXPECT_NE(merged.GetDataBase(), nullptr);
        return merged;
    }
    // The user makes a barcode of digits in the barcode's place, as the barcode dialog replaces
    // a selected barcode: the old one's link goes with it.
    UIDRef Replace(const UIDRef& barcode, const std::string& digits,
                   const char* options = kEan13Options)
    {
        return ReplaceAsTheDialogDoes(barcode, SpreadLayer(document), digits,
                                      PMRect(100, 300, 300, 360), options);
    }
    static std::string Digits(const UIDRef& barcode)
    {
        PMString data;
        Engine()->GetPersistBarVarData(barcode, data);
        return myGetLine(data, ';', 10).GetUTF8String();
    }

    // The palette's write-back of the whole document; whether it left no failure.
    bool WriteBack()
    {
        kx::ClearRecordedAlerts();
        Remote()->ExportTextAllFrames(doc.get());
        const bool allWritten = ErrorUtils::PMGetGlobalErrorCode() == kSuccess;
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return allWritten;
    }
    std::string FileName() const { return "the file base \"" + base + "\""; }
};

TEST_F(KXSQLGraphicsWriteBackTest, OnlyAnEditedValueIsWrittenAndOnlyIntoItsOwnField)
{
    const UIDRef frame = MergedFrame("A1");
    MergedBarcode("B2");
    const auto untouched = fs::last_write_time(base);
    EXPECT_TRUE(WriteBack());
    EXPECT_EQ(Table(), kTable);
    EXPECT_EQ(fs::last_write_time(base), untouched);
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"No linked value was edited: nothing was written back."});

    Place(frame, "images/CD456.png");
    EXPECT_TRUE(WriteBack());
    EXPECT_EQ(Table(),
              "Code\tPicture\tEAN\r\nA1\tCD456\t4006381330145\r\nB2\tAB123\t400638133393\r\n");
    EXPECT_EQ(Alerts(), std::vector<std::string>{"1 edit was written back to " + FileName() + "."});

    // Written, it is no edit any more.
    EXPECT_TRUE(WriteBack());
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"No linked value was edited: nothing was written back."});
}

// A text value that a version before showed with its inline codes as text (its Show Tags pressed
// once) is no edit, nor is the field text shown in its place: neither is written.
TEST_F(KXSQLGraphicsWriteBackTest, AValueShownWithItsCodesAsTextOrItsFieldIsNoEdit)
{
    const std::string table = "Code\tPicture\tEAN\r\nA1\tAB<b>123</b>\t4006381330145\r\n";
    folder.Write("base/items.txt", table);
    const UIDRef frame =
        NewFrame(document, PMRect(100, 100, 300, 150), IPathUtils::kTextFrame, 0, "[Picture]");
    SetKXSQLData(frame, "[Picture]", "A1", settings.c_str(), "", "", "");
    WideString header, record;
    Record("A1", header, record);
    InterfacePtr<ITextModel> story(Story(frame));
    handleTextToModel(story, header, record, "A1", settings.c_str(), doc.get());
    RangeData value;
    InterfacePtr<IKXSQLDataTagTextAttr> tag(
        Utils<IKXSQLFacade>()->QueryKXSQLDataTag(story, 0, value));
    ASSERT_NE(tag, nullptr);
    // The display stands switched back to values for the write-back's look at the document.
    InterfacePtr<IKXSQLPrefs>(doc->GetDocWorkSpace(), UseDefaultIID())->SetTagDisplayed(1);
    for (const std::u16string shown : {u"AB<b>123</b>", u"[Picture]"})
    {
        SCOPED_TRACE(PMString(shown).GetUTF8String());
        RangeData now;
        InterfacePtr<IKXSQLDataTagTextAttr> held(
            Utils<IKXSQLFacade>()->QueryKXSQLDataTag(story, 0, now));
        ASSERT_EQ(KXSQLFacadeUtils::ReplaceText(story, 0, now.Length(), WideString(shown)),
                  kSuccess);
        ASSERT_EQ(
            KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, 0, uint32(shown.size()), tag),
            kSuccess);
        EXPECT_TRUE(WriteBack());
        EXPECT_EQ(Table(), table);
        EXPECT_EQ(Alerts(), std::vector<std::string>{
                                "No linked value was edited: nothing was written back."});
    }
}

// A document without a linked item has nothing to write, and says so as one whose items were
// not edited does.
TEST_F(KXSQLGraphicsWriteBackTest, ADocumentWithoutLinkedItemsSaysThereWasNothingToWrite)
{
    EXPECT_TRUE(WriteBack());
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"No linked value was edited: nothing was written back."});
}

// Another user changed the records after the catalogue was built: the catalogue, written back
// without an edit, leaves their values; an edit over one of them is named and not written.
TEST_F(KXSQLGraphicsWriteBackTest, AStaleDocumentWritesNothingOverNewerValues)
{
    const UIDRef frame = MergedFrame("A1");
    const UIDRef barcode = MergedBarcode("B2");
    const std::string newer =
        "Code\tPicture\tEAN\r\nA1\tXY999\t4006381330145\r\nB2\tAB123\t9780201379624\r\n";
    folder.Write("base/items.txt", newer);
    EXPECT_TRUE(WriteBack());
    EXPECT_EQ(Table(), newer);
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"No linked value was edited: nothing was written back."});

    Place(frame, "images/CD456.png");
    const UIDRef edited = Replace(barcode, "400638133393"); // B2's digits retyped: no edit
    EXPECT_FALSE(WriteBack());
    EXPECT_EQ(Table(), newer);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(
        Alerts()[0],
        "No edit was written back; 1 edit was not written back:\rpage 1, record \"A1\", field "
        "\"Picture\": the base holds \"XY999\", changed by someone else since the page showed "
        "its value: the edit was not written; the next refresh shows that value, and the edit made "
        "again over it is written back");
    EXPECT_EQ(Shown(frame), folder.Text("images/CD456.png"));
    EXPECT_EQ(Digits(edited), "400638133393");
}

// The field's own form: twelve EAN-13 digits retyped make no edit; an edit of a field of 13
// digits is written with its check digit (also where the stored check digit was wrong), one of 12
// digits as typed; an EAN-8 made in place of an EAN-13 of a field of 13 digits is named, not
// written.
TEST_F(KXSQLGraphicsWriteBackTest, ABarcodeIsWrittenInTheFormItsFieldHeld)
{
    const std::string wrongCheck =
        "Code\tPicture\tEAN\r\nA1\tAB123\t4006381330146\r\nB2\tAB123\t400638133393\r\n";
    struct Case
    {
        const char* key;
        const char* typed;
        std::string before, after; // the table
        const char* options = kEan13Options;
    };
    const Case cases[] = {
        {"A1", "400638133014", kTable, kTable},
        {"A1", "978020137962", kTable,
         "Code\tPicture\tEAN\r\nA1\tAB123\t9780201379624\r\nB2\tAB123\t400638133393\r\n"},
        {"B2", "978020137962", kTable,
         "Code\tPicture\tEAN\r\nA1\tAB123\t4006381330145\r\nB2\tAB123\t978020137962\r\n"},
        {"A1", "978020137962", wrongCheck,
         "Code\tPicture\tEAN\r\nA1\tAB123\t9780201379624\r\nB2\tAB123\t400638133393\r\n"},
        {"A1", "9638507", kTable, kTable, kEan8Options},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        folder.Write("base/items.txt", c.before);
        Replace(MergedBarcode(c.key), c.typed, c.options);
        const bool ean8 = c.options == kEan8Options;
        EXPECT_EQ(WriteBack(), !ean8);
        EXPECT_EQ(Table(), c.after);
        const bool written = c.after != c.before;
        EXPECT_EQ(Alerts(),
                  std::vector<std::string>{
                      ean8 ? "No edit was written back; 1 edit was not written back:\rpage 1, "
                             "record \"A1\", field \"EAN\": the barcode made is of the symbol "
                             "\"EAN-8\" (8 digits), shorter than the 13 of the field's value "
                             "\"4006381330145\"; the edit stays on the page"
                      : written ? "1 edit was written back to " + FileName() + "."
                                : "No linked value was edited: nothing was written back."});
    }
}

// Edits that cannot be written are each named with the page, the record and the field; the
// others are written; the palette's action answers false.
TEST_F(KXSQLGraphicsWriteBackTest, EditsThatCannotBeWrittenAreNamedAndCounted)
{
    folder.Write("base/items.txt", "Code\tPicture\tEAN\r\nA1\tAB123\t4006381330145\r\nB2\tAB123\t"
                                   "400638133393\r\nC3\tAB123\t400638133393\r\n");
    const UIDRef gone = MergedFrame("A1");
    const UIDRef outside = MergedFrame("B2");
    const UIDRef kept = MergedFrame("C3");
    Place(gone, "images/CD456.png");
    Place(outside, "other/EF789.png");
    Place(kept, "images/XY999.png");
    folder.Write("base/items.txt", "Code\tPicture\tEAN\r\nB2\tAB123\t400638133393\r\nC3\tAB123\t"
                                   "400638133393\r\n");
    EXPECT_FALSE(WriteBack());
    EXPECT_EQ(Table(),
              "Code\tPicture\tEAN\r\nB2\tAB123\t400638133393\r\nC3\tXY999\t400638133393\r\n");
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0],
              "1 edit was written back to " + FileName() +
                  "; 2 edits were not written back:\rpage 1, record \"A1\", field \"Picture\": the "
                  "record is no longer in the base\rpage 1, record \"B2\", field \"Picture\": the "
                  "picture \"" +
                  folder.Text("other/EF789.png") + "\" is not in the image folder \"" +
                  folder.Text("images") + "/\", so no record value can name it");

    // A field renamed in the base: named as well.
    folder.Write("base/items.txt", "Code\tImage\tEAN\r\nB2\tAB123\t400638133393\r\n");
    Place(outside, "images/CD456.png");
    EXPECT_FALSE(WriteBack());
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find("page 1, record \"B2\", field \"Picture\": the base has no field "
                               "\"Picture\" any more"),
              std::string::npos)
        << Alerts()[0];
    EXPECT_EQ(Table(), "Code\tImage\tEAN\r\nB2\tAB123\t400638133393\r\n");
}

// A file base that takes no write (a read-only file; a folder that cannot take the new file) is
// told once, in the report: the count of the edits not written, the file and its refusal, the
// file named once; the file stays as it was.
TEST_F(KXSQLGraphicsWriteBackTest, AFileBaseThatRefusesWritesIsToldOnce)
{
    const UIDRef first = MergedFrame("A1");
    const UIDRef second = MergedFrame("B2");
    Place(first, "images/CD456.png");
    Place(second, "images/XY999.png");
    fs::permissions(base, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(WriteBack());
    EXPECT_EQ(Table(), kTable);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"No edit was written back; 2 edits were not "
                                                  "written back:\r2 edits were not written back "
                                                  "to " +
                                                  FileName() + ": the file is read-only"}));
}

// Another update holds the file base's lock and the person cancels the wait: the edit is named
// as one whose wait was cancelled, not as a lock held longer than a write waits.
TEST_F(KXSQLGraphicsWriteBackTest, ACancelledLockWaitIsNamedAsCancelled)
{
    const UIDRef frame = MergedFrame("A1");
    Place(frame, "images/CD456.png");
    const int held =
        ::open(folder.Text("base/.items.txt.kxlock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const kx::ScopedProgressResponder cancel(
        [](const kx::ProgressRecord& p) { return p.title.starts_with("Waiting for the file base "); });
    EXPECT_FALSE(WriteBack());
    ::close(held);
    EXPECT_EQ(Table(), kTable);
    const std::vector<std::string> alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u) << testing::PrintToString(alerts);
    EXPECT_NE(alerts[0].find("record \"A1\", field \"Picture\": the wait for another pagehost's "
                             "lock on the file base was cancelled (The file base " +
                             base +
                             " was not updated: another update held it locked; the wait "
                             "for the lock was cancelled)"),
              std::string::npos)
        << alerts[0];
    EXPECT_EQ(alerts[0].find("longer than a write waits"), std::string::npos) << alerts[0];
}

TEST_F(KXSQLGraphicsWriteBackTest, AFolderThatCannotTakeTheFileIsToldOnce)
{
    // Root writes into any folder: for it the folder is a full disk of its own.
    if (::geteuid() == 0)
    {
        if (const std::string why = kx::test::EnterPrivateMountNamespace(); !why.empty())
            GTEST_SKIP() << why;
        if (const std::string why = kx::test::MountSmallDisk(folder.Text("base"), "64k");
            !why.empty())
            GTEST_SKIP() << why;
        folder.Write("base/items.txt", kTable);
        std::ofstream(folder.Path("base/filler"), std::ios::binary)
            << std::string(64 * 1024, 'x'); // as much as it takes
    }
    const UIDRef first = MergedFrame("A1");
    const UIDRef second = MergedFrame("B2");
    Place(first, "images/CD456.png");
    Place(second, "images/XY999.png");
    if (::geteuid() != 0)
        fs::permissions(folder.Path("base"), fs::perms::owner_read | fs::perms::owner_exec);
    const bool allWritten = WriteBack();
    fs::permissions(folder.Path("base"), fs::perms::owner_all, fs::perm_options::add);
    const std::string table = Table();
    if (::geteuid() == 0)
        kx::test::UnmountSmallDisk(folder.Text("base"));
    EXPECT_FALSE(allWritten);
    EXPECT_EQ(table, kTable);
    const std::vector<std::string> alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u) << testing::PrintToString(alerts);
    EXPECT_TRUE(alerts[0].starts_with("No edit was written back; 2 edits were not written back:\r2 "
                                      "edits were not written back to " +
                                      FileName() + ": it could not be saved"))
        << alerts[0];
}

// The refresh keeps a barcode made in a linked one's place and a picture placed into a linked
// frame while their values stay in the record, as it keeps typed text; a changed value replaces
// the edit.
TEST_F(KXSQLGraphicsWriteBackTest, TheRefreshKeepsAnEditUntilItsValueChangesInTheRecord)
{
    const UIDRef frame = MergedFrame("A1");
    const UIDRef barcode = Replace(MergedBarcode("B2"), "978020137962");
    Place(frame, "images/CD456.png");
    RefreshOpenDocuments();
    EXPECT_EQ(Shown(frame), folder.Text("images/CD456.png"));
    UIDList items(document.GetDataBase());
    GetUpdatePageItemList(document.GetDataBase(), items);
    ASSERT_EQ(items.Length(), 2);
    EXPECT_EQ(Digits(items.GetRef(1)), "978020137962");

    // The record's other values change: the edits stay.
    folder.Write("base/items.txt",
                 "Code\tPicture\tEAN\tNote\r\nA1\tAB123\t4006381330145\tnew\r\nB2\t"
                 "AB123\t400638133393\tnew\r\n");
    RefreshOpenDocuments();
    EXPECT_EQ(Shown(frame), folder.Text("images/CD456.png"));
    EXPECT_EQ(Digits(items.GetRef(1)), "978020137962");

    // Their own values change: the record's values replace the edits.
    folder.Write("base/items.txt", "Code\tPicture\tEAN\r\nA1\tXY999\t4006381330145\r\nB2\tAB123\t"
                                   "4006381330497\r\n");
    RefreshOpenDocuments();
    EXPECT_EQ(Shown(frame), folder.Text("images/XY999.png"));
    items.Clear();
    GetUpdatePageItemList(document.GetDataBase(), items);
    ASSERT_EQ(items.Length(), 2);
    EXPECT_EQ(Digits(items.GetRef(1)), "4006381330497");
    (void)barcode;
}

// A text frame whose story anchors a linked picture frame and a linked barcode, each edited by
// the user and written back: the frame's merge digest reads the values written, and the
// write-back leaves it as a merge of the record now holding them leaves it, so the refresh after
// the write-back makes no undo step and leaves the saved document unmodified. A later change of
// a written value in the base is merged again.
TEST_F(KXSQLGraphicsWriteBackTest, AStoryAnchoringWrittenEditsIsCurrentForTheRefresh)
{
    const UIDRef text = NewFrame(document, PMRect(0, 0, 400, 300), IPathUtils::kTextFrame);
    InterfacePtr<ITextModel> story = Story(text);
    Insert(story, 0, u"Item: ");
    SetKXSQLData(text, "kKXSQLDefaultStringKey", "A1", settings.c_str(), "", "", "");
    const auto anchor = [&](const UIDRef& item, TextIndex at)
    {
        InterfacePtr<ICommand> take(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        take->SetItemList(UIDList(item));
        ASSERT_EQ(CmdUtils::ProcessCommand(take), kSuccess);
        Anchor(story, at, item);
    };
    anchor(MergedFrame("A1"), 5);
    anchor(MergedBarcode("A1"), 6);
    RefreshOpenDocuments();
    const auto anchored = [&] { return ItemsAnchoredIn(story); };
    ASSERT_EQ(anchored().size(), 2u);
    UIDRef frame = anchored()[0], barcode = anchored()[1];
    if (IsBarCode(frame))
        std::swap(frame, barcode);
    Place(frame, "images/CD456.png");
    // The barcode dialog's barcode, anchored where the old one was.
    const UIDRef made = Replace(barcode, "978020137962");
    anchor(made, 6);
    RefreshOpenDocuments();
    ASSERT_TRUE(WriteBack()) << testing::PrintToString(Alerts());
    EXPECT_EQ(Table(), "Code\tPicture\tEAN\r\nA1\tCD456\t9780201379624\r\nB2\tAB123\t"
                       "400638133393\r\n");
    const int32 steps = CmdUtils::UndoStepCount(doc.get());
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(folder.Path("written.pgdoc"))),
              kSuccess);
    RefreshOpenDocuments();
    RefreshOpenDocuments();
    EXPECT_EQ(CmdUtils::UndoStepCount(doc.get()), steps);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Shown(frame), folder.Text("images/CD456.png"));

    folder.Write("base/items.txt", "Code\tPicture\tEAN\r\nA1\tXY999\t9780201379624\r\nB2\t"
                                   "AB123\t400638133393\r\n");
    RefreshOpenDocuments();
    EXPECT_EQ(Shown(anchored()[IsBarCode(anchored()[0]) ? 1 : 0]), folder.Text("images/XY999.png"));
}

// A cancel (a person's, or the script's limit) ends the pass after the item in hand; what was
// written is counted, and each edit it did not reach is counted and named.
TEST_F(KXSQLGraphicsWriteBackTest, AStoppedPassCountsWhatItWroteAndWhatItDidNotReach)
{
    const UIDRef first = MergedFrame("A1");
    const UIDRef second = MergedFrame("B2");
    Place(first, "images/CD456.png");
    Place(second, "images/XY999.png");
    kx::ScopedProgressResponder cancel([](const kx::ProgressRecord& progress)
                                       { return progress.position >= 1; });
    UIDList items(first);
    items.Append(second.GetUID());
    kx::ClearRecordedAlerts();
    Remote()->RemoteUpdateBaseFromList(doc.get(), items);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Table(),
              "Code\tPicture\tEAN\r\nA1\tCD456\t4006381330145\r\nB2\tAB123\t400638133393\r\n");
    EXPECT_EQ(Alerts(), std::vector<std::string>{
                            "The write-back was stopped after 1 of 2 items; the items after them "
                            "were not written back: 1 edit was not reached.\r1 edit was written "
                            "back to " +
                            FileName() +
                            "; 1 edit was not written back:\rpage 1, record \"B2\", field "
                            "\"Picture\": not reached: the write-back was stopped before its "
                            "item"});
}

} // namespace
