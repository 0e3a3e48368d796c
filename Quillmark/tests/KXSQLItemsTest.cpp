// The page-item lists that fix the order of every document-wide pass, groups, text models and
// the small item helpers.
#include "QuillmarkFixture.h"

#include "KXSQLSharedUtils.h"

using namespace kxsql::test;

namespace
{

// Each test makes its own items, calls one or more of the list helpers, and compares the resulting
// UIDs in exact order, because callers depend on that order and not just on which items are
// present.
class KXSQLItemsTest : public QuillmarkTest
{
protected:
    // db is initialised from document, so document has to stay declared first. GoogleTest builds a
    // new fixture object per test, so these initialisers run again for each one.
    UIDRef document = NewDocument();
    IDataBase* db = document.GetDataBase();

    // The frame is 50 by 50 with its top at 36, and spread is a zero-based index: Box(36) covers
    // (36, 36, 86, 86) on the first spread.
    UIDRef Box(PMReal left, int32 type = IPathUtils::kGraphicFrame, int32 spread = 0)
    {
        return NewFrame(document, PMRect(left, 36, left + 50, 86), type, spread);
    }
};

TEST_F(KXSQLItemsTest, PageItemListGoesSpreadBySpreadThenMastersWithGroupsWhole)
{
    AddSpread(document, 1);
    const UIDRef a = Box(36);
    const UIDRef x = Box(100), y = Box(160);
    UIDList members(x);
    members.Append(y.GetUID());
    const UIDRef group = Group(members);
    const UIDRef b = Box(36, IPathUtils::kGraphicFrame, 1);
    const UIDRef m = Utils<IPathUtils>()->CreateRectangleSpline(MasterLayer(document),
                                                                PMRect(0, 0, 10, 10));
    UIDList items(db);
    items.Append(UID(4242)); // entries already in the list stay in front
    GetPageItemList(db, items);
    EXPECT_EQ(UIDs(items), (std::vector<UID>{UID(4242), a.GetUID(), group.GetUID(), b.GetUID(),
                                             m.GetUID()}));
    // FindSpreadUID works in place: an item's UID goes in and its spread's UID comes out. x sits
    // inside a group, so the search has to climb past the group to reach the spread.
    UID spread = x.GetUID();
    FindSpreadUID(spread, db);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    EXPECT_EQ(spread, spreads->GetNthSpreadUID(0));
    UIDRef parent;
    // For a grouped item the parent is the spread layer, not the group around it.
    GetParentRef(x, parent);
    EXPECT_EQ(parent, SpreadLayer(document));
}

TEST_F(KXSQLItemsTest, ReleaseGroupFlattensAtAnyDepthKeepingLooseItemsInFront)
{
    const UIDRef a = Box(0), x = Box(60), y = Box(120), b = Box(180), z = Box(240), c = Box(300);
    UIDList pair(x);
    pair.Append(y.GetUID());
    const UIDRef g1 = Group(pair);
    UIDList list(a);
    list.Append(g1.GetUID());
    list.Append(b.GetUID());
    // [a, g1, b] becomes [a, b, x, y]: the group's entry goes, loose items close up in their old
    // order, and the members follow at the end.
    releaseGroup(list);
    EXPECT_EQ(UIDs(list), (std::vector<UID>{a.GetUID(), b.GetUID(), x.GetUID(), y.GetUID()}));

    // Two levels deep: outer holds a and g2, and g2 holds only z. [outer, c] therefore becomes [c,
    // a, z], with neither group left in the list.
    const UIDRef g2 = Group(UIDList(z));
    UIDList inner(a);
    inner.Append(g2.GetUID());
    const UIDRef outer = Group(inner);
    UIDList nested(outer);
    nested.Append(c.GetUID());
    releaseGroup(nested);
    EXPECT_EQ(UIDs(nested), (std::vector<UID>{c.GetUID(), a.GetUID(), z.GetUID()}));

    UIDList empty(db);
    releaseGroup(empty);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(KXSQLItemsTest, UpdateListsTakeFirstFramesInlinesAndGroupsEachTheirWay)
{
    // A story threaded over three frames.
    const UIDRef t1 = Box(0, IPathUtils::kTextFrame), t2 = Box(60, IPathUtils::kTextFrame),
                 t3 = Box(120, IPathUtils::kTextFrame);
    Link(t1, t2);
    Link(t2, t3);
    // An unlinked frame anchoring two items.
    const UIDRef host = Box(180, IPathUtils::kTextFrame);
    const UIDRef i1 = Box(400), i2 = Box(460);
    Insert(Story(host), 0, u"ab");
    // The second anchor goes in at the earlier position, so text order (i2, i1) is the reverse of
    // creation order. The lists below must follow the text.
    Anchor(Story(host), 1, i1);
    Anchor(Story(host), 0, i2);
    // A group of a linked text frame and a picture.
    const UIDRef linked = Box(240, IPathUtils::kTextFrame), picture = Box(300);
    SetKXSQLData(linked, "kKXSQLDefaultStringKey", "1", "h;3306;", "", "", "");
    UIDList pair(linked);
    pair.Append(picture.GetUID());
    const UIDRef group = Group(pair);

    UIDList update(db);
    GetUpdatePageItemList(db, update);
    // The thread counts once, through its first frame. The unlinked host is replaced by its
    // inlines, and the group stays one entry although a member is linked.
    EXPECT_EQ(UIDs(update), (std::vector<UID>{t1.GetUID(), i2.GetUID(), i1.GetUID(), group.GetUID()}));

    UIDList status(db);
    GetUpdateStatusList(db, status);
    // The status list is finer: the host appears as well as its inlines, and the group is broken
    // up into its members.
    EXPECT_EQ(UIDs(status), (std::vector<UID>{t1.GetUID(), host.GetUID(), i2.GetUID(), i1.GetUID(),
                                              linked.GetUID(), picture.GetUID()}));

    // Once the frame is linked itself, it stands for its inlines.
    SetKXSQLData(host, "kKXSQLDefaultStringKey", "2", "h;3306;", "", "", "");
    UIDList relinked(db);
    GetUpdatePageItemList(db, relinked);
    EXPECT_EQ(UIDs(relinked), (std::vector<UID>{t1.GetUID(), host.GetUID(), group.GetUID()}));

    EXPECT_TRUE(IsFirstFrameInTextThread(t1));
    EXPECT_FALSE(IsFirstFrameInTextThread(t2));
    EXPECT_EQ(GetTextModelFromFrame(t3), GetTextModelFromFrame(t1));
    EXPECT_EQ(GetTextModelFromFrame(picture), nullptr);
    UIDList inlines(db);
    FindInlineGroups(GetTextModelFromFrame(host), inlines);
    EXPECT_EQ(UIDs(inlines), (std::vector<UID>{i2.GetUID(), i1.GetUID()}));
}

TEST_F(KXSQLItemsTest, DeleteAllTextChecksItsRangeAgainstTheWholeStory)
{
    const UIDRef frame = Box(0, IPathUtils::kTextFrame);
    InterfacePtr<ITextModel> story = Story(frame);
    Insert(story, 0, u"abcd"); // total length 5 with the end of story
    struct Case
    {
        int32 position, length;
        int32 totalAfter;
    };
    // The cases share one story, so the only one that deletes comes last; the others expect the
    // total to be still 5. Case {0, 5} would take the end-of-story character too and is refused
    // whole, not shortened to 4. Case {1, 2} removes "bc", leaving "ad" and the end: 3.
    for (const Case& c : {Case{-1, 1, 5}, Case{0, 0, 5}, Case{0, 5, 5}, Case{5, 1, 5}, Case{1, 2, 3}})
    {
        DeleteAllText(story, c.position, c.length);
        EXPECT_EQ(story->TotalLength(), c.totalAfter) << c.position << "," << c.length;
    }
    DeleteAllText(story, 0, story->TotalLength() - 1);
    EXPECT_EQ(story->TotalLength(), 1);
    // A null model must be tolerated; reaching the end of the test is the check.
    DeleteAllText(nullptr, 0, 1);
}

TEST_F(KXSQLItemsTest, SmallHelpers)
{
    // Both strings start with "x" to show that the helper replaces their content and does not
    // append to it.
    PMString decimal("x"), hex("x");
    GetUidAsString(UIDRef(db, UID(255)), decimal, hex);
    EXPECT_EQ(decimal, PMString("255"));
    EXPECT_EQ(hex, PMString("ff"));
    GetUidAsString(UIDRef(db, UID(4096)), decimal, hex);
    EXPECT_EQ(hex, PMString("1000"));

    struct ScriptCase
    {
        const char* reference;
        const char* name;
        const char* arguments;
    };
    // The text before the bracket is the name and the text inside it the arguments, commas kept.
    // Without a bracket the whole reference is the name.
    for (const ScriptCase& c : {ScriptCase{"Fit(Top,10)", "Fit", "Top,10"},
                                ScriptCase{"Script", "Script", ""}, ScriptCase{"S(a,b)", "S", "a,b"},
                                ScriptCase{"", "", ""}})
    {
        PMString name, arguments;
        HandleScriptName(c.reference, name, arguments);
        EXPECT_EQ(name, PMString(c.name)) << c.reference;
        EXPECT_EQ(arguments, PMString(c.arguments)) << c.reference;
    }
    // Letters count from 1 whatever their case, and empty text also gives 1. "AB" gives 2, not the
    // 28 of spreadsheet column numbering.
    EXPECT_EQ(GetLetterAsNumber("A"), 1);
    EXPECT_EQ(GetLetterAsNumber("Z"), 26);
    EXPECT_EQ(GetLetterAsNumber("a"), 1);
    EXPECT_EQ(GetLetterAsNumber(""), 1);
    EXPECT_EQ(GetLetterAsNumber("AB"), 2);

    const UIDRef empty = Box(0);
    EXPECT_TRUE(IsEmptyGraphicFrame(empty));
    EXPECT_FALSE(IsEmptyGraphicFrame(Box(60, IPathUtils::kTextFrame)));
    // A nil reference is answered with false, so callers need not test for it first.
    EXPECT_FALSE(IsEmptyGraphicFrame(UIDRef()));
    EXPECT_FALSE(IsBarCode(empty)); // no barcode engine answers for it
    EXPECT_EQ(GetImageUIDRef(empty).GetDataBase(), nullptr);
    EXPECT_FALSE(hasTextOnPath(empty));
    EXPECT_EQ(GetTextModelFromTOP(empty), nullptr);
}

TEST_F(KXSQLItemsTest, ItemsOnAPageAreCountedOverAllSpreads)
{
    AddSpread(document, 2);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    const UIDRef first = Box(0, IPathUtils::kTextFrame);
    // Page 2 is the left page of the second spread, left of its spine.
    InterfacePtr<ISpread> second(spreads->QueryNthSpread(1));
    const PMRect pages = second->GetPagesBounds(0);
    // Half the width of both pages together is the spine. The frames keep 50 points clear of it on
    // either side, so neither touches the neighbouring page.
    const PMReal spine = (pages.Left() + pages.Right()) / 2, top = pages.Top() + 36;
    const UIDRef onPage2 =
        NewFrame(document, PMRect(spine - 100, top, spine - 50, top + 50), IPathUtils::kTextFrame, 1);
    const UIDRef onPage3 =
        NewFrame(document, PMRect(spine + 50, top, spine + 100, top + 50), IPathUtils::kGraphicFrame, 1);
    // Page numbers start at 1 and run on across spreads. Pages 0 and 4 lie just outside the pages
    // used here and must leave the list empty.
    for (int32 page = 0; page <= 4; ++page)
    {
        UIDList items(db);
        GetItemsOnPage(db, items, page);
        const std::vector<UID> expected = page == 1   ? std::vector<UID>{first.GetUID()}
                                          : page == 2 ? std::vector<UID>{onPage2.GetUID()}
                                          : page == 3 ? std::vector<UID>{onPage3.GetUID()}
                                                      : std::vector<UID>{};
        EXPECT_EQ(UIDs(items), expected) << page;
    }
}

} // namespace
