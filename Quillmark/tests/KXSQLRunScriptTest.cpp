// The whole refresh as a user's script drives it: `pagehost run` of a script that links page
// items to a file base through their 'SQda' property and lets the idle task refresh them.
#include "PagehostRun.h"
#include "QuillmarkFixture.h"

#include "IKxBarsRemote.h"
#include "KXSQLImageItem.h"
#include "DorvelTextHandlers.h"
#include "ITextStrand.h"
#include "KXSQLSharedUtils.h"

#include <sstream>

using namespace kxsql::test;

namespace
{

// Two tests check the refresh of page items from a tab-separated file base. The fixture supplies a
// document, sample images, an item script that reports its runs, and the settings string for the
// links; its helpers make items, link them and read back what they show. The first test saves a
// design, lets scripts in a pagehost process link and refresh it, then compares the saved files,
// output and alerts. The second runs the refresh in its own process, with a story locked between
// two passes. Both follow one order: write records, refresh, change records, refresh again.
const char* const kEan13 = "EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;";
// TABs part the columns and a CR ends the line, so a record below gives its values in this order.
// EAN values have twelve digits; the thirteenth of an EAN-13 is its check digit.
const char* const kHeader = "Code\tName\tImage\tEAN\r";

// A JavaScript string literal holding the text.
std::string JSString(const std::string& text)
{
    std::ostringstream literal;
    literal << '\'';
    for (unsigned char c : text)
    {
        if (c == '\\' || c == '\'')
            literal << '\\' << c;
        else if (c < 0x20)
            literal << "\\u00" << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
        else
            literal << c;
    }
    literal << '\'';
    return literal.str();
}

class KXSQLRunScriptTest : public QuillmarkTest
{
protected:
    UIDRef document = NewDocument();
    IDataBase* db = document.GetDataBase();
    std::string settings;

    void SetUp() override
    {
        QuillmarkTest::SetUp();
        const char* source = std::getenv("KX_SOURCE_DIR");
        const fs::path samples = fs::path(source != nullptr ? source : ".") / "host/tests/document/images";
        fs::create_directories(folder.Path("images"));
        // The copies are named after values of the Image column, so that "A1" leads to
        // images/A1.png once the settings add the folder and the extension.
        fs::copy_file(samples / "rgb-40x30.png", folder.Path("images/A1.png"));
        fs::copy_file(samples / "photo-300x150-144dpi.png", folder.Path("images/C3.png"));
        fs::copy_file(samples / "text.png", folder.Path("images/B2.png"));
        // An item script in a folder the user's settings trust: it reports each run.
        TrustScriptsFolder();
        folder.Write("scripts/report.jsx",
                     "alert('item script: ' + app.scriptArgs.get('scriptArguments'));");
        // The numbers are positions in the settings string. "Code" must match the key column of
        // kHeader, and the folders need their closing slash, which folder.Text() leaves out.
        SettingsValues s;
        s[7] = "Code";
        s[8] = "png";
        s[9] = folder.Text("images") + "/";
        s[10] = "File";
        s[12] = folder.Text("items.txt");
        s[18] = folder.Text("scripts") + "/";
        settings = s.Text();
    }

    static InterfacePtr<IKxBarsRemote> Engine()
    {
        return InterfacePtr<IKxBarsRemote>(
            static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    }
    UIDRef Barcode(const char* digits, const PMRect& at)
    {
        UIDRef made, where = SpreadLayer(document);
        Engine()->CreateBarCode(kEan13, digits, at.Left(), at.Top(), at.Right(), at.Bottom(), made, where, 1, "");
        return made;
    }
    UIDRef Unplaced(const UIDRef& item)
    {
        // The item leaves the spread but is not deleted, so that Anchor() can put it into a story
        // afterwards.
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        remove->SetItemList(UIDList(item));
        EXPECT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
        return item;
    }
    // The raw data string that links the item to the record, in a script's words; the item
    // itself stays unlinked.
    static std::string LinkFor(const UIDRef& item, const char* carried, const char* key,
                               const std::string& settings, const std::string& objectSettings = "")
    {
        // The data is written to the item just long enough to read its raw form, then replaced by
        // the default string. A copy saved afterwards therefore holds an unlinked item, and a
        // refresh of it can come only from the link the script sets.
        SetKXSQLData(item, carried, key, settings.c_str(), objectSettings.c_str(), "", "");
        const std::string raw = RawData(item);
        InterfacePtr<IKXSQLData>(item, UseDefaultIID())->Set(PMString("kKXSQLDefaultStringKey"));
        return raw;
    }
    static std::string Digits(const UIDRef& barcode)
    {
        PMString data;
        Engine()->GetPersistBarVarData(barcode, data);
        // kEan13 fills the first nine fields, each closed by a semicolon, so the digits are the
        // tenth, counted from 1.
        return myGetLine(data, ';', 10).GetUTF8String();
    }
    static std::string Linked(const UIDRef& frame)
    {
        PMString path;
        GetFirstImageName(frame, path);
        return path.GetUTF8String();
    }
    static std::string Text(const UIDRef& frame)
    {
        WideString text;
        InterfacePtr<ITextModel> story = Story(frame);
        // The last character of a story is its closing carriage return, which is left out here.
        story->CopyRange(0, story->TotalLength() - 1, text);
        return text.GetUTF8String();
    }
    // The page item anchored at `at` in the frame's story.
    static UIDRef AnchoredAt(const UIDRef& frame, TextIndex at)
    {
        InterfacePtr<ITextModel> story = Story(frame);
        InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
            story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        // The story owns an inline object at that index, and the page item is its first child. If
        // there is none, the result is an invalid UIDRef, which fails a comparison with a real
        // item.
        InterfacePtr<IHierarchy> anchor(frame.GetDataBase(), owned->GetOwnedUID(at, kInlineBoss), UseDefaultIID());
        return anchor != nullptr && anchor->GetChildCount() > 0
                   ? UIDRef(frame.GetDataBase(), anchor->GetChildUID(0))
                   : UIDRef(nullptr, kInvalidUID);
    }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(KXSQLRunScriptTest, TheIdleRefreshSwapsWhatChangedAndLeavesTheRestByteForByte)
{
    folder.Write("items.txt", std::string(kHeader) + "A1\tPen\tA1\t400638133393\rB2\tInk\tB2\t978020137962\r");
    // A picture, a barcode, a text frame with an anchored barcode and picture, all for A1; a
    // text frame for B2.
    const UIDRef picture = NewFrame(document, PMRect(36, 36, 136, 136));
    const UIDRef barcode = Barcode("400638133393", PMRect(200, 36, 320, 96));
    // "[Name] " takes indexes 0 to 6, so the barcode goes in at 7, before "ab", and the picture
    // right after it at 8.
    const UIDRef text = NewFrame(document, PMRect(36, 200, 436, 400), IPathUtils::kTextFrame, 0, "[Name] ab");
    const UIDRef inlineBarcode = Unplaced(Barcode("400638133393", PMRect(0, 0, 120, 60)));
    const UIDRef inlinePicture = Unplaced(NewFrame(document, PMRect(0, 0, 50, 40)));
    // The anchored items name a field but no key or settings: they are expected to follow the
    // record of the frame that holds them. They also carry no item script, so they add no alerts.
    SetKXSQLData(inlineBarcode, "[EAN]", "", "", "", "", "");
    SetKXSQLData(inlinePicture, "[Image]", "", "", "", "", "");
    Anchor(Story(text).get(), 7, inlineBarcode);
    Anchor(Story(text).get(), 8, inlinePicture);
    // This link has no item script either, so the alerts counted below come from the three items
    // linked to A1.
    const UIDRef other = NewFrame(document, PMRect(36, 450, 436, 500), IPathUtils::kTextFrame, 0, "[Name]");
    std::string script = "var doc = app.open(arguments[0]);\nvar links = {};\n";
    const std::string reportScript = "100;100;0;0;100;100;;;;;;;[Name];report.jsx;;;;;;;;;;;;;;;";
    // The script's table is keyed by UID. The saved copy keeps the UIDs, so the script finds the
    // same items by their id; the anchored ones have no entry and are passed over.
    for (const auto& [item, link] :
         {std::pair{picture, LinkFor(picture, "[Image]", "A1", settings, reportScript)},
          std::pair{barcode, LinkFor(barcode, "[EAN]", "A1", settings, reportScript)},
          std::pair{text, LinkFor(text, "kKXSQLDefaultStringKey", "A1", settings, reportScript)},
          std::pair{other, LinkFor(other, "kKXSQLDefaultStringKey", "B2", settings)}})
        script += "links[" + std::to_string(item.GetUID().Get()) + "] = " + JSString(link) + ";\n";
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveACopy(document, IDFile(folder.Path("design.pgdoc"))), kSuccess);
    // The alert 'second pass' divides the error output into the two passes. Because the document
    // is saved just before that pass, doc.modified then tells whether the pass itself changed
    // anything.
    folder.Write("link.jsx", script +
        "var items = doc.allPageItems;\n"
        "for (var i = 0; i < items.length; i++)\n"
        "    if (links[items[i].id] !== undefined) items[i].kxsqlData = links[items[i].id];\n"
        "app.runIdleTasks();\n"
        "doc.save(arguments[1]);\n"
        "alert('second pass');\n"
        "app.runIdleTasks(5000);\n"
        "$.writeln('changed by the second pass: ' + doc.modified);\n"
        "doc.save(arguments[2]);\n");
    // No link is set here: this run depends on the links stored in linked.pgdoc.
    folder.Write("refresh.jsx",
        "var doc = app.open(arguments[0]);\n"
        "app.runIdleTasks();\n"
        "$.writeln('changed: ' + doc.modified);\n"
        "doc.save(arguments[1]);\n"
        "alert('second pass');\n"
        "app.runIdleTasks(5000);\n"
        "$.writeln('changed by the second pass: ' + doc.modified);\n"
        "doc.save(arguments[2]);\n");

    // Linked and refreshed: the record is merged, placed and drawn; a second pass changes nothing.
    CommandResult run = RunPagehostScript(folder, "link.jsx",
        ShellQuote(folder.Text("design.pgdoc")) + " " + ShellQuote(folder.Text("linked.pgdoc")) + " " +
        ShellQuote(folder.Text("again.pgdoc")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "changed by the second pass: false\n");
    // The picture and the text changed; the barcode showed the record's digits already.
    EXPECT_EQ(Count(run.err, "alert: item script: Pen\n"), 2u) << run.err;
    EXPECT_EQ(run.err.substr(run.err.find("second pass")).find("item script"), std::string::npos) << run.err;
    // Equal bytes show more than the modified flag: saving the untouched document again must give
    // the same file.
    EXPECT_EQ(folder.Read("again.pgdoc"), folder.Read("linked.pgdoc"));
    {
        UIDRef linked;
        ASSERT_EQ(Utils<IDocumentCommands>()->Open(&linked, IDFile(folder.Path("linked.pgdoc"))), kSuccess);
        IDataBase* ldb = linked.GetDataBase();
        EXPECT_EQ(Linked(UIDRef(ldb, picture.GetUID())), folder.Text("images") + "/A1.png");
        EXPECT_EQ(Digits(UIDRef(ldb, barcode.GetUID())), "400638133393");
        EXPECT_EQ(Text(UIDRef(ldb, text.GetUID())), "Pen \uFFFC\uFFFCab");
        // "Pen " takes indexes 0 to 3, so the barcode is at 4 and the picture at 5.
        EXPECT_EQ(Linked(AnchoredAt(UIDRef(ldb, text.GetUID()), 5)), folder.Text("images") + "/A1.png");
        EXPECT_EQ(Text(UIDRef(ldb, other.GetUID())), "Ink");
        Utils<IDocumentCommands>()->Close(linked);
    }

    // A1 changes name, image and digits; B2 stays.
    folder.Write("items.txt", std::string(kHeader) + "A1\tPencil\tC3\t978020137962\rB2\tInk\tB2\t978020137962\r");
    run = RunPagehostScript(folder, "refresh.jsx",
        ShellQuote(folder.Text("linked.pgdoc")) + " " + ShellQuote(folder.Text("changed.pgdoc")) + " " +
        ShellQuote(folder.Text("unchanged.pgdoc")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Read("unchanged.pgdoc"), folder.Read("changed.pgdoc"));
    EXPECT_NE(folder.Read("changed.pgdoc"), folder.Read("linked.pgdoc"));
    EXPECT_EQ(run.out, "changed: true\nchanged by the second pass: false\n");
    EXPECT_EQ(Count(run.err, "alert: item script: Pencil\n"), 3u) << run.err; // picture, barcode, text
    EXPECT_EQ(run.err.substr(run.err.find("second pass")).find("item script"), std::string::npos) << run.err;
    UIDRef changed;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&changed, IDFile(folder.Path("changed.pgdoc"))), kSuccess);
    IDataBase* cdb = changed.GetDataBase();
    EXPECT_EQ(Linked(UIDRef(cdb, picture.GetUID())), folder.Text("images") + "/C3.png");
    // A changed barcode is replaced by a new item, so its old UID is gone and the new one has to
    // be searched for by its link.
    EXPECT_EQ(cdb->GetClass(barcode.GetUID()), kInvalidClass); // rebuilt
    UIDList items(cdb);
    GetPageItemList(cdb, items);
    int32 barcodes = 0;
    for (int32 i = 0; i < items.Length(); ++i)
        if (IsBarCode(items.GetRef(i)) && RawData(items.GetRef(i)).find("A1") != std::string::npos)
        {
            ++barcodes;
            EXPECT_EQ(Digits(items.GetRef(i)), "978020137962");
        }
    // The count catches a leftover or doubled barcode, and also an empty search, which would pass
    // the loop without checking any digits.
    EXPECT_EQ(barcodes, 1);
    const UIDRef changedText(cdb, text.GetUID());
    EXPECT_EQ(Text(changedText), "Pencil \uFFFC\uFFFCab");
    // With "Pencil " the anchors move to 7 and 8.
    EXPECT_EQ(Digits(AnchoredAt(changedText, 7)), "978020137962");
    EXPECT_EQ(Linked(AnchoredAt(changedText, 8)), folder.Text("images") + "/C3.png");
    EXPECT_EQ(Text(UIDRef(cdb, other.GetUID())), "Ink");
    Utils<IDocumentCommands>()->Close(changed);
}

// The refresh pass in the host: a barcode anchored in a story that is locked against insertion
// cannot be replaced; it stays, the user is told once, and the items after it are refreshed.
TEST_F(KXSQLRunScriptTest, TheRefreshGoesOnPastAnAnchoredBarcodeThatCannotBeReplaced)
{
    folder.Write("items.txt", std::string(kHeader) + "A1\tPen\tA1\t400638133393\r");
    const UIDRef locked = NewFrame(document, PMRect(36, 200, 436, 400), IPathUtils::kTextFrame, 0, "Pen ");
    const UIDRef inlineBarcode = Unplaced(Barcode("400638133393", PMRect(0, 0, 120, 60)));
    SetKXSQLData(inlineBarcode, "[EAN]", "", "", "", "", "");
    Anchor(Story(locked).get(), 4, inlineBarcode);
    SetKXSQLData(locked, "kKXSQLDefaultStringKey", "A1", settings.c_str(), "", "", "");
    const UIDRef picture = NewFrame(document, PMRect(36, 36, 136, 136));
    SetKXSQLData(picture, "[Image]", "A1", settings.c_str(), "", "", "");
    const UIDRef text = NewFrame(document, PMRect(36, 450, 436, 500), IPathUtils::kTextFrame, 0, "[Name]");
    SetKXSQLData(text, "kKXSQLDefaultStringKey", "A1", settings.c_str(), "", "", "");
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    // The locked frame stands first in the list, so the picture and the text are reached after the
    // replacement has failed.
    UIDList items(locked);
    items.Append(picture.GetUID());
    items.Append(text.GetUID());
    Remote()->RemoteUpdateItemsInList(doc, items, false, PMString(), "Quillmark");
    // The first pass has to work before the lock is set; otherwise an old barcode later on would
    // prove nothing.
    ASSERT_EQ(Linked(picture), folder.Text("images") + "/A1.png");
    InterfacePtr<ITextModelCmds> lock(Story(locked), UseDefaultIID());
    ASSERT_EQ(CmdUtils::ProcessCommandAndRelease(lock->SetLockCmd(kTrue, kFalse)), kSuccess);
    // Cleared so that the list checked at the end holds the alerts of the second pass alone.
    kx::ClearRecordedAlerts();

    folder.Write("items.txt", std::string(kHeader) + "A1\tPencil\tC3\t978020137962\r");
    Remote()->RemoteUpdateItemsInList(doc, items, false, PMString(), "Quillmark");
    // The same UIDRef means the old item itself is still anchored, not a new barcode with the old
    // digits.
    EXPECT_EQ(AnchoredAt(locked, 4), inlineBarcode);
    EXPECT_EQ(Digits(inlineBarcode), "400638133393");
    EXPECT_EQ(Linked(picture), folder.Text("images") + "/C3.png");
    EXPECT_EQ(Text(text), "Pencil");
    // The message counts characters from 1, so index 4 is character 5. Comparing the whole list
    // also fails on a repeated alert.
    EXPECT_EQ(Alerts(), std::vector<std::string>{"The barcode anchored in the text at character 5 could not be "
                                                 "replaced by the barcode of the new record; it stays as it was."});
}

} // namespace
