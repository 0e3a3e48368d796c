// The text merge into a story, the special-code and character-code passes, and the restore.
#include "KXSQLTextMergeFixture.h"

#include "DorvelUniCode.h"
#include "IDocument.h"
#include "IKXSQLMergeDigest.h"
#include "IObjectStyles.h"
#include "IPageItemTypeUtils.h"
#include "ITextAttributes.h"
#include "ITextStyles.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLItemIsCurrent.h"
#include "KXSQLTextMerge.h"
#include "KXSQLUpdate.h"

using namespace kxsql::test;

namespace
{

const PMString kSettings("127.0.0.1;3306;editor;;shop;items;ID;;;mySQL;;;;;;;;;;;;;");
const WideString kHeader(u"ID\rA\rB\rName with space\rEmpty\rLines\rHead\rEm\rBold\r");
const WideString kRecord(
    u"7\rx\ry\rspaced\r\rT<br>B\r<pstyle:Head>T<br>B\r<cstyle:Em>x<end>y\r<b>z</b>\r");
const WideString kOtherRecord(u"8\rxx\ryy\rsp\r\rL1<br>L2\rH\rE\rZ\r");

class KXSQLTextMergeTest : public TextMergeTest
{
protected:
    void Merge(const WideString& record = kRecord)
    {
        handleTextToModel(story, kHeader, record, "7", kSettings, Doc());
    }
    // Saves the document and opens it again (frame and story follow it); the caller holds no
    // other interface of it.
    void SaveAndOpenAgain()
    {
        const UID frameUID = frame.GetUID();
        story.reset();
        const fs::path file = folder.Path("saved.pgdoc");
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(file)), kSuccess);
        ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
        ASSERT_EQ(Utils<IDocumentCommands>()->Open(&document, IDFile(file)), kSuccess);
        frame = UIDRef(document.GetDataBase(), frameUID);
        story = Story(frame);
    }
    void Restore()
    {
        Utils<IKXSQLFacade>()->GetBoxTags(story, kHeader, kRecord, "7", kSettings, false, false,
                                          "Quillmark");
    }
    UID NewParagraphStyle(const char* name)
    {
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
        InterfacePtr<IStyleInfo> info(create, UseDefaultIID());
        info->SetName(name);
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        create->SetItemList(UIDList(doc->GetDocWorkSpace()));
        EXPECT_EQ(CmdUtils::ProcessCommand(create), kSuccess);
        return create->GetItemList()->At(0);
    }
    UID CharacterStyle(const char* name)
    {
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        InterfacePtr<IStyleGroupManager> styles(doc->GetDocWorkSpace(), IID_ICHARSTYLES);
        return styles->FindByName(name);
    }
    std::string FontStyleAt(int32 at)
    {
        InterfacePtr<ITextAttrFontStyle> style(
            AttributeAt<ITextAttrFontStyle>(at, kTextAttrFontStyleBoss));
        return style != nullptr ? style->GetFontStyle().GetUTF8String() : "";
    }
};

struct MergeCase
{
    const char* name;
    std::u16string templ;
    std::u16string merged;
    std::vector<std::tuple<int32, int32, std::string>> tags; // start, end, field
};

TEST_F(KXSQLTextMergeTest, MergesFieldsBlocksAndCodesAndRestoresTheTemplate)
{
    WideString formatted(u"'1234567','###-###-###'");
    CreateFormatString(formatted);
    const std::u16string number = formatted.GetUTF16String();
    const std::string fm = "<KXFM>'1234567','###-###-###'</KXFM>";
    const MergeCase cases[] = {
        {"two fields", u"[A] and [B]", u"x and y", {{0, 1, "[A]"}, {6, 7, "[B]"}}},
        {"side by side", u"[A][B]", u"xy", {{0, 1, "[A]"}, {1, 2, "[B]"}}},
        {"missing field", u"<[Zed]>", u"<\uFEFF>", {{1, 2, "[Zed]"}}},
        {"empty value", u"[Empty].", u"\uFEFF.", {{0, 1, "[Empty]"}}},
        {"name with a space", u"[Name with space]", u"spaced", {{0, 6, "[Name with space]"}}},
        {"line break", u"[Lines]!", u"T\rB!", {{0, 3, "[Lines]"}}},
        {"unclosed bracket", u"[A] [open", u"x [open", {{0, 1, "[A]"}}},
        {"conditional", u"<KXIF>'[A]'=='x','yes','no'</KXIF>", u"yes",
         {{0, 3, "<KXIF>'[A]'=='x','yes','no'</KXIF>"}}},
        {"nested conditional",
         u"<KXIF>'[B]'=='y','<KXIF>'[A]'=='q','in','out'</KXIF>','no'</KXIF>", u"out",
         {{0, 3, "<KXIF>'[B]'=='y','<KXIF>'[A]'=='q','in','out'</KXIF>','no'</KXIF>"}}},
        {"number format", u"Price <KXFM>'1234567','###-###-###'</KXFM>", u"Price " + number,
         {{6, 6 + int32(number.size()), fm}}},
        {"plain block", u"<KXBC>[A]-[B]</KXBC>", u"x-y", {{0, 3, "<KXBC>[A]-[B]</KXBC>"}}},
        {"unclosed block", u"<KXIF>'a'=='a','1','2' <KXBC>[A]</KXBC>",
         u"<KXIF>'a'=='a','1','2' x", {{23, 24, "<KXBC>[A]</KXBC>"}}},
        {"bold value", u"[Bold]", u"z", {{0, 1, "[Bold]"}}},
    };
    for (const MergeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetText(c.templ);
        Merge();
        EXPECT_EQ(U8(Text()), U8(c.merged));
        std::vector<std::tuple<int32, int32, std::string>> seen;
        for (const SeenTag& tag : Tags())
        {
            seen.emplace_back(tag.start, tag.end, tag.field);
            // A block without merged values has no record to name.
            const bool fromRecord = tag.field.find('[') != std::string::npos;
            EXPECT_EQ(tag.table, fromRecord ? kSettings.GetUTF8String() : "");
            EXPECT_EQ(tag.key, fromRecord ? "7" : "");
        }
        EXPECT_EQ(seen, c.tags);
        Restore();
        EXPECT_EQ(U8(Text()), U8(c.templ)) << "restored";
        EXPECT_TRUE(Tags().empty());
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLTextMergeTest, ConditionalEqualityComparesTheMergedTextExactly)
{
    const WideString header(u"ID\rCode\r");
    const struct
    {
        std::u16string code, templ, merged;
    } cases[] = {
        {u"007", u"<KXIF>'[Code]'=='7','eq-THEN','eq-ELSE'</KXIF>", u"eq-ELSE"},
        {u"007", u"<KXIF>'[Code]'=='007','eq-THEN','eq-ELSE'</KXIF>", u"eq-THEN"},
        {u"1.0", u"<KXIF>'[Code]'!='1','ne-THEN','ne-ELSE'</KXIF>", u"ne-THEN"},
        // The orderings keep reading numbers as numbers.
        {u"10", u"<KXIF>'[Code]'>'9','gt-THEN','gt-ELSE'</KXIF>", u"gt-THEN"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(U8(c.templ));
        SetText(c.templ);
        handleTextToModel(story, header, WideString(u"7\r" + c.code + u"\r"), "7", kSettings,
                          Doc());
        EXPECT_EQ(U8(Text()), U8(c.merged));
    }
}

TEST_F(KXSQLTextMergeTest, CharacterCodesFormatTheirRunsOnly)
{
    SetText(u"<i>a</i><b>b</b><bi>c</bi>x<sup>2</sup><sub>3</sub><u>u</u>.");
    Merge();
    ASSERT_EQ(U8(Text()), "abcx23u.");
    EXPECT_EQ(FontStyleAt(0), "Italic");
    EXPECT_EQ(FontStyleAt(1), "Bold");
    EXPECT_EQ(FontStyleAt(2), "Bold Italic");
    EXPECT_EQ(FontStyleAt(3), "Regular");
    InterfacePtr<ITextAttrInt16> sup(AttributeAt<ITextAttrInt16>(4, kTextAttrPositionBoss));
    InterfacePtr<ITextAttrInt16> sub(AttributeAt<ITextAttrInt16>(5, kTextAttrPositionBoss));
    InterfacePtr<ITextAttrInt16> none(AttributeAt<ITextAttrInt16>(3, kTextAttrPositionBoss));
    EXPECT_EQ(sup->GetInt16(), 1);
    EXPECT_EQ(sub->GetInt16(), 2);
    EXPECT_EQ(none->GetInt16(), 0);
    InterfacePtr<ITextAttrBoolean> under(AttributeAt<ITextAttrBoolean>(6, kTextAttrUnderlineBoss));
    InterfacePtr<ITextAttrBoolean> after(AttributeAt<ITextAttrBoolean>(7, kTextAttrUnderlineBoss));
    EXPECT_TRUE(under->GetBoolean());
    EXPECT_FALSE(after->GetBoolean());

    // Nested pairs of one code: every code goes and a, b and c end up italic.
    SetText(u"<i>a<i>b</i>c</i>d");
    Merge();
    EXPECT_EQ(U8(Text()), "abcd");
    for (int32 at : {0, 1, 2})
        EXPECT_EQ(FontStyleAt(at), "Italic") << at;
    EXPECT_EQ(FontStyleAt(3), "Regular");
}

TEST_F(KXSQLTextMergeTest, StylesOfAValueStayOnTheValue)
{
    const UID head = NewParagraphStyle("Head");
    SetText(u"[Head]\rafter\r[Em]");
    Merge();
    ASSERT_EQ(U8(Text()), "T\rB\rafter\rxy");
    EXPECT_EQ(StyleAt(kParaAttrStrandBoss, 0), head);
    EXPECT_NE(StyleAt(kParaAttrStrandBoss, 2), head) << "the value's second paragraph";
    EXPECT_NE(StyleAt(kParaAttrStrandBoss, 4), head) << "the story's next paragraph";
    const UID em = CharacterStyle("Em");
    ASSERT_NE(em, kInvalidUID) << "a missing character style is created";
    EXPECT_EQ(StyleAt(kCharAttrStrandBoss, 10), em);
    EXPECT_NE(StyleAt(kCharAttrStrandBoss, 11), em);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLTextMergeTest, MergeRestoreMergeEqualsAFreshMerge)
{
    const std::u16string templ =
        u"[A] [B]\r<KXIF>'[A]'=='xx','big','small'</KXIF> [Lines]\r[Bold] [Name with space]";
    SetText(templ);
    Merge(kRecord);
    Restore();
    EXPECT_EQ(U8(Text()), U8(templ));
    Merge(kOtherRecord);
    const std::u16string again = Text();
    const std::vector<SeenTag> againTags = Tags();

    SetText(templ);
    Restore();
    Merge(kOtherRecord);
    EXPECT_EQ(U8(Text()), U8(again));
    EXPECT_EQ(Tags(), againTags);
    EXPECT_EQ(U8(again), "xx yy\rbig L1\rL2\rZ sp");
}

// A field takes the value at the first header entry equal to its whole name (case and length
// count); the gateway's pseudo-fields and the empty name after the header's final CR have no
// value in the record. The digest reads the same values: a later entry of the same name is not
// part of it.
TEST_F(KXSQLTextMergeTest, FieldsTakeTheFirstEntryOfExactlyTheirName)
{
    const WideString header(u"ID\rName\rName\rName2\rNa\rNAME\rLOOP\rLINECOUNTER\r");
    const std::u16string values = u"first\rsecond\rtwo\rna\rupper\r";
    const WideString record(u"7\r" + values);
    SetText(u"[Name]|[Name2]|[Na]|[NAME]|[name]|[Nam]|[LOOP]|[LINECOUNTER]|[]|[Name]");
    handleTextToModel(story, header, record, "7", kSettings, Doc());
    EXPECT_EQ(U8(Text()), U8(u"first|two|na|upper|\uFEFF|\uFEFF|\uFEFF|\uFEFF|\uFEFF|first"));
    std::vector<std::pair<std::string, std::string>> tags;
    for (const SeenTag& tag : Tags())
        tags.emplace_back(tag.field, tag.value);
    const std::string mark = U8(u"\uFEFF");
    EXPECT_EQ(tags, (std::vector<std::pair<std::string, std::string>>{{"[Name]", "first"},
                                                                      {"[Name2]", "two"},
                                                                      {"[Na]", "na"},
                                                                      {"[NAME]", "upper"},
                                                                      {"[name]", mark},
                                                                      {"[Nam]", mark},
                                                                      {"[LOOP]", mark},
                                                                      {"[LINECOUNTER]", mark},
                                                                      {"[]", mark},
                                                                      {"[Name]", "first"}}));

    Utils<IPageItemTypeUtils> types;
    const auto digest = [&](std::u16string changed)
    { return MergeDigestOf(frame, header, WideString(u"7\r" + changed), "7", kSettings, {}, types); };
    const auto replaced = [&](const std::u16string& from, const std::u16string& to)
    {
        std::u16string changed = values;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    ASSERT_TRUE(digest(values).has_value());
    EXPECT_EQ(digest(replaced(u"second", u"other")), digest(values)) << "a later Name";
    EXPECT_NE(digest(replaced(u"first", u"other")), digest(values));
    EXPECT_NE(digest(replaced(u"upper", u"other")), digest(values));
    EXPECT_NE(digest(values + u"loop\r"), digest(values)) << "a value for LOOP";
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KXSQLTextMergeTest, TagsNeverHoldThePassword)
{
    SetText(u"[A]");
    handleTextToModel(story, kHeader, kRecord, "7",
                      "127.0.0.1;3306;editor;secret;shop;items;ID;;;mySQL;;;;;;;;;;;;;", Doc());
    ASSERT_EQ(Tags().size(), 1u);
    EXPECT_EQ(Tags()[0].table, kSettings.GetUTF8String());
}

TEST_F(KXSQLTextMergeTest, AStoryWithoutFieldsIsLeftAlone)
{
    const std::vector<uint8> before = Image(document);
    Merge();
    EXPECT_EQ(Image(document), before) << "an empty story";
    SetText(u"plain text, <KXIF no block");
    const std::vector<uint8> plain = Image(document);
    Merge();
    Restore();
    EXPECT_EQ(Image(document), plain);
}

// A table's cells stand outside the story: its digest reads the fields they name, by name, so a
// header in another order, or with a field that nothing reads added or removed, leaves the item
// current, and a changed value of a cell does not. A digest stored before the tables' fields
// were kept (every field in the header's order) matches while the header stays as it was, and
// is saved and read back in that form.
TEST_F(KXSQLTextMergeTest, ATableReadsItsFieldsByNameAndAnEarlierDigestStillMatches)
{
    const WideString header(u"ID\rName\rPrice\rStock\r"), record(u"7\rApple\r1\r5\r");
    SetText(u"<KXTB TableStyle=\"\" HeaderRow=\"false\" FooterRow=\"false\">[Name]\t"
            u"<KXIF>'[Flag]'=='y','new','old'</KXIF></KXTB> pie");
    MergeItemsInList(Doc(), UIDList(frame), header, record, "7", kSettings, WideString(),
                     "Quillmark");
    ASSERT_EQ(U8(Text()), U8(u"\uFEFF\u0016\uFEFF pie"));
    Utils<IPageItemTypeUtils> types;
    const auto shows = [&](const std::u16string& fields, const std::u16string& values)
    {
        return ItemShowsRecord(frame, WideString(fields), WideString(values), "7", kSettings, "",
                               "", types);
    };
    struct Case
    {
        std::u16string header;
        std::u16string record;
        bool current;
        const char* what;
    };
    const Case cases[] = {
        {u"ID\rName\rPrice\rStock\r", u"7\rApple\r1\r5\r", true, "as merged"},
        {u"ID\rStock\rName\rPrice\r", u"7\r5\rApple\r1\r", true, "fields in another order"},
        {u"ID\rName\rPrice\rStock\rColour\r", u"7\rApple\r1\r5\rred\r", true, "a field added"},
        {u"ID\rName\r", u"7\rApple\r", true, "unread fields removed"},
        {u"ID\rName\rPrice\rStock\r", u"7\rPear\r1\r5\r", false, "a cell's value changed"},
        {u"ID\rName\rFlag\r", u"7\rApple\ry\r", false, "a field a cell's block reads added"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shows(c.header, c.record), c.current) << c.what;

    InterfacePtr<IKXSQLMergeDigest> stored(frame, UseDefaultIID());
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->Get().has_value());
    EXPECT_EQ(stored->Get()->tableFields,
              (std::vector<WideString>{WideString("Name"), WideString("Flag")}));
    const std::optional<KXSQLRecordDigest> whole = MergeDigestOf(
        frame, story, nullptr, header, record, "7", kSettings, nullptr, false,
        KXSQLFixedText::kEveryCharacter, *types,
        nullptr, nullptr);
    ASSERT_TRUE(whole.has_value());
    const KXSQLStoredMergeDigest earlier{*whole, {}, true, false, {}, KXSQLFixedText::kEveryCharacter,
                                         *whole};
    stored->Set(earlier);
    EXPECT_TRUE(shows(cases[0].header, cases[0].record)) << "an earlier digest";
    EXPECT_FALSE(shows(cases[1].header, cases[1].record)) << "an earlier digest, merged once";

    stored.reset();
    SaveAndOpenAgain();
    ASSERT_FALSE(HasFatalFailure());
    InterfacePtr<IKXSQLMergeDigest> read(frame, UseDefaultIID());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Get(), std::optional<KXSQLStoredMergeDigest>(earlier));
    EXPECT_TRUE(shows(cases[0].header, cases[0].record)) << "an earlier digest, read again";
}

// Text typed into a merged story outside its values leaves the item current where it is fixed
// text, which a merge leaves as it stands (brackets typed around text too), and not where the
// merge reads it: a field typed whole, a code block, the name of an inline design. A digest stored before the fixed text was left out
// covers every character of it: compared in that form (typed fixed text makes it differ), and
// saved and read back in it.
TEST_F(KXSQLTextMergeTest, FixedTextTypedIsNoReasonToMergeWhatAMergeReadsIs)
{
    const std::u16string templ = u"[A] and [B] <KXIM><Design>card.idms</Design></KXIM> end";
    const std::u16string merged = u"x and y <KXIM><Design>card.idms</Design></KXIM> end";
    struct Case
    {
        const char* what;
        std::u16string after; // typed after the first occurrence of this text of the story
        std::u16string typed;
        bool current;
    };
    const Case cases[] = {
        {"fixed text at the end", u" end", u" NEW", true},
        {"fixed text between values", u"x an", u"X", true},
        {"fixed text after a design block", u"</KXIM>", u" (new)", true},
        {"a paragraph end", u"x and", u"\r", true},
        {"a field", u"x and", u" [B]", false},
        {"a conditional block", u" end", u" <KXIF>'1'=='1','a','b'</KXIF>", false},
        {"the name of the design", u"card", u"s", false},
        {"a \"<\" before the design's block", u"y ", u"a<b ", true},
        {"a \">\" after it", u"</KXIM>", u" a>b", true},
        {"a \"[\" that no \"]\" closes", u" end", u" [x", true},
        {"a \"]\" alone", u"x an", u"]", true},
        // Its "]" is the next field's, which the restore puts back: a stretch of its own.
        {"a \"[\" that only a field's \"]\" closes", u"x an", u"[", true},
        // Typed text, brackets and all: only a field typed whole (a name of the header) is read.
        {"a \"[\" and a \"]\" typed around fixed text", u"x an", u"[d]", true},
        {"a footnote mark", u" end", u" [1]", true},
        {"a character code's pair", u" end", u" <b>new</b>", false},
        {"a character code opened alone", u" end", u" <b>new", true},
    };
    Utils<IPageItemTypeUtils> types;
    const auto shows = [&] {
        return ItemShowsRecord(frame, kHeader, kRecord, "7", kSettings, "", "", types);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetText(templ);
        MergeItemsInList(Doc(), UIDList(frame), kHeader, kRecord, "7", kSettings, WideString(),
                         "Quillmark");
        ASSERT_EQ(U8(Text()), U8(merged));
        ASSERT_TRUE(shows());
        Insert(story, TextIndex(Text().find(c.after) + c.after.size()), c.typed);
        EXPECT_EQ(shows(), c.current) << U8(Text());
    }

    SetText(templ);
    MergeItemsInList(Doc(), UIDList(frame), kHeader, kRecord, "7", kSettings, WideString(),
                     "Quillmark");
    InterfacePtr<IKXSQLMergeDigest> stored(frame, UseDefaultIID());
    ASSERT_NE(stored, nullptr);
    std::optional<KXSQLStoredMergeDigest> earlier = stored->Get();
    ASSERT_TRUE(earlier.has_value());
    EXPECT_EQ(earlier->fixedText, KXSQLFixedText::kAsTheMergeReads);
    const std::vector<WideString> none;
    const std::optional<KXSQLRecordDigest> everyCharacter =
        MergeDigestOf(frame, story, nullptr, kHeader, kRecord, "7", kSettings, &none, true,
                      KXSQLFixedText::kEveryCharacter,
                      *types, nullptr, nullptr);
    ASSERT_TRUE(everyCharacter.has_value());
    earlier->digest = *everyCharacter;
    earlier->fixedText = KXSQLFixedText::kEveryCharacter;
    stored->Set(earlier);
    EXPECT_TRUE(shows()) << "an earlier digest";
    stored.reset();
    SaveAndOpenAgain();
    ASSERT_FALSE(HasFatalFailure());
    InterfacePtr<IKXSQLMergeDigest> read(frame, UseDefaultIID());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Get(), earlier);
    EXPECT_TRUE(shows()) << "an earlier digest, read again";
    Insert(story, TextIndex(Text().size()), u" NEW");
    EXPECT_FALSE(shows()) << "an earlier digest covers the fixed text";
}

// In a story without a "[" or "<" of its own, a ">" or "]" typed is fixed text too.
TEST_F(KXSQLTextMergeTest, ALoneClosingBracketTypedIntoAPlainStoryIsFixedText)
{
    Utils<IPageItemTypeUtils> types;
    for (const std::u16string typed : {u" a>b", u" x]", u" a&b"})
    {
        SCOPED_TRACE(U8(typed));
        SetText(u"[A] and [B] end");
        MergeItemsInList(Doc(), UIDList(frame), kHeader, kRecord, "7", kSettings, WideString(),
                         "Quillmark");
        Insert(story, TextIndex(Text().size()), typed);
        EXPECT_TRUE(ItemShowsRecord(frame, kHeader, kRecord, "7", kSettings, "", "", types))
            << U8(Text());
    }
}

// The merge finds a design's block wherever it stands: a "<" of the fixed text before it, which
// the ">" of the block's own code would close, leaves the whole block read, so an edit of the
// design's name still merges the card, and fixed text typed after the block still does not.
TEST_F(KXSQLTextMergeTest, AnAngleBracketOfTheFixedTextBeforeADesignBlockLeavesTheBlockRead)
{
    const std::u16string block = u"<KXIM><Design>card.idms</Design></KXIM>";
    const std::u16string before[] = {u"[A] < 10 ", u"[A] a<b ", u"< [A] "};
    Utils<IPageItemTypeUtils> types;
    const auto shows = [&] {
        return ItemShowsRecord(frame, kHeader, kRecord, "7", kSettings, "", "", types);
    };
    for (const std::u16string& fixed : before)
        for (const bool inTheName : {true, false})
        {
            SCOPED_TRACE(U8(fixed) + (inTheName ? "design's name" : "after the block"));
            SetText(fixed + block + u" end");
            MergeItemsInList(Doc(), UIDList(frame), kHeader, kRecord, "7", kSettings,
                             WideString(), "Quillmark");
            ASSERT_NE(Text().find(block), std::u16string::npos) << U8(Text());
            ASSERT_TRUE(shows()) << U8(Text());
            const std::u16string after = inTheName ? u"card" : u"</KXIM>";
            Insert(story, TextIndex(Text().find(after) + after.size()), u"s");
            EXPECT_EQ(shows(), !inTheName) << U8(Text());
        }
}

} // namespace
