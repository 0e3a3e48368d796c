// The items left over from a design's placement whose anchored item went (KXSQLDesignLeftOvers.h).
#include "KXSQLDesignLeftOvers.h"

#include "DorvelLayoutHandlers.h"
#include "HostIDs.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "IKXSQLDesignItems.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "KXSQLDesignItems.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLItemIsCurrent.h"
#include "KXSQLItemScript.h"
#include "KXSQLMergeDigest.h"
#include "KXSQLPlacedRecord.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextItems.h"
#include "Utils.h"

#include <algorithm>
#include <string>

namespace
{

// Groups in groups, up to the layer.
constexpr int32 kMaximumClimb = 256;

std::optional<UIDRef> LeftOverHoldingAt(const UIDRef& item, int depth);

// The page item whose story anchors the item (a frame, or the item its text is set on); the nil
// reference for an item not anchored in text.
UIDRef ItemAnchoring(const UIDRef& anchored)
{
    InterfacePtr<IHierarchy> hierarchy(anchored, UseDefaultIID());
    const UID parent = hierarchy != nullptr ? hierarchy->GetParentUID() : kInvalidUID;
    IDataBase* db = anchored.GetDataBase();
    if (parent == kInvalidUID || db->GetClass(parent) != kInlineBoss)
        return UIDRef();
    InterfacePtr<IInlineData> anchor(db, parent, UseDefaultIID());
    InterfacePtr<ITextModel> story(anchor != nullptr ? anchor->QueryTextModel() : nullptr);
    return story != nullptr ? FirstFramePageItem(story.get()) : UIDRef();
}

// Whether the item was placed beside an anchored item that no longer exists, or that an item
// left over holds (a design placed in a left-over frame): not the user's copy of such an item
// (which names the anchored item too).
bool IsLeftOver(const UIDRef& item, int depth)
{
    InterfacePtr<IKXSQLDesignItems> design(ObjectStillExists(item) ? item : UIDRef(),
                                           UseDefaultIID());
    if (design == nullptr || design->PlacedWith() == kInvalidUID || !design->PlacedAsItself())
        return false;
    const UIDRef anchored(item.GetDataBase(), design->PlacedWith());
    if (!ObjectStillExists(anchored))
        return true;
    const UIDRef holder = ItemAnchoring(anchored);
    return holder.GetDataBase() != nullptr && depth < kMaximumDesignDepth &&
           LeftOverHoldingAt(holder, depth + 1).has_value();
}

// The item, or the group holding it (below its layer), that is left over.
std::optional<UIDRef> LeftOverHoldingAt(const UIDRef& item, int depth)
{
    Utils<IPageItemTypeUtils> types;
    IDataBase* db = item.GetDataBase();
    UID at = item.GetUID();
    for (int32 climbed = 0; types != nullptr && db != nullptr && climbed < kMaximumClimb; ++climbed)
    {
        const UIDRef here(db, at);
        if (IsLeftOver(here, depth))
            return here;
        InterfacePtr<IHierarchy> hierarchy(here, UseDefaultIID());
        at = hierarchy != nullptr ? hierarchy->GetParentUID() : kInvalidUID;
        if (at == kInvalidUID || !types->IsGroup(UIDRef(db, at)))
            return std::nullopt;
    }
    return std::nullopt;
}

void AddPlacementOf(const UIDRef& anchored, IPageItemTypeUtils& types, std::vector<UID>& items,
                    std::set<UID>& met, int depth);

// The item and what it holds: a group's members, the items anchored in its stories, to any
// depth; with `beside`, also what the designs anchored in it placed beside their anchored items.
void AddItemsOf(const UIDRef& item, IPageItemTypeUtils& types, std::vector<UID>& items,
                std::set<UID>& met, int depth, bool beside)
{
    if (depth > kMaximumDesignDepth || !ObjectStillExists(item) ||
        !met.insert(item.GetUID()).second)
        return;
    items.push_back(item.GetUID());
    if (types.IsGroup(item))
    {
        InterfacePtr<IHierarchy> group(item, UseDefaultIID());
        for (int32 i = 0; group != nullptr && i < group->GetChildCount(); ++i)
            AddItemsOf(UIDRef(item.GetDataBase(), group->GetChildUID(i)), types, items, met,
                       depth + 1, beside);
        return;
    }
    for (ITextModel* story : {types.IsTextFrame(item) ? GetTextModelFromFrame(item) : nullptr,
                              hasTextOnPath(item) ? GetTextModelFromTOP(item) : nullptr})
        if (story != nullptr)
            for (const UIDRef& anchored : ItemsAnchoredIn(story))
            {
                if (beside)
                    AddPlacementOf(anchored, types, items, met, depth + 1);
                else
                    AddItemsOf(anchored, types, items, met, depth + 1, false);
            }
}

// The anchored item, and the items its placement put beside it, with what each holds and what
// their designs placed.
void AddPlacementOf(const UIDRef& anchored, IPageItemTypeUtils& types, std::vector<UID>& items,
                    std::set<UID>& met, int depth)
{
    AddItemsOf(anchored, types, items, met, depth, true);
    for (const UIDRef& beside : ItemsPlacedBeside(anchored))
        AddItemsOf(beside, types, items, met, depth + 1, true);
}

// The left-over and what it holds (what its designs placed beside their anchored items is left
// over on its own, once the left-over goes).
std::vector<UID> ItemsOfLeftOver(const UIDRef& leftOver, IPageItemTypeUtils& types)
{
    std::vector<UID> items;
    std::set<UID> met;
    AddItemsOf(leftOver, types, items, met, 0, false);
    return items;
}

void AddFields(std::vector<WideString>& fields, const std::vector<WideString>& more)
{
    for (const WideString& field : more)
        if (std::find(fields.begin(), fields.end(), field) == fields.end())
            fields.push_back(field);
}

bool RunsAnItemScript(const UIDRef& item)
{
    PMString reference, argumentTemplate;
    return ItemScriptOf(item, reference, argumentTemplate);
}

// The items of the layer (a group's members too, but not those of a left-over, which go with it)
// that are left-overs, and, when asked, the linked text frames (its cards).
void AddLayerItems(const UIDRef& item, IPageItemTypeUtils& types, std::vector<UID>& leftOvers,
                   std::set<UID>* cards, int depth)
{
    if (depth > kMaximumClimb)
        return;
    if (IsLeftOver(item, 0))
    {
        leftOvers.push_back(item.GetUID());
        return;
    }
    if (types.IsGroup(item))
    {
        InterfacePtr<IHierarchy> group(item, UseDefaultIID());
        for (int32 i = 0; group != nullptr && i < group->GetChildCount(); ++i)
            AddLayerItems(UIDRef(item.GetDataBase(), group->GetChildUID(i)), types, leftOvers,
                          cards, depth + 1);
        return;
    }
    if (cards == nullptr)
        return;
    PMString carried, key, settings, objectSettings, buildOrder, stamp;
    GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, stamp);
    if (!key.empty() && !settings.empty() && (types.IsTextFrame(item) || hasTextOnPath(item)))
        cards->insert(item.GetUID());
}

// Whether the item is linked to a record of its own (a design's block gave its items the card's
// key with a field of its own): the refresh merges it as any linked item.
bool HoldsAKeyOfItsOwn(const UIDRef& item)
{
    PMString carried, key, settings, objectSettings, buildOrder, stamp;
    GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, stamp);
    return !key.empty();
}

// The record the items of the left-over keep, by the key of the first that keeps one.
std::optional<KXSQLPlacedRecord> FirstPlacedRecord(const std::vector<UID>& items, IDataBase* db)
{
    for (const UID uid : items)
        if (std::optional<KXSQLPlacedRecord> placed = StoredPlacedRecord(UIDRef(db, uid)))
            return placed;
    return std::nullopt;
}

// Each name of the header.
std::vector<WideString> FieldsOfHeader(const WideString& header)
{
    std::vector<WideString> fields;
    const std::u16string& names = header.GetUTF16String();
    for (std::size_t from = 0; from < names.size();)
    {
        const std::size_t end = std::min(names.find(u'\r', from), names.size());
        if (end > from)
            fields.emplace_back(names.substr(from, end - from));
        from = end + 1;
    }
    return fields;
}

} // namespace

std::vector<UID> CardsOnLayer(const UIDRef& layer)
{
    Utils<IPageItemTypeUtils> types;
    std::vector<UID> leftOvers;
    std::set<UID> cards;
    InterfacePtr<IHierarchy> onLayer(layer.GetDataBase() != nullptr ? layer : UIDRef(),
                                     UseDefaultIID());
    for (int32 c = 0; onLayer != nullptr && types != nullptr && c < onLayer->GetChildCount(); ++c)
        AddLayerItems(UIDRef(layer.GetDataBase(), onLayer->GetChildUID(c)), *types, leftOvers,
                      &cards, 0);
    return {cards.begin(), cards.end()};
}

std::vector<UID> LeftOversFollowingTheirRecord(IDataBase* db)
{
    Utils<IPageItemTypeUtils> types;
    UIDList items(db);
    GetPageItemList(db, items);
    std::vector<UID> leftOvers, following;
    for (int32 i = 0; types != nullptr && i < items.Length(); ++i)
        AddLayerItems(items.GetRef(i), *types, leftOvers, nullptr, 0);
    for (const UID uid : leftOvers)
        if (const UIDRef leftOver(db, uid);
            !HoldsAKeyOfItsOwn(leftOver) &&
            FirstPlacedRecord(ItemsOfLeftOver(leftOver, *types), db))
            following.push_back(uid);
    return following;
}

std::optional<UIDRef> LeftOverHolding(const UIDRef& item)
{
    return LeftOverHoldingAt(item, 0);
}

std::optional<KXSQLPlacedRecord> PlacedRecordOfLeftOver(const UIDRef& item, const UIDRef& leftOver)
{
    std::optional<KXSQLPlacedRecord> placed = StoredPlacedRecord(item);
    return placed ? placed : StoredPlacedRecord(leftOver);
}

PMString LeftOverKeyOf(const UIDRef& item)
{
    const std::optional<UIDRef> leftOver = LeftOverHolding(item);
    const std::optional<KXSQLPlacedRecord> placed =
        leftOver ? PlacedRecordOfLeftOver(item, *leftOver) : std::nullopt;
    return placed ? placed->key : PMString();
}

PMString SettingsOfLeftOver(const UIDRef& leftOver)
{
    Utils<IPageItemTypeUtils> types;
    for (const UID uid : types != nullptr ? ItemsOfLeftOver(leftOver, *types) : std::vector<UID>())
    {
        PMString carried, key, settings, objectSettings, buildOrder, stamp;
        GetKXSQLData(UIDRef(leftOver.GetDataBase(), uid), carried, key, settings, objectSettings,
                     buildOrder, stamp);
        if (!settings.empty())
            return settings;
    }
    return PMString();
}

bool LeftOverShowsOtherThan(const UIDRef& leftOver, const WideString& header,
                            const WideString& record, std::vector<WideString>& fieldsRead)
{
    fieldsRead.clear();
    Utils<IPageItemTypeUtils> types;
    if (types == nullptr)
        return false;
    bool other = false;
    for (const UID uid : ItemsOfLeftOver(leftOver, *types))
        if (const std::optional<KXSQLPlacedRecord> placed =
                StoredPlacedRecord(UIDRef(leftOver.GetDataBase(), uid)))
        {
            AddFields(fieldsRead, placed->fields);
            other = other || ValuesOfFields(placed->fields, header, record) != placed->values;
        }
    return other;
}

void DeleteLeftOverDesignItems(const UIDList& items)
{
    UIDList standing(items.GetDataBase());
    for (int32 i = 0; i < items.Length(); ++i)
        if (ObjectStillExists(items.GetRef(i)))
            standing.Append(items[i]);
    if (!standing.IsEmpty())
        DeletePageItems(standing);
}

void SettlePlacedRecordsOfDesigns(const UIDRef& card, const WideString& header,
                                  const WideString& record, const PMString& key,
                                  IPageItemTypeUtils& types)
{
    if (key.empty())
        return;
    std::optional<std::vector<WideString>> designFields;
    std::vector<UID> items;
    std::set<UID> met{card.GetUID()};
    for (ITextModel* story : {types.IsTextFrame(card) ? GetTextModelFromFrame(card) : nullptr,
                              hasTextOnPath(card) ? GetTextModelFromTOP(card) : nullptr})
        if (story != nullptr)
            for (const UIDRef& anchored : ItemsAnchoredIn(story))
                AddPlacementOf(anchored, types, items, met, 0);
    // Of those, a placement's items (listed beside an anchored one, or listing such) and what
    // they hold; not the items the user anchored, nor a design of one item, which go with their
    // anchors.
    std::set<UID> placed;
    for (const UID uid : items)
    {
        const UIDRef item(card.GetDataBase(), uid);
        InterfacePtr<IKXSQLDesignItems> design(item, UseDefaultIID());
        if (design == nullptr ||
            (design->PlacedWith() == kInvalidUID && design->PlacedBeside().empty()))
            continue;
        std::set<UID> inItem;
        std::vector<UID> held;
        AddItemsOf(item, types, held, inItem, 0, false);
        placed.insert(held.begin(), held.end());
    }
    for (const UID uid : placed)
    {
        const UIDRef item(card.GetDataBase(), uid);
        if (StoredPlacedRecord(item))
            continue;
        // Merged, a frame's fields stand as its tags' Fields; an item script may have replaced
        // them with their values (written with a decimal comma): the design's fields stand in.
        std::vector<WideString> fields = FieldsNamedByItem(item, types);
        if (RunsAnItemScript(item))
        {
            if (!designFields)
            {
                const std::optional<KXSQLStoredMergeDigest> stored = StoredMergeDigest(card);
                designFields = stored ? stored->tableFields : std::vector<WideString>();
            }
            AddFields(fields, *designFields);
        }
        KeepPlacedRecord(item, {key, fields, ValuesOfFields(fields, header, record)},
                         KXSQLPlacedRecordKept::kSettled);
    }
}

KXSQLLeftOversOfPass::Layer* KXSQLLeftOversOfPass::LayerOf(const UIDRef& card)
{
    const UIDRef layer = LayerHoldingFrame(card);
    Utils<IPageItemTypeUtils> types;
    InterfacePtr<IHierarchy> onLayer(layer.GetDataBase() != nullptr ? layer : UIDRef(),
                                     UseDefaultIID());
    if (onLayer == nullptr || types == nullptr)
        return nullptr;
    m_dataBase = layer.GetDataBase();
    const auto [found, first] = m_layers.try_emplace(layer.GetUID());
    Layer& known = found->second;
    if (!first)
        return &known;
    std::vector<UID> leftOvers;
    for (int32 c = 0; c < onLayer->GetChildCount(); ++c)
        AddLayerItems(UIDRef(layer.GetDataBase(), onLayer->GetChildUID(c)), *types, leftOvers,
                      nullptr, 0);
    for (const UID uid : leftOvers)
    {
        const UIDRef leftOver(layer.GetDataBase(), uid);
        if (HoldsAKeyOfItsOwn(leftOver))
            continue;
        const std::vector<UID> items = ItemsOfLeftOver(leftOver, *types);
        if (const std::optional<KXSQLPlacedRecord> placed =
                FirstPlacedRecord(items, layer.GetDataBase()))
        {
            known.placedFrom.push_back(uid);
            known.placedKeys.push_back(placed->key);
            continue;
        }
        // Linked, its items read a record (one that reads none shows every record alike).
        if (std::any_of(items.begin(), items.end(),
                        [&](UID item)
                        {
                            PMString carried, key, settings, objectSettings, buildOrder, stamp;
                            GetKXSQLData(UIDRef(layer.GetDataBase(), item), carried, key, settings,
                                         objectSettings, buildOrder, stamp);
                            return !settings.empty();
                        }))
            known.earlier.push_back(uid);
    }
    // The cards the earlier ones are tried with.
    std::vector<UID> again;
    for (int32 c = 0; !known.earlier.empty() && c < onLayer->GetChildCount(); ++c)
        AddLayerItems(UIDRef(layer.GetDataBase(), onLayer->GetChildUID(c)), *types, again,
                      &known.cards, 0);
    return &known;
}

std::vector<UID> KXSQLLeftOversOfPass::PlacedFrom(const UIDRef& card, const PMString& key)
{
    std::vector<UID> placed;
    if (const Layer* layer = LayerOf(card); layer != nullptr)
        for (std::size_t i = 0; i < layer->placedFrom.size(); ++i)
            if (layer->placedKeys[i] == key &&
                ObjectStillExists(UIDRef(card.GetDataBase(), layer->placedFrom[i])))
                placed.push_back(layer->placedFrom[i]);
    return placed;
}

void KXSQLLeftOversOfPass::TryEarlier(const UIDRef& card, const WideString& header,
                                      const WideString& record, const PMString& key,
                                      IPageItemTypeUtils& types)
{
    Layer* layer = LayerOf(card);
    if (layer == nullptr || layer->earlier.empty() || !layer->tried.insert(card.GetUID()).second)
        return;
    IDataBase* db = card.GetDataBase();
    for (const UID leftOver : layer->earlier)
    {
        std::vector<std::pair<UID, KXSQLPlacedRecord>> kept;
        bool shows = true;
        for (const UID uid : ItemsOfLeftOver(UIDRef(db, leftOver), types))
        {
            const UIDRef item(db, uid);
            PMString carried, itemKey, settings, objectSettings, buildOrder, stamp;
            GetKXSQLData(item, carried, itemKey, settings, objectSettings, buildOrder, stamp);
            std::optional<std::vector<WideString>> fieldsRead;
            if (!settings.empty() && !ItemShowsRecord(item, header, record, itemKey, settings,
                                                      stamp, stamp, &types, &fieldsRead))
            {
                shows = false;
                break;
            }
            std::vector<WideString> fields;
            if (fieldsRead)
                fields = *fieldsRead;
            else if (!settings.empty())
                fields = FieldsOfHeader(header); // it read the whole record
            kept.push_back({uid, {key, fields, ValuesOfFields(fields, header, record)}});
        }
        if (shows)
            layer->shows[leftOver][std::u16string(key.GetUTF16String())] = std::move(kept);
    }
}

bool KXSQLLeftOversOfPass::SettleEarlier()
{
    bool deleted = false;
    for (auto& [layerUID, layer] : m_layers)
    {
        if (layer.earlier.empty() || layer.tried.size() < layer.cards.size())
            continue;
        for (const UID uid : layer.earlier)
        {
            const UIDRef leftOver(m_dataBase, uid);
            const auto shown = layer.shows.find(uid);
            if (!ObjectStillExists(leftOver) ||
                (shown != layer.shows.end() && shown->second.size() != 1))
                continue;
            if (shown == layer.shows.end())
            {
                // It reads another value than any card of its layer shows: its own card's record
                // changed.
                DeleteLeftOverDesignItems(UIDList(leftOver));
                deleted = true;
                continue;
            }
            for (const auto& [item, placed] : shown->second.begin()->second)
                KeepPlacedRecord(UIDRef(m_dataBase, item), placed, KXSQLPlacedRecordKept::kSettled);
        }
    }
    return deleted;
}
