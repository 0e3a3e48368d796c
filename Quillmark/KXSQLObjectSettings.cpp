/*
 * Applies the layout settings stored in an item's own data, read as numbered values, in an order
 * where later steps depend on earlier ones. Fitting and deletion record in the shifts table how
 * far the item's lower edge moved, and an item that follows another reads that entry to move by
 * the same distance. A followed item must therefore be handled before its followers, with the same
 * table.
 */
#include "KXSQLObjectSettings.h"

#include "CAlert.h"
#include "DorvelStyleHandlers.h"
#include "DorvelTextHandlers.h"
#include "IFrameList.h"
#include "IHierarchy.h"
#include "IKXSQLData.h"
#include "IPageItemTypeUtils.h"
#include "IPageItems.h"
#include "ITextModel.h"
#include "KXSQLItemCleanup.h"
#include "KXSQLItemScript.h"
#include "KXSQLMoveItems.h"
#include "KXSQLRubberBox.h"
#include "KXSQLScale.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

#include <array>
#include <cmath>

namespace
{

constexpr PMReal kTolerance = 0.00000001;

bool IsZero(PMReal value) { return std::abs(value) < kTolerance; }

// The 28 ";"-ended values of the object-settings field; a missing value reads empty.
class ObjectSettingsValues
{
public:
    explicit ObjectSettingsValues(const PMString& field)
    {
        // Settings are numbered from 1 and stored from 0; the accessors do not check n, so callers
        // must stay within 1 to 28.
        for (int32 n = 1; n <= 28; ++n)
            m_values[n - 1] = myGetLine(field, ';', n);
    }
    const PMString& Text(int32 n) const { return m_values[n - 1]; }
    PMReal Number(int32 n) const { return PMReal(Text(n).GetAsNumber()); }
    bool Bool(int32 n) const { return GetAsBool(Text(n)); }

private:
    std::array<PMString, 28> m_values;
};

PMString ObjectSettingsField(const UIDRef& item)
{
    InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
    if (data == nullptr)
        return PMString();
    // The marker counts as a tab, so it is turned into one before the third tab-separated part is
    // taken.
    return myGetLine(myReplace(data->Get(), "***DelPart***", "\t"), '\t', 3);
}

struct Edges
{
    PMReal top = 0;
    PMReal bottom = 0;
};

Edges ReadEdges(const UIDRef& item)
{
    Edges edges;
    GetTopPosition(item, edges.top);
    GetBottomPosition(item, edges.bottom);
    return edges;
}

// How far the lower edge moved up; when the top moved down, the (negative) top movement.
PMReal Shift(const Edges& before, const Edges& after)
{
    // Top 10 to 10 and bottom 100 to 80 gives 20; top 10 to 15 gives -5, whatever the bottom did.
    if (before.top - after.top >= -kTolerance)
        return before.bottom - after.bottom;
    return before.top - after.top;
}

void ScaleText(IDataBase* db, UIDRef item, const ObjectSettingsValues& values)
{
    const PMReal limits[6] = {values.Number(1), values.Number(2), values.Number(3),
                              values.Number(4), values.Number(5), values.Number(6)};
    const PMReal neutral[6] = {100, 100, 0, 0, 100, 100};
    bool isNeutral = true;
    for (int32 i = 0; i < 6; ++i)
        isNeutral = isNeutral && IsZero(limits[i] - neutral[i]);
    // Neutral settings leave before the frame is looked at, so they never raise the alert below.
    if (isNeutral)
        return;
    Utils<IPageItemTypeUtils> types;
    if (!types || !types->IsTextFrame(item) || IsZero(limits[0]) || IsZero(limits[1]) ||
        IsZero(limits[4]) || IsZero(limits[5]))
        return;
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    InterfacePtr<ITextColumnSizer> sizer;
    if (db != nullptr && hierarchy != nullptr && hierarchy->GetChildCount() > 0)
        sizer = InterfacePtr<ITextColumnSizer>(db, hierarchy->GetChildUID(0), UseDefaultIID());
    InterfacePtr<IMultiColumnTextFrame> columns(sizer, UseDefaultIID());
    if (columns == nullptr)
    {
        CAlert::InformationAlert("fromMCF2");
        return;
    }
    myScaleTextInBox(db, item, limits[0], limits[1], limits[2], limits[3], limits[4], limits[5],
                     PMString());
}

} // namespace

void ApplyObjectSettings(IDataBase* db, UIDRef item, const WideString& header,
                         const WideString& record, PMReal* shifts, int32 index, int16 follow,
                         PMString settings)
{
    const PMString scriptFolder = myGetLine(settings, ';', 18);
    const ObjectSettingsValues values(ObjectSettingsField(item));
    PMString argumentTemplate = values.Text(13);
    if (argumentTemplate == PMString("kFalse"))
        argumentTemplate = PMString();
    // Value 11 holds the followed item's one-based number after a hyphen: "x-3" gives 3, which is
    // entry 2 of shifts.
    const int32 followed = myGetLine(values.Text(11), '-', 2).GetAsNumber();
    // Stays null without a table or with an index outside it; each write to the table below checks
    // it first.
    PMReal* ownShift = shifts != nullptr && index >= 0 && index < kShiftTableSize
                           ? &shifts[index]
                           : nullptr;

    if (values.Bool(22))
        DeleteEmptyLines(item, values.Text(23).GetAsNumber());

    if (values.Bool(27))
    {
        const Edges before = ReadEdges(item);
        FitFrameToContent(item);
        if (ownShift != nullptr)
            *ownShift = Shift(before, ReadEdges(item));
    }

    bool deleted = false;
    PMReal keptHeight = 0;
    if (values.Bool(26))
    {
        // The height is measured before the deletion, because a deleted frame has no edges left to
        // read.
        const Edges edges = ReadEdges(item);
        keptHeight = edges.bottom - edges.top;
        deleted = DeleteEmptyBox(item);
    }

    if (follow == 1)
    {
        if (deleted)
        {
            // Followers close the whole gap: a deleted frame 40 high counts as a lower edge that
            // moved up by 40.
            if (ownShift != nullptr)
                *ownShift = keptHeight;
        }
        else
        {
            if (values.Bool(7))
            {
                const Edges before = ReadEdges(item);
                HandleObjectBounds(db, item, true, values.Bool(8));
                if (ownShift != nullptr)
                    *ownShift = Shift(before, ReadEdges(item));
            }
            // The upper limit keeps the lookup to entries up to this item's own, which the pass
            // has already reached.
            if (values.Bool(10) && ownShift != nullptr && followed >= 1 && followed <= index + 1)
            {
                // A positive shift means up, hence the minus sign. The distance is added to this
                // item's own shift so that chains add up: 5 from its own fitting and 20 followed
                // leave 25 for the next follower.
                const PMReal distance = shifts[followed - 1];
                MoveItemsBy(UIDList(item), -distance, 0);
                *ownShift += distance;
            }
        }
    }

    if (values.Bool(9) && !deleted)
        myBalanceTextColumns(db, item, PMString());

    // A deleted frame runs no script: the reference would name a deleted object.
    const PMString& script = values.Text(14);
    if (!deleted && !script.IsEmpty() && script != PMString("None"))
        RunItemScriptReference(scriptFolder, script, argumentTemplate, header, record, item,
                               false);

    if (!deleted)
        ScaleText(db, item, values);
}
