// Data tags in documents: the attribute, the tag facade on the loaded plug-in, the switches and
// their commands, typing at a tagged run, and anchoring through IKXSQLRemote.
#include "KXSQLTextMergeFixture.h"

#include "IKXSQLPrefs.h"
#include "ISelectionManager.h"
#include "ITextAttributes.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextMerge.h"

using namespace kxsql::test;

namespace
{

const WideString kHeader(u"ID\rA\rB\rLines\rCoded\r");
const WideString kRecord(u"7\rx\ry\rT<br>\rCaf\u00E9 <b>bold</b> & co\r");
const PMString kSettings("127.0.0.1;3306;editor;;shop;items;ID;;;mySQL;;;;;;;;;;;;;");

class KXSQLFacadeTest : public TextMergeTest
{
protected:
    void Merge(ITextModel* model)
    {
        handleTextToModel(model, kHeader, kRecord, "7", kSettings, Doc());
    }
    // Saves the document as `name` in the test's folder, closes it and opens it again, with the
    // story found again by its UID.
    void SaveCloseAndOpen(const char* name)
    {
        const UID storyUID = ::GetUID(story.get());
        story.reset();
        const fs::path file = folder.Path(name);
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(file)), kSuccess);
        ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
        ASSERT_EQ(Utils<IDocumentCommands>()->Open(&document, IDFile(file)), kSuccess);
        story = InterfacePtr<ITextModel>(UIDRef(document.GetDataBase(), storyUID), UseDefaultIID());
        ASSERT_NE(story, nullptr);
    }
    static InterfacePtr<IKXSQLDataTagTextAttr> NewTag(const char* table, const char* key,
                                                      const char* field, const char* value,
                                                      int32 number)
    {
        return InterfacePtr<IKXSQLDataTagTextAttr>(
            KXSQLFacadeUtils::CreateDataTagCharacterAttribute(table, key, field, value, number));
    }
};

TEST_F(KXSQLFacadeTest, TagsKeepTheirFieldsThroughSaveAndNumbersFollowTheirCreator)
{
    InterfacePtr<IKXSQLDataTagTextAttr> ten(NewTag("T", "K", "[F]", "V", 10));
    InterfacePtr<IKXSQLDataTagTextAttr> eleven(NewTag("T", "K", "[F]", "V", 11));
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(eleven->GetTagID() - ten->GetTagID(), 1u);
    InterfacePtr<IKXSQLDataTagTextAttr> abcd(NewTag("a", "b", "[c]", "d", 0));
    EXPECT_EQ(abcd->GetTag().GetUTF8String(), "ab[c]d");

    SetText(u"one \U0001F600 two");
    InterfacePtr<IKXSQLDataTagTextAttr> tag(NewTag("settings;", "key 1", "[Name]", "\xF0\x9F\x98\x80", 4));
    ASSERT_EQ(KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, 4, 2, tag), kSuccess);
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndOpen("tags.pgdoc"));
    RangeData range;
    InterfacePtr<IKXSQLDataTagTextAttr> read(Utils<IKXSQLFacade>()->QueryKXSQLDataTag(story, 5, range));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(range, RangeData(4, 6));
    EXPECT_EQ(read->GetTable().GetUTF8String(), "settings;");
    EXPECT_EQ(read->GetKey().GetUTF8String(), "key 1");
    EXPECT_EQ(read->GetField().GetUTF8String(), "[Name]");
    EXPECT_EQ(read->GetValue().GetUTF8String(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(read->GetTagID(), tag->GetTagID());
}

TEST_F(KXSQLFacadeTest, FacadeListsAppliesAndReadsTags)
{
    Utils<IKXSQLFacade> facade;
    SetText(u"[A][B] [A]");
    Merge(story);
    ASSERT_EQ(U8(Text()), "xy x");
    K2Vector<PMString> listed;
    facade->GetTags(story, 0, story->TotalLength(), listed);
    ASSERT_EQ(listed.size(), 15u) << "five strings for each of three tags";
    EXPECT_EQ(listed[2].GetUTF8String(), "[A]");
    EXPECT_EQ(listed[7].GetUTF8String(), "[B]");
    EXPECT_EQ(listed[8].GetUTF8String(), "y");

    int32 at = 3;
    EXPECT_EQ(facade->ApplyTag(story, at, 1, K2Vector<PMString>{"T", "K", "[F]", "V"}), kFailure);
    EXPECT_EQ(facade->ApplyTag(story, at, 1, K2Vector<PMString>{"T", "K", "[F]", "V", "-5"}), kSuccess);
    RangeData range;
    InterfacePtr<IKXSQLDataTagTextAttr> applied(facade->QueryKXSQLDataTag(story, 3, range));
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->GetTagID(), uint32(-5));
    EXPECT_EQ(range, RangeData(3, 4));

    WideString text;
    facade->GetTextFromRange(story, 1, 100, text);
    EXPECT_EQ(U8(text.GetUTF16String()), "y x") << "never the closing character";
    facade->GetTextFromRange(story, 3, 2, text);
    EXPECT_EQ(text.NumUTF16TextChars(), 0);
    EXPECT_FALSE(facade->CanApplyTag(story, 0, 1));
    EXPECT_FALSE(facade->CanInsertTag(story, 0, 1));

    // The trace shows a tag per alert until the answer is "No".
    int answered = 0;
    {
        kx::ScopedAlertResponder answer(
            [&](const kx::AlertRecord&) { return int16(++answered == 2 ? 2 : 1); });
        facade->TraceTags(document);
    }
    EXPECT_EQ(answered, 2);
    ASSERT_FALSE(Alerts().empty());
    EXPECT_EQ(Alerts().front(), kSettings.GetUTF8String() + "7[A]x01");
}

// The font style of each character of the story.
std::vector<std::string> FontStyles(ITextModel* model)
{
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    std::vector<std::string> styles;
    for (int32 at = 0; at + 1 < model->TotalLength(); ++at)
    {
        InterfacePtr<ITextAttrFontStyle> style(static_cast<ITextAttrFontStyle*>(
            strand->QueryAttributeAt(at, kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE)));
        styles.push_back(style != nullptr ? PMString(style->GetFontStyle()).GetUTF8String() : "");
    }
    return styles;
}

// A merged story shows its values and the facade says so (a new document's switch says field
// texts). Show Tags shows the field texts in one undo step (a locked story keeps its values, a
// value that ends a paragraph keeps that paragraph end, a value typed into keeps the typed text);
// pressed again at once (a save between) it gives the page and the undo steps back as they were.
TEST_F(KXSQLFacadeTest, DisplayedSwitchedTwiceGivesThePageAndTheUndoStepsBack)
{
    Utils<IKXSQLFacade> facade;
    EXPECT_EQ(facade->GetTagDisplayed(document), 0) << "a new document";
    SetText(u"[A] [Lines]end [Coded] [B].");
    Merge(story);
    ASSERT_EQ(U8(Text()), U8(u"x T\rend Caf\u00E9 bold & co y."));
    const UIDRef lockedFrame = NewFrame(document, PMRect(20, 440, 420, 520), IPathUtils::kTextFrame);
    InterfacePtr<ITextModel> locked(Story(lockedFrame));
    Insert(locked, 0, u"[B]");
    Merge(locked);
    InterfacePtr<ITextModelCmds> lockCmds(locked, UseDefaultIID());
    ASSERT_EQ(CmdUtils::ProcessCommandAndRelease(lockCmds->SetLockCmd(kTrue, kFalse)), kSuccess);
    // Typed at the end of the value "y": the typed text stays its value's.
    Insert(story, story->TotalLength() - 2, u"ou");
    ASSERT_EQ(U8(Text()), U8(u"x T\rend Caf\u00E9 bold & co you."));
    EXPECT_EQ(facade->GetTagDisplayed(document), 1) << "the page shows values";
    EXPECT_EQ(facade->SetTagDisplayed(document, 1), kSuccess) << "shown already: nothing to do";

    const std::vector<uint8> values = Image(document);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const int32 steps = CmdUtils::UndoStepCount(doc);
    ASSERT_EQ(facade->SetTagDisplayed(document, 0), kSuccess);
    EXPECT_EQ(facade->GetTagDisplayed(document), 0);
    EXPECT_EQ(U8(Text()), "[A] [Lines]\rend [Coded] you.") << "fields, the paragraph end kept";
    EXPECT_EQ(U8(TextOf(locked)), "y") << "a locked story is left alone";
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
    EXPECT_EQ(CmdUtils::UndoStepName(doc).GetUTF8String(),
              "kKXSQLSetTagDisplayedSequenceStringKey");
    const std::vector<uint8> fields = Image(document);
    // Saved between the presses: the save changes nothing of the document.
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(folder.Path("fields.pgdoc"))),
              kSuccess);

    ASSERT_EQ(facade->SetTagDisplayed(document, 1), kSuccess);
    EXPECT_EQ(facade->GetTagDisplayed(document), 1);
    EXPECT_EQ(Image(document), values) << "the page as it was, typed text and styles included";
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps);
    EXPECT_TRUE(Alerts().empty());
    // The first press stands as the step to redo, as after Edit > Undo of it; either way the next
    // press shows the field texts again.
    EXPECT_EQ(CmdUtils::RedoStepName(doc).GetUTF8String(),
              "kKXSQLSetTagDisplayedSequenceStringKey");
    ASSERT_TRUE(CmdUtils::RedoLastStep(doc));
    EXPECT_EQ(Image(document), fields);
    EXPECT_EQ(facade->GetTagDisplayed(document), 0);
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(Image(document), values);
    ASSERT_EQ(facade->SetTagDisplayed(document, 0), kSuccess);
    EXPECT_EQ(Image(document), fields);
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
}

// Back to values after another change (the document saved and opened again, another edit):
// each value as a merge shows it, its inline codes as formatting, never as text, one undo step.
TEST_F(KXSQLFacadeTest, ValuesShownAfterOtherChangesAreShownAsTheMergeShowsThem)
{
    Utils<IKXSQLFacade> facade;
    SetText(u"[A] [Lines]end [Coded] [B].");
    Merge(story);
    const std::vector<SeenTag> merged = Tags();
    const std::vector<std::string> styles = FontStyles(story);
    ASSERT_NE(styles[13], styles[8]) << "\"bold\" is bold, \"Caf\u00E9\" is not";

    ASSERT_EQ(facade->SetTagDisplayed(document, 0), kSuccess);
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndOpen("fields.pgdoc"));
    EXPECT_EQ(U8(Text()), "[A] [Lines]\rend [Coded] [B].");
    EXPECT_EQ(facade->GetTagDisplayed(document), 0) << "opened again, it shows field texts";
    Insert(story, story->TotalLength() - 1, u"!");

    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    const int32 steps = CmdUtils::UndoStepCount(doc);
    ASSERT_EQ(facade->SetTagDisplayed(document, 1), kSuccess);
    EXPECT_EQ(U8(Text()), U8(u"x T\rend Caf\u00E9 bold & co y.!"));
    EXPECT_EQ(Tags(), merged);
    std::vector<std::string> expected = styles;
    expected.push_back(styles.back());
    EXPECT_EQ(FontStyles(story), expected);
    EXPECT_EQ(CmdUtils::UndoStepCount(doc), steps + 1);
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(U8(Text()), "[A] [Lines]\rend [Coded] [B].!");
    EXPECT_EQ(facade->GetTagDisplayed(document), 0);
}

// A document whose values a version before showed with their codes as text (its first press of
// Show Tags after a build): such a value reads as the value; Show Tags shows field texts, and
// pressed again the values as a merge shows them.
TEST_F(KXSQLFacadeTest, ValuesShownWithTheirCodesAsTextComeBackFormatted)
{
    Utils<IKXSQLFacade> facade;
    SetText(u"[Coded] end");
    Merge(story);
    const std::vector<std::string> styles = FontStyles(story);
    RangeData value;
    InterfacePtr<IKXSQLDataTagTextAttr> held(facade->QueryKXSQLDataTag(story, 0, value));
    ASSERT_NE(held, nullptr);
    // As the version before put it back: the Value's text, its codes and all, tagged.
    ASSERT_EQ(
        KXSQLFacadeUtils::ReplaceText(story, 0, value.Length(), W(u"Caf\u00E9 <b>bold</b> & co")),
        kSuccess);
    ASSERT_EQ(KXSQLFacadeUtils::ApplyDataTagCharacterAttribute(story, 0, 21, held), kSuccess);
    ASSERT_EQ(U8(Text()), U8(u"Caf\u00E9 <b>bold</b> & co end"));
    EXPECT_EQ(facade->GetTagDisplayed(document), 1);
    ASSERT_EQ(facade->SetTagDisplayed(document, 0), kSuccess);
    EXPECT_EQ(U8(Text()), "[Coded] end");
    // Pressed again at once: not the display the version before left, the merge's.
    ASSERT_EQ(facade->SetTagDisplayed(document, 1), kSuccess);
    EXPECT_EQ(U8(Text()), U8(u"Caf\u00E9 bold & co end"));
    EXPECT_EQ(FontStyles(story), styles);
}

// Text typed into the tagged range of a field text shown, before or after it ("New [A]",
// "[Coded]!", "[B] too"): the page still shows field texts; shown again, each value stands in
// its field text's place with the typed text around it, as text typed around the value would
// (its codes formatting the value alone), and no field text is left to be written back as a value.
TEST_F(KXSQLFacadeTest, TextTypedAroundAFieldTextShownStaysAroundItsValue)
{
    Utils<IKXSQLFacade> facade;
    SetText(u"[A] [Coded] [B].");
    Merge(story);
    ASSERT_EQ(facade->SetTagDisplayed(document, 0), kSuccess);
    Insert(story, 0, u"New ");
    Insert(story, 15, u"!");
    Insert(story, 20, u" too");
    ASSERT_EQ(U8(Text()), "New [A] [Coded]! [B] too.");
    EXPECT_EQ(facade->GetTagDisplayed(document), 0);

    ASSERT_EQ(facade->SetTagDisplayed(document, 1), kSuccess);
    EXPECT_EQ(U8(Text()), U8(u"New x Caf\u00E9 bold & co! y too."));
    EXPECT_EQ(facade->GetTagDisplayed(document), 1);
    const std::vector<std::string> styles = FontStyles(story);
    EXPECT_NE(styles[11], styles[6]) << "\"bold\" is bold, \"Caf\u00E9\" is not";
    EXPECT_EQ(styles[20], styles[6]) << "nor is the \"!\" typed after the value";
    RangeData range;
    InterfacePtr<IKXSQLDataTagTextAttr> a(facade->QueryKXSQLDataTag(story, 0, range));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(range, RangeData(0, 5)) << "\"New x\", the value typed into";
}

TEST_F(KXSQLFacadeTest, HilitedSwitchIsAnUndoableCommandOnTheWorkspace)
{
    Utils<IKXSQLFacade> facade;
    EXPECT_EQ(facade->GetTagHilited(document), 0);
    ASSERT_EQ(facade->SetTagHilited(document, 1), kSuccess);
    EXPECT_EQ(facade->GetTagHilited(document), 1);
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    EXPECT_EQ(CmdUtils::UndoStepName(doc).GetUTF8String(), "kKXSQLSetTagHilitedSequenceStringKey");
    ASSERT_TRUE(CmdUtils::UndoLastStep(doc));
    EXPECT_EQ(facade->GetTagHilited(document), 0);
    EXPECT_EQ(facade->SetTagHilited(UIDRef(), 1), kFailure);
    EXPECT_EQ(facade->GetTagDisplayed(UIDRef()), 0);

    ASSERT_EQ(facade->SetTagHilited(document, 1), kSuccess);
    ASSERT_EQ(facade->SetTagDisplayed(document, 1), kSuccess);
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndOpen("switches.pgdoc"));
    EXPECT_EQ(facade->GetTagHilited(document), 1);
    EXPECT_EQ(facade->GetTagDisplayed(document), 1);
}

TEST_F(KXSQLFacadeTest, TypingAtATaggedRunStampsTheEditedItemOnly)
{
    SetKXSQLData(frame, "c", "7", kSettings, "o;", "3", "2001-1-1 00:00:00");
    const UIDRef other = NewFrame(document, PMRect(20, 440, 420, 520), IPathUtils::kTextFrame);
    SetKXSQLData(other, "c", "8", kSettings, "o;", "4", "2001-1-1 00:00:00");
    InterfacePtr<ITextModel> otherStory(Story(other));
    Insert(otherStory, 0, u"[A]");
    SetText(u"[A]");
    Merge(story);
    Merge(otherStory);
    const std::string untouched = RawData(other);
    EXPECT_NE(RawData(frame).find("2001-1-1"), std::string::npos) << "the merge stamps nothing";

    Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story), 1, 1);
    Insert(story, 1, u"z");
    const std::string stamped = RawData(frame);
    EXPECT_EQ(stamped.find("2001-1-1"), std::string::npos) << stamped;
    EXPECT_EQ(stamped.rfind("***DelPart***") + 13 + 19, stamped.size()) << "a time after the fifth field";
    EXPECT_EQ(RawData(other), untouched) << "the other item's story was not typed in";
    Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
}

TEST_F(KXSQLFacadeTest, RemoteAnchorsAnItemInPlaceOfACharacter)
{
    SetText(u"a#b");
    const UIDRef item = NewFrame(document, PMRect(500, 20, 540, 60));
    UIDRef anchored = item;
    EXPECT_EQ(Remote()->RemoteHandleInlineBarCode(story, anchored, 1), kSuccess);
    EXPECT_EQ(U8(Text()), "a\uFFFCb");
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    EXPECT_EQ(document.GetDataBase()->GetClass(node->GetParentUID()), kInlineBoss);
    EXPECT_NE(Remote()->RemoteHandleInlineBarCode(nullptr, anchored, 0), kSuccess);
}

} // namespace
