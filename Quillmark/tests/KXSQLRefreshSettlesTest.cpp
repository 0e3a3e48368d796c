// The idle refresh keeps its promise: an unchanged record leaves the document unmodified
// whatever its items hold, a changed one shows, and a typed edit stays until its record changes.
#include "KXSQLTextMergeFixture.h"

#include "CmdUtils.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelTextHandlers.h"
#include "ErrorUtils.h"
#include "IDocument.h"
#include "IIdleTask.h"
#include "IKXSQLRemote.h"
#include "IKxBarsRemote.h"
#include "IObjectStyles.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "ITableModel.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLSnippetHandler.h"
#include "PagehostRun.h"

#include <fstream>

using namespace kxsql::test;

namespace
{

class KXSQLRefreshSettlesTest : public TextMergeTest
{
protected:
    std::string FileSettings(const std::string& file) const
    {
        SettingsValues s;
        s[7] = "Code";
        s[10] = "File";
        s[12] = folder.Text(file);
        s[17] = folder.Text("Designs/");
        return s.Text();
    }
    UIDRef LinkedFrame(const std::u16string& text, const std::string& key, int32 row,
                       const std::string& file = "items.txt")
    {
        const UIDRef item = NewFrame(document, PMRect(20, 20 + 60 * row, 420, 70 + 60 * row),
                                     IPathUtils::kTextFrame);
        Insert(Story(item), 0, text);
        SetKXSQLData(item, "kKXSQLDefaultStringKey", key.c_str(), FileSettings(file).c_str(), "",
                     "", "");
        return item;
    }
    static void Idle()
    {
        InterfacePtr<IIdleTask> task(GetExecutionContextSession(), IID_IKXSQLIDLETASK);
        ASSERT_NE(task, nullptr);
        task->RunTask(0, nullptr);
    }
    static InterfacePtr<IKxBarsRemote> Engine()
    {
        return InterfacePtr<IKxBarsRemote>(
            static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    }
    // Takes the item off its layer and anchors it in the story at `at`.
    static void AnchorItem(ITextModel* story, TextIndex at, const UIDRef& item)
    {
        InterfacePtr<ICommand> take(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        take->SetItemList(UIDList(item));
        ASSERT_EQ(CmdUtils::ProcessCommand(take), kSuccess);
        Anchor(story, at, item);
    }
    // An EAN-13 barcode of these digits whose data string links "[EAN]" to the key, anchored.
    void AnchorBarcode(ITextModel* story, TextIndex at, const char* digits, const char* key)
    {
        UIDRef barcode, where = SpreadLayer(document);
        ASSERT_NE(Engine(), nullptr);
        Engine()->CreateBarCode("EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;",
                                digits, 10, 10, 110, 50, barcode, where, 1, "");
        SetKXSQLData(barcode, "[EAN]", key, FileSettings("items.txt").c_str(), "", "", "");
        AnchorItem(story, at, barcode);
    }
    // Types at `at` as a user at the keyboard would (the text selection in the story).
    static void TypeAt(ITextModel* story, TextIndex at, const std::u16string& text)
    {
        Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story), at, at);
        Insert(story, at, text);
        Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
    }
    // Trusts the folder "scripts" and saves the design "card.idms" (a frame holding "card")
    // whose object settings name scripts/<script> as its item script.
    void SaveDesignRunning(const std::string& script)
    {
        fs::create_directories(folder.Path("scripts"));
        fs::create_directories(PrefLocation().GetUTF8String());
        std::ofstream(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<SelectedBase>One</SelectedBase>\r"
               "<BaseSettings>\r<BaseSettingName>One</BaseSettingName>\r<ScriptPath>"
            << folder.Text("scripts") << "/</ScriptPath>\r</BaseSettings>\r";
        const UIDRef card = NewFrame(document, PMRect(0, 0, 100, 40), IPathUtils::kTextFrame);
        Insert(Story(card), 0, u"card");
        SetKXSQLData(card, "kKXSQLDefaultStringKey", "", "", ScriptObjectSettings(script).c_str(),
                     "", "");
        fs::create_directories(folder.Path("Designs"));
        ExportToFile(UIDList(card), folder.Text("Designs/card.idms").c_str(), false);
        ASSERT_EQ(DeletePageItem(card), kSuccess);
    }
    // Object settings whose item script (value 14) is the script.
    static std::string ScriptObjectSettings(const std::string& script)
    {
        std::string objectSettings;
        for (int value = 1; value <= 28; ++value)
            objectSettings += std::string(value == 14 ? script : "") + ";";
        return objectSettings;
    }
    // A linked frame whose settings name the folder "scripts" for item scripts.
    UIDRef ScriptedFrame(const std::u16string& text, const std::string& key, int32 row,
                         const std::string& objectSettings = "")
    {
        const UIDRef item = LinkedFrame(text, key, row);
        SettingsValues settings;
        settings[7] = "Code";
        settings[10] = "File";
        settings[12] = folder.Text("items.txt");
        settings[17] = folder.Text("Designs/");
        settings[18] = folder.Text("scripts/");
        SetKXSQLData(item, "kKXSQLDefaultStringKey", key.c_str(), settings.Text().c_str(),
                     objectSettings.c_str(), "", "");
        return item;
    }
    bool Exists(const UIDRef& item) const
    {
        return item.GetDataBase()->GetClass(item.GetUID()) != kInvalidClass;
    }
    int32 UndoSteps() { return CmdUtils::UndoStepCount(Doc()); }
    bool Modified() { return Doc()->IsModified(); }
    std::string SavedBytes()
    {
        const fs::path file = folder.Path("saved.pgdoc");
        EXPECT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(file)), kSuccess);
        return ReadFile(file);
    }
    // Three idle passes change nothing: no undo step, not modified, the same saved bytes.
    void ExpectSettled()
    {
        const std::string saved = SavedBytes();
        ASSERT_FALSE(Modified());
        const int32 steps = UndoSteps();
        for (int pass = 0; pass < 3; ++pass)
            Idle();
        EXPECT_EQ(UndoSteps(), steps) << CmdUtils::UndoStepName(Doc()).GetUTF8String();
        EXPECT_FALSE(Modified());
        EXPECT_TRUE(SavedBytes() == saved) << "the saved document changed";
    }
};

// Typing at the start, inside or at the end of a merged value (the end stamps the item): the
// idle refreshes keep it, also once an edit of the story's fixed text merged the item again, until
// the record changes.
TEST_F(KXSQLRefreshSettlesTest,
       ATypedEditSurvivesIdleRefreshesAndFixedTextEditsUntilItsRecordChanges)
{
    folder.Write("items.txt", "Code\tName\rA\tApple");
    struct Case
    {
        TextIndex at;
        const char* typed;
        const char* fixedTextEdited; // "pie" -> "piYe"
    };
    const Case cases[] = {{0, "XApple pie", "XApple piYe"},
                          {2, "ApXple pie", "ApXple piYe"},
                          {5, "AppleX pie", "AppleX piYe"}};
    std::vector<UIDRef> frames;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        frames.push_back(LinkedFrame(u"[Name] pie", "A", int32(i)));
    Idle();
    for (std::size_t i = 0; i < frames.size(); ++i)
        TypeAt(Story(frames[i]), cases[i].at, u"X");
    for (int pass = 0; pass < 3; ++pass)
        Idle();
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(U8(TextOf(Story(frames[i]))), cases[i].typed) << "typed at " << cases[i].at;
    for (const UIDRef& frame : frames)
        Insert(Story(frame), 9, u"Y");
    for (int pass = 0; pass < 3; ++pass)
        Idle();
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(U8(TextOf(Story(frames[i]))), cases[i].fixedTextEdited)
            << "typed at " << cases[i].at;
    ExpectSettled();

    folder.Write("items.txt", "Code\tName\rA\tApricot");
    Idle();
    for (const UIDRef& frame : frames)
        EXPECT_EQ(U8(TextOf(Story(frame))), "Apricot piYe");
}

// A value deleted whole stays deleted through the idle refreshes, which make no undo step and
// leave the document unmodified (the deletion stays the next undo), also when its price changes
// in the record; once its own value changes, the record's value shows in its place.
TEST_F(KXSQLRefreshSettlesTest, AValueDeletedWholeSettlesUntilItsRecordChanges)
{
    folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t1.50");
    const UIDRef frame = LinkedFrame(u"[Name] costs [Price] EUR", "A", 0);
    Idle();
    ASSERT_EQ(U8(TextOf(Story(frame))), "Apple costs 1.50 EUR");
    InterfacePtr<ITextModelCmds> cmds(Story(frame), UseDefaultIID());
    ASSERT_EQ(CmdUtils::ProcessCommandAndRelease(cmds->DeleteCmd(0, 5)), kSuccess);
    SavedBytes();
    const int32 steps = UndoSteps();
    for (int pass = 0; pass < 3; ++pass)
        Idle();
    EXPECT_EQ(U8(TextOf(Story(frame))), " costs 1.50 EUR");
    EXPECT_EQ(UndoSteps(), steps) << CmdUtils::UndoStepName(Doc()).GetUTF8String();
    ExpectSettled();

    folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t2");
    Idle();
    EXPECT_EQ(U8(TextOf(Story(frame))), "\xEF\xBB\xBF costs 2 EUR");
    ExpectSettled();
    folder.Write("items.txt", "Code\tName\tPrice\rA\tPear\t2");
    Idle();
    EXPECT_EQ(U8(TextOf(Story(frame))), "Pear costs 2 EUR");
}

// Typed into every kind of merged text, then the fixed text edited (which no merge reads: the
// story stays as typed), then merged again (its frame settings changed): a value or a block's
// result keeps the typed text; text typed after a table's marker or an anchored design is fixed
// text (before the table or the design when typed right after its start).
TEST_F(KXSQLRefreshSettlesTest, TextTypedIntoAnyMergedTextSurvivesAnEditOfTheFixedText)
{
    folder.Write("items.txt",
                 "Code\tName\tPrice\tLines\tFlag\tEmpty\rA\tApple\t1234.5\tT<br>\ty\t");
    const UIDRef card = NewFrame(document, PMRect(0, 0, 100, 40), IPathUtils::kTextFrame);
    Insert(Story(card), 0, u"[Name] card");
    fs::create_directories(folder.Path("Designs"));
    ExportToFile(UIDList(card), folder.Text("Designs/card.idms").c_str(), false);
    ASSERT_EQ(DeletePageItem(card), kSuccess);
    const std::u16string table =
        u"<KXTB TableStyle=\"\" HeaderRow=\"false\" FooterRow=\"false\">[Name]\tx</KXTB> pie";
    struct Case
    {
        std::u16string templ;
        std::u16string merged; // as the merge shows it
        TextIndex at;          // where X is typed
        std::u16string typed;  // after "pie" became "piYe" and the item was merged again
        std::u16string before; // before that merge, where it differs (X typed into the
                               // table's start marker, or after a design's anchor, stays
                               // there until a merge)
    };
    const Case cases[] = {
        {u"<KXIF>'[Flag]'=='y','new','old'</KXIF> pie", u"new pie", 3, u"newX piYe", {}},
        {u"<KXFM>'[Price]','#.###,##'</KXFM> pie", u"1.234,50 pie", 2, u"1.X234,50 piYe", {}},
        {u"[Lines]end pie", u"T\rend pie", 1, u"TX\rend piYe", {}},
        {u"[Empty] pie", u"\uFEFF pie", 1, u"\uFEFFX piYe", {}},
        {table, u"\uFEFF\u0016\uFEFF pie", 3, u"\uFEFF\u0016\uFEFFX piYe", {}},
        {table, u"\uFEFF\u0016\uFEFF pie", 1, u"X\uFEFF\u0016\uFEFF piYe",
         u"\uFEFFX\u0016\uFEFF piYe"},
        {u"Card: <KXIM><Design>card.idms</Design></KXIM> pie",
         u"Card: \uFFFC<KXIM><Design>card.idms</Design></KXIM> pie", 7,
         u"Card: X\uFFFC<KXIM><Design>card.idms</Design></KXIM> piYe",
         u"Card: \uFFFCX<KXIM><Design>card.idms</Design></KXIM> piYe"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(U8(c.templ) + " typed at " + std::to_string(c.at));
        const UIDRef item = LinkedFrame(c.templ, "A", 0);
        Idle();
        InterfacePtr<ITextModel> text = Story(item);
        ASSERT_EQ(U8(TextOf(text)), U8(c.merged));
        TypeAt(text, c.at, u"X");
        Idle();
        Insert(text, TextIndex(TextOf(text).find(u"pie")) + 2, u"Y");
        Idle();
        EXPECT_EQ(U8(TextOf(text)), U8(c.before.empty() ? c.typed : c.before));
        ExpectSettled();
        PMString carried, key, settings, objectSettings, buildOrder, stamp;
        GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, stamp);
        SetKXSQLData(item, carried, key, settings, objectSettings, buildOrder,
                     kKXSQLSettingsChangedStamp);
        Idle();
        EXPECT_EQ(U8(TextOf(text)), U8(c.typed));
        ExpectSettled();
        ASSERT_EQ(DeletePageItem(item), kSuccess);
    }
    EXPECT_TRUE(Alerts().empty());
}

// The item script of a design that the merge anchors in a story with a typed value runs once
// that value stands as typed again: it never reads the merge's own marks around the value.
TEST_F(KXSQLRefreshSettlesTest, AnItemScriptOfAnAnchoredDesignSeesTheTypedTextWithoutMarks)
{
    SaveDesignRunning("spy.jsx");
    // Reports the text of every text frame, as a script copying it elsewhere would read it.
    folder.Write("scripts/spy.jsx",
                 "var items = app.activeDocument.allPageItems, seen = [];"
                 "for (var i = 0; i < items.length; i++)"
                 "  if (items[i].kind == 'TextFrame') seen.push(items[i].contents);"
                 "alert(seen.join('|'));");
    folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t1");

    const UIDRef item =
        ScriptedFrame(u"[Name] costs [Price] <KXIM><Design>card.idms</Design></KXIM>", "A", 0);
    Idle();
    InterfacePtr<ITextModel> text = Story(item);
    TypeAt(text, 5, u"X");
    kx::ClearRecordedAlerts();
    folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t2");
    Idle();
    ASSERT_EQ(U8(TextOf(text)).substr(0, 14), "AppleX costs 2");
    ASSERT_FALSE(Alerts().empty()) << "the design's script ran";
    for (const std::string& seen : Alerts())
    {
        EXPECT_EQ(seen.find("\uFDD0"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("\uFDD1"), std::string::npos) << seen;
        EXPECT_NE(seen.find("AppleX costs 2"), std::string::npos) << seen;
    }
}

// An item script may delete the frame whose story the refresh is merging (the script of a design
// anchored in it, at once or once a typed edit is put back, or the frame's own), or the design
// it runs for: the pass leaves what the script deleted and refreshes the next item.
TEST_F(KXSQLRefreshSettlesTest, AnItemScriptDeletingTheFrameBeingMergedLeavesThePassGoingOn)
{
    struct Case
    {
        const char* deletes;  // the script's test of a frame's contents `c`
        bool namedByTheFrame; // the frame's own script, not its design's
        bool typedEdit;
        bool frameStays;
    };
    const Case cases[] = {
        {"c.indexOf('costs') >= 0", false, false, false},
        {"c.indexOf('costs') >= 0", false, true, false},
        {"c.indexOf('costs') >= 0", true, false, false},
        {"c.indexOf('costs') >= 0", true, true, false},
        {"c == 'card'", false, false, true},
    };
    SaveDesignRunning("remove.jsx");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.deletes) +
                     (c.namedByTheFrame ? " by the frame" : " by the design") +
                     (c.typedEdit ? " after a typed edit" : ""));
        folder.Write("scripts/remove.jsx", "");
        folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t1\rB\tBanana\t2");
        const UIDRef host = ScriptedFrame(
            c.namedByTheFrame ? u"[Name] costs [Price]"
                              : u"[Name] costs [Price] <KXIM><Design>card.idms</Design></KXIM>",
            "A", 0, c.namedByTheFrame ? ScriptObjectSettings("remove.jsx") : "");
        const UIDRef next = ScriptedFrame(u"[Name] pie", "B", 1);
        if (c.typedEdit)
        {
            Idle();
            TypeAt(Story(host), 5, u"X");
        }
        folder.Write("scripts/remove.jsx",
                     std::string("var items = app.activeDocument.allPageItems;"
                                 "for (var i = 0; i < items.length; i++) {"
                                 "  var c = items[i].kind == 'TextFrame' ? items[i].contents : '';"
                                 "  if (") +
                         c.deletes + ") { items[i].remove(); alert('removed'); break; }}");
        kx::ClearRecordedAlerts();
        folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t2\rB\tBlueberry\t3");
        Idle();
        EXPECT_EQ(Alerts(), std::vector<std::string>{"removed"});
        EXPECT_EQ(U8(TextOf(Story(next))), "Blueberry pie");
        ASSERT_EQ(Exists(host), c.frameStays);
        if (c.frameStays)
        {
            EXPECT_EQ(U8(TextOf(Story(host))).substr(0, 14), "Apple costs 2 ");
        }
        EXPECT_FALSE(SavedBytes().empty());
        UIDList left(document.GetDataBase());
        GetPageItemList(document.GetDataBase(), left);
        left.Remove(left.Location(frame.GetUID()));
        InterfacePtr<ICommand> clear(CmdUtils::CreateCommand(kDeleteCmdBoss));
        clear->SetItemList(left);
        ASSERT_EQ(CmdUtils::ProcessCommand(clear), kSuccess);
    }
}

// An edit that leaves nothing for the merge to change (fixed text typed, the story's text
// replaced by text without merge fields, as a script's `contents` replaces it) gets no undo step
// from the refresh and leaves a saved document unmodified, however often the refresh looks at
// it again; a replacement holding a merge field is merged (one step) and then settles.
TEST_F(KXSQLRefreshSettlesTest, ARefreshThatChangesNothingMakesNoUndoStep)
{
    folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t1.50");
    struct Case
    {
        const char* what;
        TextIndex at;        // typed at, or -1: the whole text replaced
        std::u16string text; // what is typed or replaces the text
        const char* shown;   // the text once refreshed
        int32 refreshSteps;  // the undo steps the refreshes make
    };
    const Case cases[] = {
        {"fixed text typed", 18, u"X", "Apple costs 1.50 EXUR", 0},
        {"value typed", 2, u"X", "ApXple costs 1.50 EUR", 0},
        {"replaced by fixed text", -1, u"Pear, 2 EUR", "Pear, 2 EUR", 0},
        {"replaced by a merge field", -1, u"Only [Name]", "Only Apple", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const UIDRef frame = LinkedFrame(u"[Name] costs [Price] EUR", "A", 0);
        Idle();
        ASSERT_EQ(U8(TextOf(Story(frame))), "Apple costs 1.50 EUR");
        InterfacePtr<ITextModelCmds> cmds(Story(frame), UseDefaultIID());
        if (c.at >= 0)
        {
            TypeAt(Story(frame), c.at, c.text);
        }
        else
        {
            const int32 length = Story(frame)->TotalLength() - 1;
            ASSERT_EQ(CmdUtils::ProcessCommandAndRelease(
                          cmds->ReplaceCmd(0, length, std::make_shared<WideString>(c.text))),
                      kSuccess);
        }
        SavedBytes();
        const int32 steps = UndoSteps();
        for (int pass = 0; pass < 3; ++pass)
            Idle();
        EXPECT_EQ(U8(TextOf(Story(frame))), c.shown);
        EXPECT_EQ(UndoSteps(), steps + c.refreshSteps)
            << CmdUtils::UndoStepName(Doc()).GetUTF8String();
        EXPECT_EQ(Modified(), c.refreshSteps > 0);
        ExpectSettled();
        ASSERT_EQ(DeletePageItem(frame), kSuccess);
        Idle();
    }
}

// A record whose value changes in its style codes alone changes what the item shows (the same
// text, styled otherwise): the merge is kept, not rolled back as a merge that changed nothing.
TEST_F(KXSQLRefreshSettlesTest, AValueRestyledByTheRecordShowsItsStyle)
{
    folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t1.50");
    const UIDRef frame = LinkedFrame(u"[Name] costs [Price] EUR", "A", 0);
    Idle();
    ASSERT_EQ(U8(TextOf(Story(frame))), "Apple costs 1.50 EUR");
    folder.Write("items.txt", "Code\tName\tPrice\rA\t<cstyle:Em>Apple<end>\t1.50");
    const int32 steps = UndoSteps();
    Idle();
    EXPECT_EQ(U8(TextOf(Story(frame))), "Apple costs 1.50 EUR");
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    InterfacePtr<IStyleGroupManager> styles(doc->GetDocWorkSpace(), IID_ICHARSTYLES);
    const UID em = styles->FindByName("Em");
    ASSERT_NE(em, kInvalidUID);
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        Story(frame)->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    EXPECT_EQ(strand->GetStyleUID(0), em);
    EXPECT_NE(strand->GetStyleUID(6), em);
    EXPECT_EQ(UndoSteps(), steps + 1);
    ExpectSettled();
}

// A style the record drops (from the data, or from the word-styling line that gave it) leaves
// the page: the merge is a change with its undo step, and the frame shows what a frame built
// fresh from the same record shows, character by character and style by style.
TEST_F(KXSQLRefreshSettlesTest, AStyleTheRecordDropsLeavesThePageAsAFreshBuildShowsIt)
{
    struct Case
    {
        const char* how;
        const char* styledValue, *styling, *droppedStyling;
    };
    const Case cases[] = {
        {"in the data", "<cstyle:Em>Apple<end>", "Nothing\tNothing\r", "Nothing\tNothing\r"},
        {"through a word-styling line", "Apple", "Apple\t<cstyle:Em>Apple<end>\r",
         "Nothing\tNothing\r"},
    };
    const std::string styling = folder.Text("styling.txt");
    SettingsValues s;
    s[7] = "Code";
    s[10] = "File";
    s[12] = folder.Text("items.txt");
    s[13] = styling;
    const auto linked = [&](int32 row)
    {
        const UIDRef item = NewFrame(document, PMRect(20, 20 + 60 * row, 420, 70 + 60 * row),
                                     IPathUtils::kTextFrame);
        Insert(Story(item), 0, u"[Name] costs [Price] EUR");
        SetKXSQLData(item, "kKXSQLDefaultStringKey", "A", s.Text().c_str(), "", "", "");
        return item;
    };
    const auto styles = [](const UIDRef& frame)
    {
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            Story(frame)->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        std::vector<UID> each;
        for (int32 at = 0; at < Story(frame)->TotalLength() - 1; ++at)
            each.push_back(strand->GetStyleUID(at));
        return each;
    };
    int32 row = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        std::ofstream(styling, std::ios::binary) << c.styling;
        folder.Write("items.txt", std::string("Code\tName\tPrice\rA\t") + c.styledValue + "\t1.50");
        const UIDRef frame = linked(row++);
        Idle();
        ASSERT_EQ(U8(TextOf(Story(frame))), "Apple costs 1.50 EUR");
        ASSERT_NE(styles(frame).front(), kInvalidUID) << "Em is shown";
        ExpectSettled();

        std::ofstream(styling, std::ios::binary) << c.droppedStyling;
        folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t1.50");
        const int32 steps = UndoSteps();
        Idle();
        EXPECT_EQ(U8(TextOf(Story(frame))), "Apple costs 1.50 EUR");
        EXPECT_EQ(UndoSteps(), steps + 1);
        const UIDRef fresh = linked(row++);
        Idle();
        EXPECT_EQ(U8(TextOf(Story(fresh))), U8(TextOf(Story(frame))));
        EXPECT_EQ(styles(frame), styles(fresh));
        EXPECT_EQ(styles(frame).front(), kInvalidUID) << "Em is gone";
        ExpectSettled();
    }
}

// A typed value stays while the record changes other values, and goes with its own; a relinked
// item shows its new record.
TEST_F(KXSQLRefreshSettlesTest, ATypedValueStaysUntilItsOwnValueChanges)
{
    folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t1\rB\tBanana\t2");
    const UIDRef kept = LinkedFrame(u"[Name] costs [Price]", "A", 0);
    const UIDRef relinked = LinkedFrame(u"[Name] costs [Price]", "A", 1);
    Idle();
    for (const UIDRef& item : {kept, relinked})
        TypeAt(Story(item), 5, u"X");
    SetKXSQLData(relinked, "kKXSQLDefaultStringKey", "B", FileSettings("items.txt").c_str(), "", "",
                 "");
    folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t9\rB\tBanana\t2");
    Idle();
    EXPECT_EQ(U8(TextOf(Story(kept))), "AppleX costs 9");
    EXPECT_EQ(U8(TextOf(Story(relinked))), "Banana costs 2");
    folder.Write("items.txt", "Code\tName\tPrice\rA\tApricot\t9\rB\tBanana\t2");
    Idle();
    EXPECT_EQ(U8(TextOf(Story(kept))), "Apricot costs 9");
}

// A document open for days while its record changes: each changed pass is an undo step, the
// document keeps the host's latest steps only (the oldest dropped), and undo still takes the
// latest passes back one by one.
TEST_F(KXSQLRefreshSettlesTest, ChangedPassesKeepTheLatestUndoStepsOnly)
{
    constexpr int32 kUndoCap = CmdUtils::kMaxUndoSteps;
    // A file of another size at every pass, so that each pass reads it again.
    const auto value = [](int32 pass) { return "Apple " + std::string(std::size_t(pass), 'x'); };
    folder.Write("items.txt", "Code\tName\rA\t" + value(0));
    const UIDRef frame = LinkedFrame(u"[Name]", "A", 0);
    Idle();
    const int32 passes = kUndoCap + 20;
    for (int32 pass = 1; pass <= passes; ++pass)
    {
        folder.Write("items.txt", "Code\tName\rA\t" + value(pass));
        Idle();
        ASSERT_EQ(U8(TextOf(Story(frame))), value(pass));
    }
    EXPECT_EQ(UndoSteps(), kUndoCap);
    for (int32 back = 1; back <= 3; ++back)
    {
        ASSERT_TRUE(CmdUtils::UndoLastStep(Doc()));
        EXPECT_EQ(U8(TextOf(Story(frame))), value(passes - back));
    }
    while (CmdUtils::UndoLastStep(Doc()))
    {
    }
    EXPECT_EQ(U8(TextOf(Story(frame))), value(passes - kUndoCap));
}

// A record value may hold the characters that stand around a typed value while the item is
// merged again (U+FDD0, U+FDD1): the merge shows that value whole (the item is merged as it is,
// as a story holding them is).
TEST_F(KXSQLRefreshSettlesTest, ARecordValueHoldingTheTypedValueMarksIsShownWhole)
{
    folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t1");
    const UIDRef item = LinkedFrame(u"[Name] costs [Price]", "A", 0);
    Idle();
    InterfacePtr<ITextModel> text = Story(item);
    ASSERT_EQ(U8(TextOf(text)), "Apple costs 1");
    TypeAt(text, 13, u"X");
    Idle();
    ASSERT_EQ(U8(TextOf(text)), "Apple costs 1X");
    folder.Write("items.txt", "Code\tName\tPrice\rA\tAp\xEF\xB7\x90pl\xEF\xB7\x91"
                              "e\t1");
    Idle();
    EXPECT_EQ(U8(TextOf(text)), U8(u"Ap\uFDD0pl\uFDD1e costs 1"));
}

// A value too long to merge is merged empty, and the item settles: the refresh does not merge it
// again at every pass.
TEST_F(KXSQLRefreshSettlesTest, AValueTooLongToMergeIsMergedEmptyAndSettles)
{
    folder.Write("items.txt", "Code\tName\tPrice\rA\t" + std::string((1 << 20) + 1, 'x') + "\t1");
    const UIDRef item = LinkedFrame(u"[Name] costs [Price]", "A", 0);
    Idle();
    EXPECT_EQ(U8(TextOf(Story(item))), U8(u"\uFEFF costs 1"));
    ExpectSettled();
}

TEST_F(KXSQLRefreshSettlesTest, EveryKindOfTemplateSettlesWhenItsRecordIsUnchanged)
{
    folder.Write("items.txt", "Code\tName\tPrice\tLines\rA\tApple\t1234.5\tT<br>");
    const std::u16string templates[] = {
        u"[Name] <KXIF>'[Name]'=='Apple','yes','no'</KXIF>",
        u"Price <KXFM>'[Price]','#.###,##'</KXFM>",
        u"<KXBC>[Name]-[Price]</KXBC>",
        u"<KXTB TableStyle=\"\" HeaderRow=\"true\" FooterRow=\"false\">[Name]\t[Price]\rx\ty</KXTB> after",
        u"[Name] costs [ at most",
        u"[Lines]end [Name]",
    };
    for (const std::u16string& text : templates)
    {
        SCOPED_TRACE(U8(text));
        const UIDRef item = LinkedFrame(text, "A", 0);
        Idle();
        EXPECT_NE(U8(TextOf(Story(item))), U8(text)) << "merged";
        ExpectSettled();
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
        remove->SetItemList(UIDList(item));
        ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    }
    EXPECT_TRUE(Alerts().empty());
}

// A header that changes no value a card reads (fields in another order, a field nothing reads
// added or removed) merges no card holding a table or an inline design: no undo step, the
// document unmodified, the table the same, a value typed into the design's block kept; a changed
// value read merges them.
TEST_F(KXSQLRefreshSettlesTest, AHeaderChangeReadingNoOtherValueLeavesTablesAndInlineDesigns)
{
    folder.Write("items.txt", "Code\tName\tPrice\tStock\rA\tApple\t1\t5");
    const UIDRef card = NewFrame(document, PMRect(0, 0, 100, 40), IPathUtils::kTextFrame);
    Insert(Story(card), 0, u"[Name] card");
    fs::create_directories(folder.Path("Designs"));
    ExportToFile(UIDList(card), folder.Text("Designs/card.idms").c_str(), false);
    ASSERT_EQ(DeletePageItem(card), kSuccess);
    const UIDRef tableCard = LinkedFrame(
        u"<KXTB TableStyle=\"\" HeaderRow=\"false\" FooterRow=\"false\">[Name]\t[Price]</KXTB> pie",
        "A", 0);
    const UIDRef designCard = LinkedFrame(
        u"Card: <KXIM><Design>card.idms</Design><Header>Label</Header><Data>[Price]</Data></KXIM>",
        "A", 1);
    Idle();
    InterfacePtr<ITextModel> tableStory = Story(tableCard), designStory = Story(designCard);
    const auto table = [&]
    {
        InterfacePtr<ITableModel> model(Utils<ITableUtils>()->GetTableModel(
                                            tableStory, TextIndex(TextOf(tableStory).find(u'\u0016'))),
                                        UseDefaultIID());
        return model;
    };
    ASSERT_NE(table(), nullptr);
    const UID tableUID = ::GetUID(table().get());
    ASSERT_EQ(U8(table()->GetCellText(0, 1).GetUTF16String()), "1");
    TypeAt(designStory, TextIndex(TextOf(designStory).find(u"<Data>")) + 6, u"X");
    Idle();
    const std::u16string typed = TextOf(designStory);
    ASSERT_NE(typed.find(u"<Data>X1</Data>"), std::u16string::npos) << U8(typed);
    SavedBytes();
    const int32 steps = UndoSteps();
    const char* const headerChanges[] = {
        "Code\tPrice\tStock\tName\rA\t1\t5\tApple",
        "Code\tPrice\tStock\tName\tColour\rA\t1\t5\tApple\tred",
        "Code\tName\tPrice\rA\tApple\t1",
    };
    for (const char* file : headerChanges)
    {
        SCOPED_TRACE(file);
        folder.Write("items.txt", file);
        Idle();
        EXPECT_EQ(UndoSteps(), steps) << CmdUtils::UndoStepName(Doc()).GetUTF8String();
        EXPECT_FALSE(Modified());
        ASSERT_NE(table(), nullptr);
        EXPECT_EQ(::GetUID(table().get()), tableUID);
        EXPECT_EQ(U8(TextOf(designStory)), U8(typed));
    }

    folder.Write("items.txt", "Code\tName\tPrice\rA\tApple\t2");
    Idle();
    EXPECT_EQ(UndoSteps(), steps + 1);
    ASSERT_NE(table(), nullptr);
    EXPECT_EQ(U8(table()->GetCellText(0, 1).GetUTF16String()), "2");
    EXPECT_NE(TextOf(designStory).find(u"2</Data>"), std::u16string::npos)
        << U8(TextOf(designStory));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLRefreshSettlesTest, AValueEndingAParagraphKeepsOneParagraphEndThroughRecordChanges)
{
    folder.Write("items.txt", "Code\tName\tLines\rA\tAp\tT<br>");
    const UIDRef item = LinkedFrame(u"[Lines]end [Name]", "A", 0);
    Idle();
    for (const char* name : {"Bat", "Cow", "Cap"})
    {
        folder.Write("items.txt", std::string("Code\tName\tLines\rA\t") + name + "\tT<br>");
        Idle();
    }
    EXPECT_EQ(U8(TextOf(Story(item))), "T\rend Cap");
}

// Two values typed into one frame, one written back and the other not (someone else changed
// its record value meanwhile): the edit left on the page is replaced by the record's newer value
// at the next refresh, as any such edit is, and the written one stays as typed.
TEST_F(KXSQLRefreshSettlesTest, AnEditNotWrittenBackGivesWayToTheRecordsNewerValue)
{
    folder.Write("items.txt", "Code\tName\tNote\rA\tApple\tOld");
    const UIDRef frame = LinkedFrame(u"[Name] [Note]", "A", 0);
    Idle();
    ASSERT_EQ(U8(TextOf(Story(frame))), "Apple Old");
    TypeAt(Story(frame), 2, u"X");
    TypeAt(Story(frame), 8, u"X");
    ASSERT_EQ(U8(TextOf(Story(frame))), "ApXple OXld");
    Idle();
    folder.Write("items.txt", "Code\tName\tNote\rA\tApple\tNew");
    Remote()->ExportTextAllFrames(Doc());
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(folder.Read("items.txt"), "Code\tName\tNote\rA\tApXple\tNew");
    Idle();
    Idle();
    EXPECT_EQ(U8(TextOf(Story(frame))), "ApXple New");
}

// The replace reads the file base outside any refresh: the next refresh reads the changed file.
TEST_F(KXSQLRefreshSettlesTest, AReplaceLeavesNoFileBaseTableBehind)
{
    folder.Write("items.txt", "Code\tName\rA\tApple");
    const UIDRef design = NewFrame(document, PMRect(0, 0, 100, 40), IPathUtils::kTextFrame);
    Insert(Story(design), 0, u"new [Name]");
    fs::create_directories(folder.Path("Designs"));
    ExportToFile(UIDList(design), folder.Text("Designs/Box.idms").c_str(), false);
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(design));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    const UIDRef old = LinkedFrame(u"old [Name]", "A", 2);
    Remote()->RemoteReplaceItemsInList(Doc(), UIDList(old), "Box", folder.Text("Designs/").c_str(),
                                       "Quillmark");
    UIDList all(document.GetDataBase());
    GetPageItemList(document.GetDataBase(), all);
    ASSERT_EQ(all.Length(), 2); // the fixture's frame and the placed one
    const UIDRef placed = all.GetRef(all[0] == frame.GetUID() ? 1 : 0);
    EXPECT_EQ(U8(TextOf(Story(placed))), "new Apple");

    folder.Write("items.txt", "Code\tName\rA\tApricot");
    for (int pass = 0; pass < 3; ++pass)
        Idle();
    EXPECT_EQ(U8(TextOf(Story(placed))), "new Apricot");
}

// A frame relinked to record B whose story anchors a barcode and an image frame still linked to
// record A (as after a relink, or in a design saved from linked items).
TEST_F(KXSQLRefreshSettlesTest, AStoryAnchoringItemsSettlesAndItsBarcodeShowsTheStorysRecord)
{
    folder.Write("items.txt", "Code\tName\tEAN\tImage\rA\tApple\t400638133393\ta\rB\tBanana\t978020137962\tb");
    const UIDRef frame = LinkedFrame(u"[Name] ", "A", 0);
    InterfacePtr<ITextModel> text = Story(frame);
    AnchorBarcode(text, 7, "400638133393", "A");
    const UIDRef image = NewFrame(document, PMRect(0, 0, 20, 20));
    SetKXSQLData(image, "[Image]", "A", FileSettings("items.txt").c_str(), "", "", "");
    AnchorItem(text, 8, image);
    Idle();
    SetKXSQLData(frame, "kKXSQLDefaultStringKey", "B", FileSettings("items.txt").c_str(), "", "", "");
    Idle();
    EXPECT_EQ(U8(TextOf(text)).substr(0, 7), "Banana ");
    ExpectSettled();
    InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
        text->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    OwnedItemDataList entries;
    owned->CollectOwnedItems(0, text->TotalLength(), &entries);
    std::vector<std::string> digits;
    for (const OwnedItemData& entry : entries)
    {
        InterfacePtr<IHierarchy> inlineObject(document.GetDataBase(), entry.fUID, UseDefaultIID());
        PMString data;
        Engine()->GetPersistBarVarData(UIDRef(document.GetDataBase(), inlineObject->GetChildUID(0)), data);
        if (!data.IsEmpty())
            digits.push_back(myGetLine(data, ';', 10).GetUTF8String());
    }
    EXPECT_EQ(digits, std::vector<std::string>{"978020137962"});
}

// Opens a catalogue page, lets the idle refresh run four times (5 s apart), shows the text
// frames, saves, and tells how many steps undo finds; the host then stays idle a moment.
constexpr const char* kIdleScript =
    "var doc = app.open(arguments[0]);\n"
    "app.runIdleTasks(20000);\n"
    "var texts = [];\n"
    "for (var i = 0; i < doc.allPageItems.length; ++i)\n"
    "    try { texts.push(doc.allPageItems[i].contents); } catch (e) {}\n"
    "$.writeln(texts.join('|') + ' modified=' + doc.modified);\n"
    "doc.save(arguments[1]);\n"
    "$.writeln('undo=' + doc.undo() + ' ' + doc.undo());\n";

TEST_F(KXSQLRefreshSettlesTest, APagehostRunLeavesAnUnchangedCatalogueAloneAndShowsANewPrice)
{
    folder.Write("items.txt", "Code\tName\tPrice\tEAN\rA\tApple\t1234.5\t400638133393\rB\tPear\t2\t978020137962");
    const UIDRef priced = LinkedFrame(u"[Name] <KXFM>'[Price]','#.###,##'</KXFM> ", "A", 1);
    const UIDRef other = LinkedFrame(u"[Name] <KXFM>'[Price]','#.###,##'</KXFM>", "B", 2);
    InterfacePtr<ITextModel> pricedStory = Story(priced);
    AnchorBarcode(pricedStory, pricedStory->TotalLength() - 1, "978020137962", "A");
    (void)other;
    Idle();
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(folder.Path("page.pgdoc"))), kSuccess);
    folder.Write("idle.jsx", kIdleScript);
    const std::string run = ShellQuote(KXSQL_PAGEHOST_PROGRAM) + " --plugins " +
                            ShellQuote(std::getenv("KX_PLUGINS_DIR")) + " --user-folder " +
                            ShellQuote(folder.Text("user")) + " --idle 1 run " +
                            ShellQuote(folder.Text("idle.jsx")) + " " +
                            ShellQuote(folder.Text("page.pgdoc")) + " " + ShellQuote(folder.Text("after.pgdoc"));

    const CommandResult unchanged = RunCommand(folder, run);
    ASSERT_EQ(unchanged.exitCode, 0) << unchanged.err;
    EXPECT_EQ(unchanged.out, "|Apple 1.234,50 \uFFFC|Pear 2,00 modified=false\nundo=false false\n");
    EXPECT_TRUE(folder.Read("after.pgdoc") == folder.Read("page.pgdoc")) << "the saved page changed";

    folder.Write("items.txt", "Code\tName\tPrice\tEAN\rA\tApple\t99\t400638133393\rB\tPear\t2\t978020137962");
    const CommandResult changed = RunCommand(folder, run);
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    EXPECT_EQ(changed.out, "|Apple 99,00 \uFFFC|Pear 2,00 modified=true\nundo=true false\n");
    EXPECT_EQ(changed.err, "");
}

} // namespace
