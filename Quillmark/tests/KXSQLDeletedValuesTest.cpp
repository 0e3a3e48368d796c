// A linked value deleted whole is told from the tags its story's merge left, and put back as an
// empty-value mark with its tag where the text around it stands as merged.
#include "KXSQLTextMergeFixture.h"

#include "KXSQLDeletedValues.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLTextMerge.h"

#include <tuple>

using namespace kxsql::test;

namespace
{

const PMString kDeletedSettings("127.0.0.1;3306;editor;;shop;items;ID;;;mySQL;;;;;;;;;;;;;");
const WideString kDeletedHeader(u"ID\rA\rB\r");
const WideString kDeletedRecord(u"7\rxx\ryyy\r");

struct StoryEdit
{
    int32 at, removed;
    std::u16string inserted;
};

struct DeletedCase
{
    const char* name;
    std::u16string templ;
    std::vector<StoryEdit> edits; // made in order, each over [at, at + removed)
    std::vector<std::pair<int32, std::string>> deleted; // where, and the field
    std::vector<std::string> withTextAround = {};       // the fields deleted with text
    // Where text was typed in a deleted value's place, its length, and the field.
    std::vector<std::tuple<int32, int32, std::string>> typedInItsPlace = {};
};

class KXSQLDeletedValuesTest : public TextMergeTest
{
};

TEST_F(KXSQLDeletedValuesTest, AValueDeletedWholeIsFoundWhereTheTextAroundItStands)
{
    // "Name: [A], [B]; end" merges to "Name: xx, yyy; end": A at 6, B at 10.
    const std::u16string both = u"Name: [A], [B]; end";
    const std::vector<DeletedCase> cases = {
        {"A deleted whole", both, {{6, 2, u""}}, {{6, "[A]"}}},
        {"B deleted whole", both, {{10, 3, u""}}, {{10, "[B]"}}},
        {"both deleted, the text between kept",
         both,
         {{10, 3, u""}, {6, 2, u""}},
         {{6, "[A]"}, {8, "[B]"}}},
        {"A deleted with the text before it", both, {{4, 4, u""}}, {}, {"[A]"}},
        {"both deleted with the text between", both, {{6, 7, u""}}, {}, {"[A]", "[B]"}},
        {"text put in A's place untagged", both, {{6, 2, u"zz"}}, {}, {}, {{6, 2, "[A]"}}},
        {"B typed into, A deleted", both, {{13, 0, u"z"}, {6, 2, u""}}, {{6, "[A]"}}},
        {"fixed text typed before A, A deleted", both, {{0, 0, u"Mr "}, {9, 2, u""}}, {{9, "[A]"}}},
        {"A deleted, fixed text typed at the end", both, {{6, 2, u""}, {14, 0, u" NEW"}},
         {{6, "[A]"}}},
        {"A deleted, then text typed in its place", both, {{6, 2, u""}, {6, 0, u"New: "}}, {}, {},
         {{6, 5, "[A]"}}},
        {"B deleted, then text typed in its place", both, {{10, 3, u""}, {10, 0, u"<5 & [x"}}, {},
         {}, {{10, 7, "[B]"}}},
        {"both deleted, text typed where B was", both, {{10, 3, u""}, {6, 2, u""}, {8, 0, u"z"}},
         {{6, "[A]"}}, {}, {{8, 1, "[B]"}}},
        {"the only value deleted, then text typed (the story replaced whole)", u"[A]",
         {{0, 2, u""}, {0, 0, u"New"}}, {}},
        {"A deleted, then a field typed in its place", both, {{6, 2, u""}, {6, 0, u"[B]"}}, {}},
        {"fixed text after A retyped", both, {{8, 2, u"; "}, {6, 2, u""}}, {}},
        {"the story replaced by text as long", both, {{0, 18, u"Nothing but words!"}}, {}},
        {"the story's only value", u"[A]", {{0, 2, u""}}, {{0, "[A]"}}},
        {"nothing deleted", both, {{13, 0, u"z"}}, {}},
    };
    for (const DeletedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetText(c.templ);
        handleTextToModel(story, kDeletedHeader, kDeletedRecord, "7", kDeletedSettings, Doc());
        const KXSQLMergedTags merged = MergedTagsOf(story);
        for (const StoryEdit& edit : c.edits)
        {
            if (edit.removed > 0 && edit.inserted.empty())
                KXSQLFacadeUtils::DeleteText(story, edit.at, edit.removed);
            else if (edit.removed > 0)
                KXSQLFacadeUtils::ReplaceText(story, edit.at, edit.removed, W(edit.inserted));
            else
                KXSQLFacadeUtils::InsertText(story, edit.at, W(edit.inserted));
        }
        std::vector<KXSQLMergedTag> withTextAround;
        const std::vector<KXSQLDeletedValue> deleted =
            DeletedValuesOf(story, merged, &withTextAround);
        std::vector<std::pair<int32, std::string>> found;
        std::vector<std::tuple<int32, int32, std::string>> typed;
        for (const KXSQLDeletedValue& value : deleted)
            if (value.typedLength > 0)
                typed.emplace_back(value.at, value.typedLength, value.tag.field.GetUTF8String());
            else
                found.emplace_back(value.at, value.tag.field.GetUTF8String());
        EXPECT_EQ(found, c.deleted);
        EXPECT_EQ(typed, c.typedInItsPlace);
        std::vector<std::string> foundWithText;
        for (const KXSQLMergedTag& tag : withTextAround)
            foundWithText.push_back(tag.field.GetUTF8String());
        EXPECT_EQ(foundWithText, c.withTextAround);
    }
}

// Put back, the value is an empty-value mark tagged with the value it was merged from, which the
// story's tags then pair with the merged ones again.
TEST_F(KXSQLDeletedValuesTest, ADeletedValueIsPutBackAsATaggedEmptyValueMark)
{
    SetText(u"Name: [A], [B]; end");
    handleTextToModel(story, kDeletedHeader, kDeletedRecord, "7", kDeletedSettings, Doc());
    const KXSQLMergedTags merged = MergedTagsOf(story);
    KXSQLFacadeUtils::DeleteText(story, 6, 2);
    PutBackDeletedValues(story, DeletedValuesOf(story, merged));
    EXPECT_EQ(Text(), u"Name: \uFEFF, yyy; end");
    const std::vector<SeenTag> tags = Tags();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0], (SeenTag{6, 7, "[A]", "xx", kDeletedSettings.GetUTF8String(), "7"}));
    EXPECT_EQ(tags[1].field, "[B]");
    EXPECT_TRUE(DeletedValuesOf(story, merged).empty());
    EXPECT_EQ(MergedTagsOf(story).tags.size(), merged.tags.size());
}

} // namespace
