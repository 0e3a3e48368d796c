/*
 * Finds the page item and the workspace preferences that belong to a story, and reads the story's
 * text in UTF-16 units. The lookups go step by step, from the story to its first frame and on to
 * the item that holds it, or from a database to its root document and that document's workspace,
 * and answer nil where a step finds nothing. The text reads change nothing and expect a story that
 * is not null.
 */
#include "KXSQLTextItems.h"

#include "IDocument.h"
#include "IFrameList.h"
#include "IKXSQLPrefs.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextOnPath.h"
#include "Utils.h"

UIDRef FirstFrameOfStory(const ITextModel* story)
{
    if (story == nullptr)
        return UIDRef();
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    if (frames == nullptr || frames->GetFrameCount() == 0)
        return UIDRef();
    const UID frame = frames->GetNthFrameUID(0);
    return frame != kInvalidUID ? UIDRef(::GetDataBase(story), frame) : UIDRef();
}

UIDRef FirstFramePageItem(const ITextModel* story)
{
    const UIDRef frame = FirstFrameOfStory(story);
    if (frame.GetDataBase() == nullptr)
        return UIDRef();
    if (Utils<ITextUtils> utils; utils != nullptr)
    {
        const UIDRef item = utils->GetTextFrameItem(frame);
        // An answer equal to the frame itself names no separate item, so the path lookup below
        // still gets its turn.
        if (item.GetDataBase() != nullptr && item.GetUID() != kInvalidUID && item != frame)
            return item;
    }
    // Text on a path: the object names the item whose path it follows.
    InterfacePtr<ITOPFrameData> onPath(frame, UseDefaultIID());
    if (onPath != nullptr && onPath->GetMainItemUID() != kInvalidUID)
        return UIDRef(frame.GetDataBase(), onPath->GetMainItemUID());
    return UIDRef();
}

InterfacePtr<IKXSQLPrefs> DocumentTagPrefs(IDataBase* dataBase)
{
    if (dataBase == nullptr)
        return InterfacePtr<IKXSQLPrefs>();
    InterfacePtr<IDocument> document(dataBase, dataBase->GetRootUID(), UseDefaultIID());
    if (document == nullptr)
        return InterfacePtr<IKXSQLPrefs>();
    return InterfacePtr<IKXSQLPrefs>(document->GetDocWorkSpace(), UseDefaultIID());
}

std::u16string StoryUnits(const ITextModel* story)
{
    WideString text;
    story->CopyRange(0, story->TotalLength(), text);
    return text.GetUTF16String();
}

bool UnitsAt(const std::u16string& text, int32 position, const std::u16string& what)
{
    // The sign is checked before the cast, which would turn -1 into a huge offset.
    return position >= 0 && std::size_t(position) + what.size() <= text.size()
        && text.compare(std::size_t(position), what.size(), what) == 0;
}

char16_t StoryUnitAt(const ITextModel* story, int32 position)
{
    // For U+1F600 the answer is 0xD83D: 0x1F600 - 0x10000 is 0xF600, which shifted right by 10
    // gives 0x3D.
    const uint32 character = story->GetChar(position).GetValue();
    // A surrogate pair is read as one character: its first unit is the one at position.
    if (character > 0xFFFF)
        return char16_t(0xD800 + ((character - 0x10000) >> 10));
    return char16_t(character);
}

bool StoryHolds(const ITextModel* story, int32 position, std::u16string_view what)
{
    // The sum is made in 64 bits, so that a position near the int32 limit cannot wrap around and
    // pass the check.
    if (position < 0 || int64(position) + int64(what.size()) > int64(story->TotalLength()))
        return false;
    for (std::size_t k = 0; k < what.size(); ++k)
        if (StoryUnitAt(story, position + int32(k)) != what[k])
            return false;
    return true;
}

std::u16string StoryRange(const ITextModel* story, int32 position, int32 length)
{
    WideString units;
    story->CopyRange(position, length, units);
    return units.GetUTF16String();
}
