/*
 * Removes short paragraphs and empty frames through host commands, and turns class IDs into
 * readable names. An emptiness test comes first; the deletion then takes one of two routes,
 * depending on whether the item's hierarchy parent is an inline object. An anchored item goes by
 * way of its anchor character, any other by the page item command. Nothing is kept between calls.
 */
#include "KXSQLItemCleanup.h"

#include "DorvelLayoutHandlers.h"

#include "CmdUtils.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "IObjectModel.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "InterfacePtr.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

#include <array>
#include <cstdio>
#include <utility>

namespace
{

bool IsTextFrame(const UIDRef& item)
{
    Utils<IPageItemTypeUtils> types;
    return types != nullptr && types->IsTextFrame(item);
}

// The inline object that anchors the item, when the item is anchored in text.
InterfacePtr<IInlineData> AnchoringInline(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (hierarchy == nullptr)
        return {};
    const UID parent = hierarchy->GetParentUID();
    if (parent == kInvalidUID || item.GetDataBase()->GetClass(parent) != kInlineBoss)
        return {};
    return InterfacePtr<IInlineData>(UIDRef(item.GetDataBase(), parent), UseDefaultIID());
}

// Deleting the anchor character deletes the inline object and its item with it: one command,
// so that no anchor stays behind without its frame.
bool DeleteWithAnchor(const IInlineData& anchor)
{
    InterfacePtr<ITextModel> story(anchor.QueryTextModel());
    return story != nullptr
        && KXSQLFacadeUtils::DeleteText(story, anchor.GetTextIndex(), 1) == kSuccess;
}

// The anchor is looked for first, because DeletePageItem on its own does not touch the character
// that holds an inline item in its story.
bool DeleteItemOrAnchor(const UIDRef& item)
{
    if (InterfacePtr<IInlineData> anchor = AnchoringInline(item))
        return DeleteWithAnchor(*anchor);
    return DeletePageItem(item) == kSuccess;
}

} // namespace

// Walks the story by paragraph runs, whose length includes the paragraph's end character, so a
// maximum of 1 removes just the empty ones. With maximum 1 and runs of 2, 1 and 2 characters, the
// walk steps to 2, deletes one character there, meets the last run at 2 and ends at 4.
void DeleteEmptyLines(UIDRef frame, int32 maximum)
{
    ITextModel* story = GetTextModelFromFrame(frame);
    if (story == nullptr || maximum <= 0)
        return;
    InterfacePtr<IStrand> paragraphs(
        static_cast<IStrand*>(story->QueryStrand(kParaAttrStrandBoss, IID_ISTRAND)));
    if (paragraphs == nullptr)
        return;
    int32 position = 0;
    while (position < story->TotalLength())
    {
        const int32 total = story->TotalLength();
        const int32 length = paragraphs->GetRunLength(position);
        if (length <= 0)
            return; // a strand that gives no run would hold the walk in place
        // A run said to reach past the story's end is stepped over too, which ends the loop
        // instead of deleting out of range.
        if (length > maximum || total - position - length < 0)
            position += length;
        else if (position + length == total)
        {
            // The last paragraph: its end character is the story's final one and stays.
            DeleteAllText(story, position, length - 1);
            return;
        }
        else
        {
            // After a deletion the next paragraph starts at the same position, so the position
            // moves on only when the length shows that nothing was removed.
            const int32 before = story->TotalLength();
            DeleteAllText(story, position, length);
            if (story->TotalLength() == before)
                position += length; // refused: go on rather than ask again
        }
    }
}

bool DeleteEmptyBox(UIDRef item)
{
    if (item.GetDataBase() == nullptr || item.GetUID() == kInvalidUID)
        return false;
    if (IsTextFrame(item))
    {
        ITextModel* story = GetTextModelFromFrame(item);
        // A story always keeps its final character, so a length of 1 means an empty frame.
        if (story == nullptr || story->TotalLength() > 1)
            return false;
        return DeleteItemOrAnchor(item);
    }
    InterfacePtr<IGraphicFrameData> graphic(item, UseDefaultIID());
    if (graphic == nullptr || graphic->HasContent())
        return false;
    return DeleteItemOrAnchor(item);
}

ErrorCode DeletePageItem(UIDRef item)
{
    return DeletePageItems(UIDList(item));
}

// The host's own name wins. The table serves when there is no session or the model has no name for
// the ID; a session without an object model gives an empty string.
PMString GetClassIDName(const ClassID& classID)
{
    const std::uint32_t id = classID.Get();
    if (ISession* session = GetExecutionContextSession())
    {
        InterfacePtr<IObjectModel> model(session, UseDefaultIID());
        if (model == nullptr)
            return PMString();
        if (const char* name = model->GetIDName(kClassIDSpace, id))
            return PMString(name);
    }
    static constexpr std::array<std::pair<std::uint32_t, const char*>, 11> kKnownClasses{{
        {0x201, "kTextStoryBoss"},
        {0x227, "kFrameItemBoss"},
        {0x228, "kFrameListBoss"},
        {0x262, "kInlineBoss"},
        {0x301, "kSpreadLayerBoss"},
        {0x501, "kSpreadBoss"},
        {0xB318, "kTOPFrameItemBoss"},
        {0xB608, "kTableModelBoss"},
        {0xB651, "kTableFrameBoss"},
        {0xB666, "kTextCellContentBoss"},
        {0xB667, "kTextCellParcelBoss"},
    }};
    for (const auto& [known, name] : kKnownClasses)
        if (known == id)
            return PMString(name);
    char unknown[32];
    std::snprintf(unknown, sizeof unknown, "unknown(0x%x)", static_cast<unsigned>(id));
    return PMString(unknown);
}
