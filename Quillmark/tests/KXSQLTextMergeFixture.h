// A document with one text frame, a record to merge into it, and readers of its tags.
#pragma once

#include "IKXSQLDataTagTextAttr.h"
#include "IKXSQLFacade.h"
#include "ITextStrand.h"
#include "QuillmarkFixture.h"

#include <string>
#include <tuple>
#include <vector>

namespace kxsql::test
{

// A data tag as a test sees it: where it lies and what it holds.
struct SeenTag
{
    // Half-open: "[A]" merged to "x" at the start of a story gives 0 and 1, and a tag right after
    // it starts at 1.
    int32 start = 0;
    int32 end = 0;
    std::string field;
    std::string value;
    // The settings string the merge was given, with the password field emptied; empty, like the
    // key, for a block that merged no field.
    std::string table;
    std::string key;
    // Compares all six members, while the printer below shows only four: two tags that print alike
    // in a failure differ in table or key.
    friend bool operator==(const SeenTag&, const SeenTag&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const SeenTag& tag)
{
    return out << "[" << tag.start << "," << tag.end << ") field=" << tag.field
               << " value=" << tag.value;
}

// The data tags of a story, in story order.
inline std::vector<SeenTag> TagsOfStory(ITextModel* model)
{
    std::vector<SeenTag> tags;
    Utils<IKXSQLFacade> facade;
    for (int32 p = 0; p < model->TotalLength();)
    {
        RangeData range;
        InterfacePtr<IKXSQLDataTagTextAttr> tag(facade->QueryKXSQLDataTag(model, p, range));
        if (tag == nullptr)
        {
            ++p;
            continue;
        }
        tags.push_back(SeenTag{range.Start(), range.End(), tag->GetField().GetUTF8String(),
                               tag->GetValue().GetUTF8String(), tag->GetTable().GetUTF8String(),
                               tag->GetKey().GetUTF8String()});
        // Jumps past the whole run, so a tag is listed once however long its value is. The p + 1
        // keeps the loop moving should a range end at or before p.
        p = std::max(range.End(), p + 1);
    }
    return tags;
}

class TextMergeTest : public QuillmarkTest
{
protected:
    UIDRef document;
    UIDRef frame;
    InterfacePtr<ITextModel> story;

    void SetUp() override
    {
        // The base class goes first, then document, frame and story, each made from the one
        // before. A test that reopens the document has to release story before and set all three
        // again.
        QuillmarkTest::SetUp();
        document = NewDocument();
        frame = NewFrame(document, PMRect(20, 20, 420, 420), IPathUtils::kTextFrame);
        story = Story(frame);
    }

    void SetText(const std::u16string& text)
    {
        // An empty story still has length 1, its closing character. That one is never deleted, and
        // with nothing before it the delete command is skipped.
        if (story->TotalLength() > 1)
        {
            InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
            CmdUtils::ProcessCommandAndRelease(cmds->DeleteCmd(0, story->TotalLength() - 1));
        }
        Insert(story, 0, text);
    }
    static std::u16string TextOf(ITextModel* model)
    {
        WideString text;
        // Leaves out the closing character, so the result compares directly with the text a test
        // typed.
        model->CopyRange(0, model->TotalLength() - 1, text);
        return text.GetUTF16String();
    }
    std::u16string Text() const { return TextOf(story); }

    static std::vector<SeenTag> TagsOf(ITextModel* model) { return TagsOfStory(model); }
    std::vector<SeenTag> Tags() const { return TagsOf(story); }

    // The character attribute of a class at a position, asked for interface I.
    template <class I> InterfacePtr<I> AttributeAt(int32 at, ClassID attributeClass) const
    {
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        // The cast itself checks nothing; it holds because the interface asked for is I's own
        // default one. Callers pass a class that carries I.
        return InterfacePtr<I>(static_cast<I*>(
            strand->QueryAttributeAt(at, attributeClass, I::kDefaultIID)));
    }
    UID StyleAt(ClassID strandClass, int32 at) const
    {
        // The strand class chooses the kind of style: the paragraph strand gives the paragraph
        // style at the position, the character strand the character style.
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            story->QueryStrand(strandClass, IID_IATTRIBUTESTRAND)));
        return strand->GetStyleUID(at);
    }

    IDocument* Doc() const
    {
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        return doc.get();
    }
    static WideString W(const std::u16string& text) { return WideString(text); }
};

inline std::string U8(const std::u16string& text) { return PMString(text).GetUTF8String(); }

} // namespace kxsql::test
