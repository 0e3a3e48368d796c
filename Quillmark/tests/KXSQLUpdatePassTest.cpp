// The refresh of linked text frames from a file base: changed records change the text in one
// undo step, unchanged ones change nothing, missing keys leave the item alone.
#include "KXSQLTextMergeFixture.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "IIdleTask.h"
#include "IKXSQLRemote.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITextStrand.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLSnippetHandler.h"
#include "ui/Responders.h"

#include <algorithm>
#include <map>

using namespace kxsql::test;

namespace
{

// Runs the update, merge, post-process and replace calls of the remote interface on real frames in
// a test document, then reads back story text, link data, alerts and undo steps. A typical test
// writes a tab-separated file with CR between lines, makes frames whose link data points to it,
// calls the pass and compares. The document and the temporary folder come from the fixture, so the
// helpers here take just what differs from frame to frame.
class KXSQLUpdatePassTest : public TextMergeTest
{
protected:
    // Builds the settings string of a file base: position 7 is the column the key is looked up in,
    // 12 the full path and 22 the column the date stamp is read from. Without a date column,
    // position 22 stays empty. Two calls with the same arguments give the same text, which lets
    // tests compare stored settings with a fresh call.
    std::string FileSettings(const std::string& file, const std::string& dateField = "") const
    {
        SettingsValues s;
        s[7] = "Code";
        s[10] = "File";
        s[12] = folder.Text(file);
        s[22] = dateField;
        return s.Text();
    }
    // Makes a frame with placeholder text and ties it to one record. Rows are 60 apart and frames
    // 50 high, so row 0 spans 20 to 70 and row 1 spans 80 to 130, and frames of different rows do
    // not overlap.
    UIDRef LinkedFrame(const std::u16string& text, const std::string& key,
                       const std::string& settings, int32 row)
    {
        const UIDRef item = NewFrame(document, PMRect(20, 20 + 60 * row, 420, 70 + 60 * row),
                                     IPathUtils::kTextFrame);
        Insert(Story(item), 0, text);
        // The three empty strings are the object settings, the build order and the date, in the
        // order GetKXSQLData returns them. An empty date means that no refresh has stamped the
        // item yet.
        SetKXSQLData(item, "kKXSQLDefaultStringKey", key.c_str(), settings.c_str(), "", "", "");
        return item;
    }
    // Passes false and an empty path, so each frame is refreshed from the settings stored in it.
    // The test of a chosen file base makes the same call with true and a path instead.
    void Refresh(const std::vector<UIDRef>& frames)
    {
        UIDList items(document.GetDataBase());
        for (const UIDRef& f : frames)
            items.Append(f.GetUID());
        Remote()->RemoteUpdateItemsInList(Doc(), items, false, PMString(), "Quillmark");
    }
    // Saves a copy and returns its bytes. Comparing two such copies also catches changes that text
    // or link data would not show. A failed save is recorded, but the test goes on to read the
    // file.
    std::string SavedBytes(const std::string& name)
    {
        const fs::path file = folder.Path(name);
        EXPECT_EQ(Utils<IDocumentCommands>()->SaveACopy(document, IDFile(file)), kSuccess);
        return ReadFile(file);
    }
    // Tests compare this count before and after a call, since creating and filling frames may
    // already have left steps of their own.
    int32 UndoSteps() { return CmdUtils::UndoStepCount(Doc()); }
};

// A text frame anchored in a linked frame's story follows the record merged into that story.
TEST_F(KXSQLUpdatePassTest, AnAnchoredTextFrameFollowsTheRecordOfItsStory)
{
    folder.Write("items.txt", "Code\tName\tPrice\rA1\tPen\t1\rB2\tInk\t2");
    const std::string settings = FileSettings("items.txt");
    const UIDRef outer = LinkedFrame(u"[Name]: ", "A1", settings, 0);
    const UIDRef inner = NewFrame(document, PMRect(0, 0, 100, 40), IPathUtils::kTextFrame);
    {
        // The new frame sits on the page and is taken out of its parent first, so that it can then
        // be anchored in the outer story.
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        remove->SetItemList(UIDList(inner));
        ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    }
    Insert(Story(inner), 0, u"[Price] EUR");
    // "[Name]: " has 8 characters, so index 8 puts the anchor at the end of the story, behind the
    // text that the merge replaces.
    Anchor(Story(outer), 8, inner);

    // Just the outer frame is in the list, and the inner one has no link data of its own. Its text
    // can therefore change only by way of the story it is anchored in.
    Refresh({outer});
    EXPECT_EQ(U8(TextOf(Story(inner))), "1 EUR");
    folder.Write("items.txt", "Code\tName\tPrice\rA1\tPen\t3\rB2\tInk\t2");
    // By now the inner text reads "1 EUR" and has no visible placeholder left, so this shows that
    // a merged value can be replaced again.
    Refresh({outer});
    EXPECT_EQ(U8(TextOf(Story(inner))), "3 EUR");
}

TEST_F(KXSQLUpdatePassTest, AChangedRecordIsOneUndoStepAndAnUnchangedOneChangesNothing)
{
    folder.Write("items.txt", "Code\tName\tPrice\rA1\tPen\t1\rB2\tInk\t2");
    const std::string settings = FileSettings("items.txt");
    const UIDRef pen = LinkedFrame(u"[Name] costs [Price]", "A1", settings, 0);
    Refresh({pen});
    EXPECT_EQ(U8(TextOf(Story(pen))), "Pen costs 1");

    // The baseline is taken after the first refresh, because that one does change the document by
    // replacing the placeholders.
    const int32 steps = UndoSteps();
    const std::string before = SavedBytes("before.pgdoc");
    Refresh({pen});
    EXPECT_EQ(UndoSteps(), steps);
    // Equal bytes mean that the refresh did not even rewrite link data with the same content,
    // which an equal text alone would not prove.
    EXPECT_EQ(SavedBytes("unchanged.pgdoc"), before);

    // Name and Price both change, so two replacements in the story have to end up in a single undo
    // step.
    folder.Write("items.txt", "Code\tName\tPrice\rA1\tPencil\t3\rB2\tInk\t2");
    Refresh({pen});
    EXPECT_EQ(U8(TextOf(Story(pen))), "Pencil costs 3");
    EXPECT_EQ(UndoSteps(), steps + 1) << CmdUtils::UndoStepName(Doc()).GetUTF8String();
    ASSERT_TRUE(CmdUtils::UndoLastStep(Doc()));
    // One undo leads back to the result of the first refresh, not to the placeholders.
    EXPECT_EQ(U8(TextOf(Story(pen))), "Pen costs 1");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLUpdatePassTest, KeysAAndBEachGetTheirRecordAndAMissingKeyStaysAsItWas)
{
    folder.Write("items.txt", "Code\tName\rA\tApple\rB\tBanana");
    const std::string settings = FileSettings("items.txt");
    const UIDRef first = LinkedFrame(u"[Name]", "A", settings, 0);
    const UIDRef second = LinkedFrame(u"again [Name]", "A", settings, 1);
    const UIDRef third = LinkedFrame(u"[Name]!", "B", settings, 2);
    const UIDRef missing = LinkedFrame(u"keep [Name]", "Z", settings, 3);
    const UIDRef noKey = LinkedFrame(u"none [Name]", "", settings, 4);
    // The raw link data is kept to show that a key without a record leaves the link itself alone
    // as well as the text.
    const std::string missingData = RawData(missing);
    // The order matters: the frame with the empty key comes right after two frames with key A. If
    // the pass carried the last record over to it, its text would become "none Apple".
    Refresh({first, second, noKey, third, missing});
    EXPECT_EQ(U8(TextOf(Story(first))), "Apple");
    EXPECT_EQ(U8(TextOf(Story(second))), "again Apple");
    EXPECT_EQ(U8(TextOf(Story(third))), "Banana!");
    EXPECT_EQ(U8(TextOf(Story(missing))), "keep [Name]");
    EXPECT_EQ(RawData(missing), missingData);
    EXPECT_EQ(U8(TextOf(Story(noKey))), "none [Name]"); // an empty key has no record
}

TEST_F(KXSQLUpdatePassTest, TheSameKeyOverAnotherConnectionGetsItsOwnRecord)
{
    folder.Write("a.txt", "Code\tName\rA\tfrom a");
    folder.Write("b.txt", "Code\tName\rA\tfrom b");
    const UIDRef fromA = LinkedFrame(u"[Name]", "A", FileSettings("a.txt"), 0);
    const UIDRef fromB = LinkedFrame(u"[Name]", "A", FileSettings("b.txt"), 1);
    // Both frames have key A and differ only in the path within their settings. A record
    // remembered by key alone would put "from a" into both.
    Refresh({fromA, fromB});
    EXPECT_EQ(U8(TextOf(Story(fromA))), "from a");
    EXPECT_EQ(U8(TextOf(Story(fromB))), "from b");
}

TEST_F(KXSQLUpdatePassTest, AChosenFileBaseIsStoredAndAnUnreadableOneIsReportedOnce)
{
    folder.Write("old.txt", "Code\tName\rA\told");
    folder.Write("new.txt", "Code\tName\rA\tnew");
    const UIDRef first = LinkedFrame(u"[Name]", "A", FileSettings("old.txt"), 0);
    const UIDRef second = LinkedFrame(u"[Name]", "A", FileSettings("old.txt"), 1);
    const std::string firstData = RawData(first);
    UIDList items(document.GetDataBase());
    items.Append(first.GetUID());
    items.Append(second.GetUID());

    // missing.txt is never written, so the chosen base cannot be read. Two items ask for it, yet
    // exactly one alert is expected, and neither the text nor the stored settings of the first
    // item may change.
    Remote()->RemoteUpdateItemsInList(Doc(), items, true, folder.Text("missing.txt").c_str(), "Quillmark");
    EXPECT_EQ(Alerts(), std::vector<std::string>{"File is empty"});
    EXPECT_EQ(U8(TextOf(Story(first))), "[Name]");
    EXPECT_EQ(RawData(first), firstData);

    Remote()->RemoteUpdateItemsInList(Doc(), items, true, folder.Text("new.txt").c_str(), "Quillmark");
    EXPECT_EQ(U8(TextOf(Story(first))), "new");
    EXPECT_EQ(U8(TextOf(Story(second))), "new");
    PMString carried, key, stored, objectSettings, buildOrder, date;
    // The second item is read to show that the new base is stored beyond the first item of the
    // list. The whole settings string is compared, so the path must have changed and the other
    // positions must be as before.
    GetKXSQLData(second, carried, key, stored, objectSettings, buildOrder, date);
    EXPECT_EQ(std::string(stored.GetUTF8String()), FileSettings("new.txt"));
}

TEST_F(KXSQLUpdatePassTest, ASourceWithoutColumnsIsReportedOnceAndOnlyItsItemsAreSkipped)
{
    folder.Write("empty.txt", "");
    folder.Write("items.txt", "Code\tName\rA\tApple");
    SettingsValues grouped;
    grouped[7] = "Code";
    grouped[10] = "File";
    grouped[12] = folder.Text("empty.txt");
    grouped[14] = "Name";
    // Both failing frames share one settings string but have different keys, so one report for the
    // two means that the source is reported, not the item.
    const UIDRef empty1 = LinkedFrame(u"[Name]", "A", grouped.Text(), 0);
    const UIDRef empty2 = LinkedFrame(u"[Name]", "B", grouped.Text(), 1);
    const UIDRef fine = LinkedFrame(u"[Name]", "A", FileSettings("items.txt"), 2);
    // The good frame comes last, which shows that the pass goes on after a source has failed.
    Refresh({empty1, empty2, fine});
    const std::vector<std::string> alerts = Alerts(); // the file reader's own come first
    // Only the entry with the trailing colon and space is counted. The whole list is not compared
    // because the file reader adds alerts of its own.
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), "File is empty: "), 1);
    EXPECT_EQ(U8(TextOf(Story(empty1))), "[Name]");
    EXPECT_EQ(U8(TextOf(Story(empty2))), "[Name]");
    EXPECT_EQ(U8(TextOf(Story(fine))), "Apple");
}

TEST_F(KXSQLUpdatePassTest, TheDateStampFollowsTheDateColumnAndAChangedDateRefreshes)
{
    folder.Write("items.txt", "Code\tName\tStamp\rA\tApple\t2026-01-01");
    const std::string settings = FileSettings("items.txt", "Stamp");
    const UIDRef item = LinkedFrame(u"[Name]", "A", settings, 0);
    Refresh({item});
    PMString carried, key, stored, objectSettings, buildOrder, date;
    GetKXSQLData(item, carried, key, stored, objectSettings, buildOrder, date);
    EXPECT_EQ(std::string(date.GetUTF8String()), "2026-01-01");
    // Only the Stamp column changes and Name stays Apple, so the merged text cannot show whether
    // the refresh ran. The stored date is what tells.
    folder.Write("items.txt", "Code\tName\tStamp\rA\tApple\t2026-02-02");
    Refresh({item});
    GetKXSQLData(item, carried, key, stored, objectSettings, buildOrder, date);
    EXPECT_EQ(std::string(date.GetUTF8String()), "2026-02-02");
    EXPECT_EQ(U8(TextOf(Story(item))), "Apple");
}

TEST_F(KXSQLUpdatePassTest, TheIdleRefreshLeavesAnUpToDateDocumentUnmodified)
{
    folder.Write("items.txt", "Code\tName\rA\tApple");
    const UIDRef item = LinkedFrame(u"[Name]", "A", FileSettings("items.txt"), 0);
    InterfacePtr<IIdleTask> task(GetExecutionContextSession(), IID_IKXSQLIDLETASK);
    ASSERT_NE(task, nullptr);
    // The task is run directly instead of waiting for idle time, and it gets no item list: it has
    // to find the linked frame by itself. This first run does change the document, so the baseline
    // is taken after it.
    task->RunTask(0, nullptr);
    EXPECT_EQ(U8(TextOf(Story(item))), "Apple");
    const int32 steps = UndoSteps();
    const std::string before = SavedBytes("idle-before.pgdoc");
    task->RunTask(0, nullptr);
    EXPECT_EQ(UndoSteps(), steps) << CmdUtils::UndoStepName(Doc()).GetUTF8String();
    EXPECT_EQ(SavedBytes("idle-after.pgdoc"), before);
}

TEST_F(KXSQLUpdatePassTest, AGivenRecordIsMergedAndTheRelinkFlagDecidesTheDataString)
{
    folder.Write("items.txt", "Code\tName\rA\tApple");
    const std::string settings = FileSettings("items.txt");
    // Each round makes new frames at the same places. Those of the round before stay in the
    // document but are not in the new list.
    for (const bool relink : {false, true})
    {
        SCOPED_TRACE(relink);
        const UIDRef linked = LinkedFrame(u"[Name]", "A", settings, 0);
        const UIDRef unlinked = NewFrame(document, PMRect(20, 300, 420, 350), IPathUtils::kTextFrame);
        Insert(Story(unlinked), 0, u"x [Name]");
        UIDList items(document.GetDataBase());
        items.Append(linked.GetUID());
        items.Append(unlinked.GetUID());
        // Field names and values are parallel lists with a CR after each entry, so "Name" pairs
        // with "Given". The key "G" differs from the stored "A" to make a relink visible.
        Remote()->RemoteUpdateItemsInListNewID(Doc(), items, W(u"Name\r"), W(u"Given\r"), "G",
                                               "given;", relink, "Quillmark");
        EXPECT_EQ(U8(TextOf(Story(linked))), "Given");
        EXPECT_EQ(U8(TextOf(Story(unlinked))), "x Given");
        PMString carried, key, stored, objectSettings, buildOrder, date;
        GetKXSQLData(linked, carried, key, stored, objectSettings, buildOrder, date);
        // The text is merged either way; the flag decides only whether the linked frame keeps key
        // A or takes over G.
        EXPECT_EQ(std::string(key.GetUTF8String()), relink ? "G" : "A");
        EXPECT_EQ(std::string(carried.GetUTF8String()), "kKXSQLDefaultStringKey");
        if (!relink)
        {
            // With the link kept, the given text is temporary: the next refresh looks up key A in
            // items.txt and brings back Apple.
            Refresh({linked}); // the refresh fetches the stored record again
            EXPECT_EQ(U8(TextOf(Story(linked))), "Apple");
        }
    }
}

TEST_F(KXSQLUpdatePassTest, TheServerPassGivesEachItemItsOwnLine)
{
    // The ID field goes into position 7 of the settings, and expected holds the text of each frame
    // in list order.
    struct Case
    {
        const char* name;
        std::string idField;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"with an ID field", "ID", {"1 Anna", "2 Ben", "[ID] [Name]"}},
        {"without: the first line names the fields, no line after the last CR",
         "", {"2 Ben", "[ID] [Name]", "[ID] [Name]"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SettingsValues s;
        s[7] = c.idField;
        std::vector<UIDRef> frames;
        UIDList items(document.GetDataBase());
        for (int32 i = 0; i < 3; ++i)
        {
            frames.push_back(NewFrame(document, PMRect(20, 20 + 60 * i, 420, 70 + 60 * i),
                                      IPathUtils::kTextFrame));
            Insert(Story(frames.back()), 0, u"[ID] [Name]");
            items.Append(frames.back().GetUID());
        }
        Remote()->RemoteUpdateItemsInListNewIDServer(Doc(), items, W(u"ID\tName"),
                                                     W(u"1\tAnna\r2\tBen\r"), "", s.Text().c_str(),
                                                     true, "Quillmark");
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(U8(TextOf(Story(frames[i]))), c.expected[i]) << i;
        PMString carried, key, stored, objectSettings, buildOrder, date;
        GetKXSQLData(frames[0], carried, key, stored, objectSettings, buildOrder, date);
        // The key stored in the first frame is the ID value of its line, or empty when no ID field
        // is named.
        EXPECT_EQ(std::string(key.GetUTF8String()), c.idField.empty() ? "" : "1");
    }
}

// The 28 ";"-ended object settings with the given positions set, text scaling neutral.
std::string ObjectSettingsWith(const std::map<int, std::string>& set)
{
    // Positions missing from this map come out empty, because reading them in the loop below
    // creates an empty string. For {20, "3"} the text is "100;100;0;0;100;100;", then 13 empty
    // fields, "3;" and 8 more empty fields.
    std::map<int, std::string> values{{1, "100"}, {2, "100"}, {3, "0"}, {4, "0"}, {5, "100"}, {6, "100"}};
    for (const auto& [position, value] : set)
        values[position] = value;
    std::string text;
    // The count runs from 1, and a position outside 1 to 28 in the given set is dropped without
    // notice.
    for (int position = 1; position <= 28; ++position)
        text += values[position] + ";";
    return text;
}

// The merge alone fills every item of the list from the record it is given, linked or not.
TEST_F(KXSQLUpdatePassTest, MergeItemsInListFillsEveryItemFromTheGivenRecord)
{
    const std::string settings = "s;;;;;;ID;;;;;;;;;;;;;;;;";
    const UIDRef unlinked = NewFrame(document, PMRect(20, 20, 420, 70), IPathUtils::kTextFrame);
    Insert(Story(unlinked), 0, u"[Name] costs [Price]");
    // This frame has its own key and settings, both unlike those of the call. Its stored link must
    // not win over the given record.
    const UIDRef other = LinkedFrame(u"by [Name]", "OLD", "other;", 1);
    UIDList items(unlinked);
    items.Append(other.GetUID());
    Remote()->RemoteMergeItemsInList(Doc(), items, W(u"ID\rName\rPrice\r"), W(u"K9\rNina\r5\r"),
                                     "K9", settings.c_str(), WideString(), "Kestrix");
    EXPECT_EQ(U8(TextOf(Story(unlinked))), "Nina costs 5");
    EXPECT_EQ(U8(TextOf(Story(other))), "by Nina") << "the given record applies to every item";
}

TEST_F(KXSQLUpdatePassTest, PostProcessLinksTheSurvivingPlacedItemsAndListsTheirValue20)
{
    const std::string settings = "s;;;;;;ID;;;;;;;;;;;;;;;Modified;";
    const UIDRef first = NewFrame(document, PMRect(20, 20, 420, 70), IPathUtils::kTextFrame);
    Insert(Story(first), 0, u"[Name]");
    // The values at position 20 are 3, 5 and 0 for the three items, so the returned list shows
    // which items were counted and in what order.
    SetKXSQLData(first, "kKXSQLDefaultStringKey", "", "", ObjectSettingsWith({{20, "3"}}).c_str(), "7", "");
    // An item that is gone by the time the record is merged.
    const UIDRef gone = NewFrame(document, PMRect(20, 100, 420, 150), IPathUtils::kTextFrame);
    SetKXSQLData(gone, "kKXSQLDefaultStringKey", "", "", ObjectSettingsWith({{20, "5"}}).c_str(), "", "");
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(gone));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    const UIDRef last = NewFrame(document, PMRect(20, 200, 420, 250), IPathUtils::kTextFrame);
    Insert(Story(last), 0, u"by [Name]");
    SetKXSQLData(last, "kKXSQLDefaultStringKey", "", "", ObjectSettingsWith({{20, "0"}}).c_str(), "", "");
    UIDList items(document.GetDataBase());
    // The deleted frame's UID is put in the list on purpose, between two live ones, so the pass
    // has to step over it without stopping.
    for (const UIDRef& f : {first, gone, last})
        items.Append(f.GetUID());
    PMString threading("stale");
    Remote()->RemotePostProcess(items, "K9", settings.c_str(), Doc(), W(u"ID\rName\rModified\r"),
                                W(u"K9\rNina\r2010-05-01\r"), WideString(), "Kestrix", threading);
    // The 5 of the deleted item is missing, and the 0 is listed like any other value. The starting
    // text "stale" must be gone, so the call replaces the string instead of adding to it.
    EXPECT_EQ(std::string(threading.GetUTF8String()), "3\r0\r");
    EXPECT_EQ(U8(TextOf(Story(first))), "Nina");
    EXPECT_EQ(U8(TextOf(Story(last))), "by Nina");
    PMString carried, key, stored, objectSettings, buildOrder, date;
    GetKXSQLData(first, carried, key, stored, objectSettings, buildOrder, date);
    EXPECT_EQ(std::string(carried.GetUTF8String()), "kKXSQLDefaultStringKey");
    EXPECT_EQ(std::string(key.GetUTF8String()), "K9");
    EXPECT_EQ(std::string(stored.GetUTF8String()), settings);
    // Linking fills in key, settings and date but must keep the build order that the item already
    // had.
    EXPECT_EQ(std::string(buildOrder.GetUTF8String()), "7");
    EXPECT_EQ(std::string(date.GetUTF8String()), "2010-05-01");

    PMString none("stale");
    // An empty list still has to clear the result, or the caller would read values left from an
    // earlier call.
    Remote()->RemotePostProcess(UIDList(document.GetDataBase()), "K9", settings.c_str(), Doc(),
                                WideString(), WideString(), WideString(), "Kestrix", none);
    EXPECT_EQ(std::string(none.GetUTF8String()), "");
}

TEST_F(KXSQLUpdatePassTest, ReplaceCentresTheNewDesignLinkedToTheOldRecordInOneUndoStep)
{
    folder.Write("items.txt", "Code\tName\rA\tApple");
    const std::string settings = FileSettings("items.txt");
    const UIDRef design = NewFrame(document, PMRect(0, 0, 100, 40), IPathUtils::kTextFrame);
    Insert(Story(design), 0, u"new [Name]");
    fs::create_directories(folder.Path("Designs"));
    ExportToFile(UIDList(design), folder.Text("Designs/Box.idms").c_str(), false);
    ASSERT_TRUE(fs::exists(folder.Path("Designs/Box.idms")));
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    // The design frame is deleted after the export, so the replacement can come only from the
    // file.
    remove->SetItemList(UIDList(design));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);

    const UIDRef old = LinkedFrame(u"old [Name]", "A", settings, 2);
    const PMPoint oldCentre = Utils<IGeometryFacade>()->GetItemsBounds(UIDList(old)).GetCenter();
    const std::string folderText = folder.Text("Designs/");

    // A design that is not there replaces nothing.
    Remote()->RemoteReplaceItemsInList(Doc(), UIDList(old), "Missing", folderText.c_str(), "Quillmark");
    // A deleted UID has the class kInvalidClass, so this shows that the old frame is still there
    // when no design file is found.
    ASSERT_NE(document.GetDataBase()->GetClass(old.GetUID()), kInvalidClass);

    // The call does not return the new item. All page items are listed before and after, and the
    // one UID not in the first list is the placed design. Equal lengths show that one item went
    // and one came.
    UIDList before(document.GetDataBase());
    GetPageItemList(document.GetDataBase(), before);
    const int32 steps = UndoSteps();
    Remote()->RemoteReplaceItemsInList(Doc(), UIDList(old), "Box", folderText.c_str(), "Quillmark");
    EXPECT_EQ(document.GetDataBase()->GetClass(old.GetUID()), kInvalidClass);
    EXPECT_EQ(UndoSteps(), steps + 1);
    UIDList all(document.GetDataBase());
    GetPageItemList(document.GetDataBase(), all);
    ASSERT_EQ(all.Length(), before.Length());
    UIDRef placed;
    for (int32 i = 0; i < all.Length(); ++i)
        if (before.Location(all[i]) < 0)
            placed = all.GetRef(i);
    // A UIDRef that was never assigned has no database, so this stops the test if the loop found
    // no new item.
    ASSERT_NE(placed.GetDataBase(), nullptr);
    EXPECT_EQ(U8(TextOf(Story(placed))), "new Apple");
    const PMPoint newCentre = Utils<IGeometryFacade>()->GetItemsBounds(UIDList(placed)).GetCenter();
    // The design was drawn around (50, 20) and the old frame around (220, 165), so matching
    // centres mean that the design was moved and not left at its saved position.
    EXPECT_NEAR(ToDouble(newCentre.X()), ToDouble(oldCentre.X()), 0.01);
    EXPECT_NEAR(ToDouble(newCentre.Y()), ToDouble(oldCentre.Y()), 0.01);
    PMString carried, key, stored, objectSettings, buildOrder, date;
    GetKXSQLData(placed, carried, key, stored, objectSettings, buildOrder, date);
    EXPECT_EQ(std::string(key.GetUTF8String()), "A");
    EXPECT_EQ(std::string(stored.GetUTF8String()), settings);

    ASSERT_TRUE(CmdUtils::UndoLastStep(Doc()));
    EXPECT_NE(document.GetDataBase()->GetClass(old.GetUID()), kInvalidClass);
    // The old frame was never refreshed, so undo must bring it back with its placeholder, under
    // the same UID.
    EXPECT_EQ(U8(TextOf(Story(old))), "old [Name]");
}

// An anchored design replaced by one of one or two items: the new item (two are grouped) takes
// the old anchor's place, the story gains no character, and undo gives back the story.
TEST_F(KXSQLUpdatePassTest, AnAnchoredDesignIsReplacedInPlaceWithoutAnExtraReturn)
{
    folder.Write("items.txt", "Code\tName\rA\tApple");
    const std::string settings = FileSettings("items.txt");
    fs::create_directories(folder.Path("Designs"));
    const UIDRef one = NewFrame(document, PMRect(0, 0, 60, 20), IPathUtils::kTextFrame);
    Insert(Story(one), 0, u"[Name]");
    ExportToFile(UIDList(one), folder.Text("Designs/One.idms").c_str(), false);
    const UIDRef second = NewFrame(document, PMRect(0, 30, 60, 50), IPathUtils::kTextFrame);
    Insert(Story(second), 0, u"by [Name]");
    UIDList two(one);
    two.Append(second.GetUID());
    ExportToFile(two, folder.Text("Designs/Two.idms").c_str(), false);
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(two);
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
    const std::string folderText = folder.Text("Designs/");

    for (const char* design : {"One", "Two"})
    {
        SCOPED_TRACE(design);
        const UIDRef host = NewFrame(document, PMRect(20, 400, 420, 500), IPathUtils::kTextFrame);
        Insert(Story(host), 0, u"ab\rcd");
        const UIDRef old = LinkedFrame(u"[Name]", "A", settings, 1);
        // Index 2 lies between "b" and the return, so the anchor character U+FFFC ends the first
        // paragraph. An added return would show at once in the compared text.
        Anchor(Story(host).get(), 2, old);
        const std::u16string before = TextOf(Story(host));
        ASSERT_EQ(before, u"ab\uFFFC\rcd");
        const int32 steps = UndoSteps();

        Remote()->RemoteReplaceItemsInList(Doc(), UIDList(old), design, folderText.c_str(), "Quillmark");
        EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
        EXPECT_EQ(document.GetDataBase()->GetClass(old.GetUID()), kInvalidClass);
        EXPECT_EQ(TextOf(Story(host)), before) << "no extra return, the anchor in its place";
        EXPECT_EQ(UndoSteps(), steps + 1);
        InterfacePtr<ITextModel> story = Story(host);
        // The text looks the same whichever item is anchored, so the owned item strand is asked
        // which object belongs to index 2. The placed design is the single child of that inline
        // object.
        InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
            story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        InterfacePtr<IHierarchy> anchor(document.GetDataBase(), owned->GetOwnedUID(2, kInlineBoss),
                                        UseDefaultIID());
        ASSERT_TRUE(anchor != nullptr && anchor->GetChildCount() == 1);
        const UIDRef placed(document.GetDataBase(), anchor->GetChildUID(0));
        // An anchor with one child can hold two items only as a group, so design Two must arrive
        // grouped and design One as a plain frame.
        EXPECT_EQ(Utils<IPageItemTypeUtils>()->IsGroup(placed), std::string(design) == "Two");

        ASSERT_TRUE(CmdUtils::UndoLastStep(Doc()));
        EXPECT_NE(document.GetDataBase()->GetClass(old.GetUID()), kInvalidClass);
        EXPECT_EQ(TextOf(Story(host)), before);
    }
}

// A frame that follows another moves up by the other's shrink in the given-record pass; the
// refresh neither fits nor follows (both need the follow flag).
TEST_F(KXSQLUpdatePassTest, AFollowerMovesUpByItsLeadersShrinkInTheGivenRecordPassOnly)
{
    folder.Write("items.txt", "Code\tName\rA\tApple");
    const std::string settings = FileSettings("items.txt");
    // givenRecord picks the call to make, and moves says whether the leader should shrink and the
    // follower go up.
    struct Case
    {
        bool givenRecord;
        bool moves;
    };
    for (const Case c : {Case{true, true}, Case{false, false}})
    {
        SCOPED_TRACE(c.givenRecord);
        const UIDRef leader = NewFrame(document, PMRect(20, 20, 420, 220), IPathUtils::kTextFrame);
        Insert(Story(leader), 0, u"[Name]");
        SetKXSQLData(leader, "kKXSQLDefaultStringKey", "A", settings.c_str(),
                     ObjectSettingsWith({{7, "kTrue"}}).c_str(), "", "");
        const UIDRef follower = NewFrame(document, PMRect(20, 240, 420, 280), IPathUtils::kTextFrame);
        Insert(Story(follower), 0, u"by [Name]");
        SetKXSQLData(follower, "kKXSQLDefaultStringKey", "A", settings.c_str(),
                     ObjectSettingsWith({{10, "kTrue"}, {11, "Item-1-x"}}).c_str(), "", "");
        // Both bounds are measured before the pass, so the checks rest on the real shrink and not
        // on a guessed line height.
        const PMRect leaderBefore = Utils<IGeometryFacade>()->GetItemsBounds(UIDList(leader));
        const PMRect followerBefore = Utils<IGeometryFacade>()->GetItemsBounds(UIDList(follower));
        UIDList items(leader);
        items.Append(follower.GetUID());
        if (c.givenRecord)
            Remote()->RemoteUpdateItemsInListNewID(Doc(), items, W(u"Code\rName\r"),
                                                   W(u"A\rApple\r"), "A", settings.c_str(), false,
                                                   "Quillmark");
        else
            Refresh({leader, follower});
        EXPECT_EQ(U8(TextOf(Story(follower))), "by Apple");
        const PMReal shrink =
            leaderBefore.Bottom() - Utils<IGeometryFacade>()->GetItemsBounds(UIDList(leader)).Bottom();
        // The leader is 200 high and holds one short word, so fitting takes off more than 100. In
        // the refresh case the same comparison must be false.
        EXPECT_EQ(ToDouble(shrink) > 100, c.moves);
        const PMRect followerAfter = Utils<IGeometryFacade>()->GetItemsBounds(UIDList(follower));
        // The follower has to move by exactly the leader's shrink: a shrink of 180 would take its
        // top from 240 to 60. Without a move its top must stay where it was.
        EXPECT_NEAR(ToDouble(followerAfter.Top()),
                    ToDouble(followerBefore.Top() - (c.moves ? shrink : PMReal(0))), 1e-6);
    }
}

// A pass over many items tells a progress bar at every hundredth of them (a script shows it);
// a shorter one shows none.
TEST_F(KXSQLUpdatePassTest, ALongPassTellsAProgressBar)
{
    const UIDRef frame = NewFrame(document, PMRect(20, 20, 420, 70), IPathUtils::kTextFrame);
    // 1999 is just below the limit, 2000 is the limit itself, and 4321 does not divide evenly by
    // 100. The list repeats one unlinked frame, since only its length matters here.
    for (const int32 length : {1999, 2000, 4321})
    {
        SCOPED_TRACE(length);
        UIDList items(document.GetDataBase());
        for (int32 i = 0; i < length; ++i)
            items.Append(frame.GetUID());
        // Records add up across calls, so they are cleared before each length and once more at the
        // end to leave none for other tests.
        kx::ClearRecordedProgress();
        Remote()->RemoteUpdateItemsInList(Doc(), items, false, PMString(), "Quillmark");
        std::vector<int32> positions;
        for (const kx::ProgressRecord& record : kx::RecordedProgress())
        {
            EXPECT_EQ(record.title, "Updating Linked Items");
            EXPECT_EQ(record.maximum, length);
            positions.push_back(record.position);
        }
        if (length < 2000)
        {
            EXPECT_TRUE(positions.empty());
            continue;
        }
        // For 2000 items a step is 20, giving 0, 19, 39 and so on to 1999: 101 positions. For 4321
        // a step is 43; a hundred steps end at 4299, and the first and the last position, 4320,
        // make it 102. The assertion also guards the element access below.
        ASSERT_GE(positions.size(), 101u);
        EXPECT_LE(positions.size(), 102u);
        EXPECT_EQ(positions.front(), 0);
        EXPECT_EQ(positions[1], length / 100 - 1);
        EXPECT_EQ(positions.back(), length - 1);
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    }
    kx::ClearRecordedProgress();
}

} // namespace
