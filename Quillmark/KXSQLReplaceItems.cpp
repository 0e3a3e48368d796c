// The replace pass: a placed design swapped for another design, centred where the old one was,
// filled from the old one's record and linked to it.
#include "CAlert.h"
#include "CmdUtils.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "ErrorUtils.h"
#include "HostIDs.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ITextModel.h"
#include "KXSQLChangeToInline.h"
#include "KXSQLDesignItems.h"
#include "KXSQLFacadeUtils.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLInsertTextAt.h"
#include "KXSQLItemScript.h"
#include "KXSQLMoveItems.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLSnippetHandler.h"
#include "KXSQLTagDisplay.h"
#include "KXSQLUpdate.h"
#include "KXSQLUpdateSteps.h"
#include "SDKUtilities.h"
#include "Utils.h"

namespace
{

// Where the new design goes: under the old one's spread, or anchored where the old one was.
struct ReplacePlace
{
    UIDRef target;
    InterfacePtr<ITextModel> story; // set for an anchored item
    TextIndex anchorAt = 0;
};

bool FindPlace(const UIDRef& first, ReplacePlace& place)
{
    IDataBase* db = first.GetDataBase();
    InterfacePtr<IHierarchy> hierarchy(first, UseDefaultIID());
    if (db == nullptr || hierarchy == nullptr)
        return false;
    const UID parent = hierarchy->GetParentUID();
    if (db->GetClass(parent) == kInlineBoss)
    {
        InterfacePtr<IInlineData> inlineData(db, parent, UseDefaultIID());
        if (inlineData == nullptr)
            return false;
        place.story = InterfacePtr<ITextModel>(inlineData->QueryTextModel());
        if (place.story == nullptr)
            return false;
        place.anchorAt = inlineData->GetTextIndex();
        // A story takes no page items: the design is placed on the spread of the frame that
        // shows the story, then anchored.
        const UIDRef layer = LayerHoldingFrame(first);
        InterfacePtr<IHierarchy> layerHierarchy(layer, UseDefaultIID());
        if (layerHierarchy == nullptr)
            return false;
        place.target = UIDRef(db, layerHierarchy->GetParentUID());
        return true;
    }
    InterfacePtr<IHierarchy> parentHierarchy(db, parent, UseDefaultIID());
    if (parentHierarchy == nullptr)
        return false;
    place.target = UIDRef(db, parentHierarchy->GetParentUID());
    return true;
}

// folder + name + ".idms", else ".inds"; empty when neither can be read.
PMString SnippetPath(const PMString& folder, const PMString& name)
{
    for (const char* extension : {".idms", ".inds"})
    {
        PMString path(folder);
        path.Append(name);
        path.Append(extension);
        if (SDKUtilities::FileExistsForRead(path) == kSuccess)
            return path;
    }
    return PMString();
}

// The earlier sets of an old item's designs that no anchored item lists (the user deleted the
// anchored frame or typed its anchor away, or an earlier version placed them) are found as its
// merge finds them (KXSQLEarlierDesignSets): a story that notes any is merged again, with the
// item's own link, and its designs placed anew go with it.
void MergeAgainWhereEarlierSetsStand(IDocument* document, const UIDList& items,
                                     const WideString& header, const WideString& record,
                                     const PMString& product)
{
    Utils<IPageItemTypeUtils> types;
    for (int32 i = 0; types != nullptr && i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        if (!ObjectStillExists(item))
            continue;
        for (ITextModel* story : {types->IsTextFrame(item) ? GetTextModelFromFrame(item) : nullptr,
                                  hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr})
        {
            if (story == nullptr || !KXSQLEarlierDesignSets(story).LooksForEarlierSets())
                continue;
            PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
            GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, dateStamp);
            RestoreAndMergeStory(story, header, record, key, settings, false, product, document);
        }
    }
}

// Deletes the old items. An anchored one goes with its anchor character (one text edit removes
// the anchor, its inline object and the item), so that its place keeps no empty anchor. The items
// that inline designs in them placed beside their anchors go with them.
bool DeleteOldItems(const ReplacePlace& place, const UIDList& items)
{
    IDataBase* db = items.GetDataBase();
    DeleteItemsPlacedByDesignsIn(items);
    if (ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
        return false;
    if (place.story != nullptr &&
        KXSQLFacadeUtils::DeleteText(place.story.get(), place.anchorAt, 1) != kSuccess)
        return false;
    UIDList rest(db);
    for (UID uid : items)
        if (db->GetClass(uid) != kInvalidClass)
            rest.Append(uid);
    if (rest.IsEmpty())
        return true;
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (remove == nullptr)
        return false;
    remove->SetItemList(rest);
    return CmdUtils::ProcessCommand(remove) == kSuccess;
}

// Anchors the placed items (grouped when there are several) at the old anchor's position.
bool AnchorPlaced(ReplacePlace& place, UIDList& placed)
{
    InsertTextAt(place.story, place.anchorAt, WideString("\r"));
    if (placed.Length() > 1)
    {
        InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
        if (group != nullptr)
            group->SetItemList(placed);
        if (group == nullptr || CmdUtils::ProcessCommand(group) != kSuccess ||
            group->GetItemList()->IsEmpty())
        {
            CAlert::InformationAlert("GroupCmd failed");
            return false;
        }
        placed = UIDList(group->GetItemList()->GetRef(0));
    }
    ChangeToInline(::GetUIDRef(place.story.get()), place.anchorAt, placed.GetRef(0));
    KXSQLFacadeUtils::DeleteText(place.story, place.anchorAt + 1, 1);
    return true;
}

} // namespace

void ReplaceItemsInList(IDocument* document, UIDList items, PMString name, PMString folder,
                        PMString product)
{
    if (items.Length() == 0)
        return;
    ReplacePlace place;
    if (!FindPlace(items.GetRef(0), place))
        return;
    releaseGroup(items);
    PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
    GetKXSQLData(items.GetRef(0), carried, key, settings, objectSettings, buildOrder, dateStamp);
    WideString wordStyling, header, record;
    if (const PMString stylingPath = myGetLine(settings, ';', 13); !stylingPath.empty())
        ReadMixedFile(stylingPath, wordStyling, PMString());
    GetSpecificRecordWithDBInfo(record, header, key, product, settings, wordStyling);
    // The new design is found and placed before the old one goes: a missing or unreadable
    // design leaves the document as it was.
    const PMString snippet = SnippetPath(folder, name);
    Utils<IGeometryFacade> geometry;
    if (snippet.empty() || geometry == nullptr)
        return;
    const PMPoint oldCentre = geometry->GetItemsBounds(items, 0, 0).GetCenter();

    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return;
    sequence->SetName("Replace Items");
    ShowTagValuesBeforeMerge(items.GetDataBase());
    UIDList placed(items.GetDataBase());
    ImportToElement(place.target, snippet, placed, kKXSQLNoPosition, kKXSQLNoPosition, 0);
    bool deleted = false;
    if (placed.Length() > 0)
    {
        // The old items go: the item scripts their merge asks for do not run.
        DeferredItemScripts held;
        MergeAgainWhereEarlierSetsStand(document, items, header, record, product);
        deleted = DeleteOldItems(place, items);
        held.Drop();
    }
    if (!deleted)
    {
        CmdUtils::AbortCommandSequence(sequence);
        return;
    }
    releaseGroup(placed);
    const PMPoint newCentre = geometry->GetItemsBounds(placed, 0, 0).GetCenter();
    MoveItemsBy(placed, oldCentre.Y() - newCentre.Y(), oldCentre.X() - newCentre.X());
    PMString ignored;
    PostProcess(placed, key, settings, document, header, record, wordStyling, "Quillmark",
                ignored);
    if (place.story != nullptr && !AnchorPlaced(place, placed))
    {
        CmdUtils::AbortCommandSequence(sequence);
        return;
    }
    CmdUtils::EndCommandSequence(sequence);
}
