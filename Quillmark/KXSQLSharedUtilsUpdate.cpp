// The lists of a document-wide update and the update-status report.
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IPageItemTypeUtils.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KXSQLGetSetPrefs.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

#include <functional>
#include <map>
#include <utility>

namespace
{

using LayerVisitor = std::function<void(const UIDRef& layer)>;

// Every content layer of every spread, then of every master spread, in hierarchy order.
void ForEachLayer(IDataBase* db, const LayerVisitor& visit)
{
    if (db == nullptr)
        return;
    // Document spreads are gathered first and master spreads after them, so one loop below serves
    // both.
    std::vector<UID> spreads;
    const UID root = db->GetRootUID();
    if (InterfacePtr<ISpreadList> list(db, root, UseDefaultIID()); list != nullptr)
        for (int32 i = 0; i < list->GetSpreadCount(); ++i)
            spreads.push_back(list->GetNthSpreadUID(i));
    if (InterfacePtr<IMasterSpreadList> masters(db, root, UseDefaultIID()); masters != nullptr)
        for (int32 i = 0; i < masters->GetMasterSpreadCount(); ++i)
            spreads.push_back(masters->GetNthMasterSpreadUID(i));
    for (UID spread : spreads)
    {
        InterfacePtr<IHierarchy> hierarchy(db, spread, UseDefaultIID());
        // A spread without a hierarchy ends only this inner loop; the remaining spreads are still
        // visited.
        for (int32 l = 0; hierarchy != nullptr && l < hierarchy->GetChildCount(); ++l)
        {
            const UIDRef layer(db, hierarchy->GetChildUID(l));
            InterfacePtr<ISpreadLayer> spreadLayer(layer, UseDefaultIID());
            if (spreadLayer != nullptr && spreadLayer->IsPagesLayer())
                continue;
            visit(layer);
        }
    }
}

UIDList ChildrenOf(const UIDRef& parent)
{
    UIDList children(parent.GetDataBase());
    if (InterfacePtr<IHierarchy> hierarchy(parent, UseDefaultIID()); hierarchy != nullptr)
        for (int32 c = 0; c < hierarchy->GetChildCount(); ++c)
            children.Append(hierarchy->GetChildUID(c));
    return children;
}

// An item without a text model gives an empty list, since FindInlineGroups accepts a null story.
UIDList InlineItemsOf(const UIDRef& frame)
{
    UIDList inlines(frame.GetDataBase());
    FindInlineGroups(GetTextModelFromFrame(frame), inlines);
    return inlines;
}

// TAB and CR would break the report's six fields and its lines.
PMString ReportValue(WideString value)
{
    // The value is the function's own copy, so the caller's text keeps its TABs and CRs.
    SearchReplaceUnicode(value, WideString("\t"), WideString("<tb>"));
    SearchReplaceUnicode(value, WideString("\r"), WideString("<br>"));
    return PMString(value);
}

// What one fetch yields for a record: the date to compare with the item's stored one, and the text
// for the report's last field.
struct CurrentValues
{
    WideString date;
    WideString list;
};

} // namespace

// Lists the items an update works on. Items other than text frames, groups included, go in as they
// are; a text thread is represented by its first frame. A first frame with inline items but no
// settings of its own is replaced by those inline items.
void GetUpdatePageItemList(IDataBase* db, UIDList& items)
{
    Utils<IPageItemTypeUtils> types;
    if (types == nullptr)
        return;
    ForEachLayer(db, [&](const UIDRef& layer) {
        for (UID uid : ChildrenOf(layer))
        {
            const UIDRef child(db, uid);
            if (!types->IsTextFrame(child))
            {
                items.Append(uid);
                continue;
            }
            if (!IsFirstFrameInTextThread(child))
                continue;
            // Declared anew for each frame because GetKXSQLData leaves its arguments untouched
            // when an item has no data interface; otherwise the previous frame's settings would be
            // taken for this one's.
            PMString carried, key, settings, objectSettings, buildOrder, date;
            GetKXSQLData(child, carried, key, settings, objectSettings, buildOrder, date);
            const UIDList inlines = InlineItemsOf(child);
            if (!inlines.IsEmpty() && settings.empty())
                items.Append(inlines);
            else
                items.Append(uid);
        }
    });
}

// Unlike GetUpdatePageItemList, this lists a text frame together with its inline items, and the
// members of a group instead of the group.
void GetUpdateStatusList(IDataBase* db, UIDList& items)
{
    Utils<IPageItemTypeUtils> types;
    if (types == nullptr)
        return;
    ForEachLayer(db, [&](const UIDRef& layer) {
        UIDList work = ChildrenOf(layer);
        // The list grows while it is walked, so its length is read anew each turn. For a group of
        // a and text frame t, with p inline in t, the work list becomes group, a, t, p and the
        // result a, t, p.
        for (int32 i = 0; i < work.Length(); ++i)
        {
            const UIDRef entry = work.GetRef(i);
            if (types->IsTextFrame(entry))
            {
                if (!IsFirstFrameInTextThread(entry))
                    continue;
                work.Append(InlineItemsOf(entry));
                items.Append(entry.GetUID());
            }
            else if (types->IsGroup(entry))
            {
                // releaseGroup opens nested groups too, but the members return to the work list
                // because a text frame among them may hold inline items.
                UIDList members(entry);
                releaseGroup(members);
                work.Append(members);
            }
            else
                items.Append(entry.GetUID());
        }
    });
}

// Appends one line for each item whose stored date differs from the record's current one: key,
// current date, stored date, UID in decimal and hexadecimal, list value.
void GetObjectUpdateInfo(UIDList items, PMString& report)
{
    // The current values of each (settings, key) asked in this report: one fetch per record,
    // and never one connection's record for another's item.
    std::map<std::pair<std::u16string, std::u16string>, CurrentValues> fetched;
    const KXSQLFileBasePass fileBases;
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        PMString carried, key, settings, objectSettings, buildOrder, storedDate;
        GetKXSQLData(item, carried, key, settings, objectSettings, buildOrder, storedDate);
        // An item without a key names no record, so there is nothing to compare.
        if (key.empty())
            continue;
        // made is true only for a pair not seen before; later items with the same settings and key
        // reuse the stored values without a fetch.
        auto [entry, made] =
            fetched.try_emplace({settings.GetUTF16String(), key.GetUTF16String()});
        if (made)
        {
            WideString record, header;
            GetSpecificRecordWithDBInfo(record, header, key, "Quillmark", settings, WideString());
            // Settings value 22 names the date field and value 21 the list field. A name such as
            // "changed" becomes "[changed]", the form handed to the merge with the record.
            WideString date("[" + myGetLine(settings, ';', 22).GetUTF8String() + "]");
            WideString list("[" + myGetLine(settings, ';', 21).GetUTF8String() + "]");
            MergeContentToString(date, header, record);
            MergeContentToString(list, header, record);
            entry->second = {date, list};
        }
        const CurrentValues& current = entry->second;
        // The texts are tested for equality, not for order, so a stored date later than the
        // current one is reported as well.
        if (WideString(storedDate) == current.date)
            continue;
        PMString decimal, hexadecimal;
        GetUidAsString(item, decimal, hexadecimal);
        // These five fields each end in a TAB; the list value follows as the sixth and ends in a
        // CR. UID 255 appears as "255" and "ff".
        for (const PMString& field : {key, ReportValue(current.date), ReportValue(WideString(storedDate)),
                                      decimal, hexadecimal})
        {
            report.Append(field);
            report.Append('\t');
        }
        report.Append(ReportValue(current.list));
        report.Append('\r');
    }
}
