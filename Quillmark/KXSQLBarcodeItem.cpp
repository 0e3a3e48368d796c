#include "KXSQLBarcodeItem.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DorvelStyleHandlers.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IHierarchyCmdData.h"
#include "IKxBarsRemote.h"
#include "IPageItemTypeUtils.h"
#include "ISwatchList.h"
#include "KXSQLDesignPlace.h"
#include "KXSQLMergedValue.h"
#include "KXSQLRubberBox.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"

#include <cmath>
#include "DorvelLayoutHandlers.h"

namespace
{

constexpr PMReal kTolerance = 0.00000001;

bool IsValidObject(const UIDRef& item)
{
    return item.GetDataBase() != nullptr && item.GetUID() != kInvalidUID &&
           item.GetDataBase()->GetClass(item.GetUID()) != kInvalidClass;
}

InterfacePtr<IKxBarsRemote> BarcodeEngine()
{
    return InterfacePtr<IKxBarsRemote>(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
}

// The matrix that applies `step` about `centre` (pasteboard).
PMMatrix About(const PMMatrix& step, const PMPoint& centre)
{
    PMMatrix moved;
    moved.Translate(-centre.X(), -centre.Y());
    PMMatrix back;
    back.Translate(centre.X(), centre.Y());
    return moved * step * back;
}

// The bounds the item would have with its rotation and skew taken off about the centre,
// computed without turning the item.
PMRect UprightBounds(IGeometry* geometry, PMReal rotation, PMReal skew, const PMPoint& centre)
{
    PMMatrix matrix = InnerToPasteboardMatrix(geometry);
    if (std::abs(rotation) >= kTolerance)
    {
        PMMatrix turn;
        turn.Rotate(-(rotation - 360));
        matrix = matrix * About(turn, centre);
    }
    if (std::abs(skew) >= kTolerance)
    {
        PMMatrix slant;
        slant.Skew(-skew);
        matrix = matrix * About(slant, centre);
    }
    return matrix.TransformBounds(geometry->GetPathBoundingBox());
}

ErrorCode MoveIntoParent(const UIDRef& group, const UIDRef& item, int32 index)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAddToHierarchyCmdBoss));
    InterfacePtr<IHierarchyCmdData> data(command, UseDefaultIID());
    if (command == nullptr || data == nullptr)
        return kFailure;
    data->SetParentList(UIDList(group));
    data->SetIndexList(K2Vector<int32>{index});
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command);
}

bool Failed()
{
    return ErrorUtils::PMGetGlobalErrorCode() != kSuccess;
}

} // namespace

PMString BarcodeOptions(const PMString& barData)
{
    PMString options;
    for (int32 field = 1; field <= 9; ++field)
    {
        options.Append(myGetLine(barData, ';', field));
        options.Append(';');
    }
    return options;
}

namespace
{

enum class Digits
{
    kNone, // no barcode, no template or no engine data
    kShown,
    kKept, // the user's edit, while the record holds the value it was merged from
    kChange
};

// The record's digits for the barcode and the engine's data of the barcode, and whether the
// barcode shows them already, or keeps the user's edit. Whatever record the barcode was linked
// to: the record given is the one it is to show (an anchored barcode follows its story's record).
Digits CompareDigits(const UIDRef& item, const WideString& header, const WideString& record,
                     const PMString& key, PMString& digits, PMString& barData)
{
    if (!IsValidObject(item))
        return Digits::kNone;
    PMString carried, itemKey, itemSettings, objectSettings, buildOrder, dateStamp;
    GetKXSQLData(item, carried, itemKey, itemSettings, objectSettings, buildOrder, dateStamp);
    if (carried.IsEmpty() || carried == PMString("kKXSQLDefaultStringKey"))
        return Digits::kNone;
    digits = MergedBarcodeDigits(carried, header, record);

    InterfacePtr<IKxBarsRemote> engine = BarcodeEngine();
    if (engine != nullptr)
        engine->GetPersistBarVarData(item, barData);
    if (barData.IsEmpty())
        return Digits::kNone;
    const PMString shown = myGetLine(barData, ';', 10);
    if (shown == digits)
        return Digits::kShown;
    // A barcode merged from this record's value (or written back into it) shows it in any form
    // of the same symbol (the digits typed, the record's with their check digit); an edit (a
    // barcode made through the barcode dialog) stays until the record's value changes or the
    // barcode is linked to another record, as typed text does. Other digits are drawn anew, as
    // the record gives them (a design's sample of the same symbol too).
    const PMString options = BarcodeOptions(barData);
    const std::optional<KXSQLMergedValue> kept = StoredMergedValue(item);
    if (!kept || kept->key != key || !SameBarcodeSymbol(options, PMString(kept->value), digits))
        return Digits::kChange;
    if (SameBarcodeSymbol(options, shown, digits))
        return Digits::kShown;
    return SameBarcodeSymbol(options, shown, PMString(kept->shown)) ? Digits::kChange
                                                                    : Digits::kKept;
}

} // namespace

PMString MergedBarcodeDigits(const PMString& carried, const WideString& header,
                             const WideString& record)
{
    WideString merged(carried);
    MergeContentToString(merged, header, record);
    HandleSpecialCodeInString(merged, "KXIF");
    return PMString(merged);
}

PMString BarcodeSymbolDigits(const PMString& options, const PMString& digits)
{
    InterfacePtr<IKxBarsRemote> engine = BarcodeEngine();
    return engine != nullptr ? engine->GetSymbolDigits(options, digits) : PMString();
}

bool SameBarcodeSymbol(const PMString& options, const PMString& a, const PMString& b)
{
    if (a == b)
        return true;
    const PMString symbol = BarcodeSymbolDigits(options, a);
    return !symbol.IsEmpty() && symbol == BarcodeSymbolDigits(options, b);
}

bool BarcodeItemShowsRecord(const UIDRef& item, const WideString& header, const WideString& record,
                            const PMString& key)
{
    PMString digits, barData;
    const Digits compared = CompareDigits(item, header, record, key, digits, barData);
    return compared == Digits::kShown || compared == Digits::kKept;
}

void UpdateBarItem(UIDRef& result, UIDRef item, UIDRef parent, const WideString& header,
                   const WideString& record, IDataBase* db, IDocument*, PMString key,
                   PMString settings, bool relink, bool, PMString, PMString)
{
    PMString digits, barData;
    const Digits compared = CompareDigits(item, header, record, key, digits, barData);
    // A barcode that shows the record keeps what it shows when it is linked now; a refresh that
    // changes nothing dirties nothing.
    if (compared == Digits::kShown && relink)
        RememberMergedValue(item, {key, WideString(digits), WideString(myGetLine(barData, ';', 10))});
    if (compared != Digits::kChange)
        return;
    PMString carried, itemKey, itemSettings, objectSettings, buildOrder, dateStamp;
    GetKXSQLData(item, carried, itemKey, itemSettings, objectSettings, buildOrder, dateStamp);
    if (itemSettings.IsEmpty() || relink)
    {
        itemKey = key;
        itemSettings = settings;
    }
    InterfacePtr<IKxBarsRemote> engine = BarcodeEngine();
    const PMString options = BarcodeOptions(barData);

    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (transform == nullptr || geometry == nullptr || hierarchy == nullptr || !IsValidObject(parent))
        return;
    const PMReal rotation = transform->GetItemRotationAngle();
    const PMReal skew = transform->GetItemSkewAngle();
    const PMPoint centre = geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry.get())).GetCenter();
    const PMRect upright = UprightBounds(geometry.get(), rotation, skew, centre);

    const UIDRef oldParent(db, hierarchy->GetParentUID());
    Utils<IPageItemTypeUtils> types;
    const bool onParent = oldParent == parent;
    const bool inGroup = !onParent && types && types->IsGroup(oldParent);
    InterfacePtr<IHierarchy> parentHierarchy(oldParent, UseDefaultIID());
    const int32 index = parentHierarchy != nullptr ? parentHierarchy->GetChildIndex(item.GetUID()) : -1;

    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return;
    sequence->SetName("Update Barcode");
    UIDRef created(nullptr, kInvalidUID);
    engine->CreateBarCode(options, digits, upright.Left(), upright.Top(), upright.Right(),
                          upright.Bottom(), created, parent, 1, PMString());
    const bool drawn = !Failed() && IsValidObject(created);
    // Refused digits: the old barcode shows another record's digits (or the design's sample),
    // so it gives way to an empty one that carries the record's.
    const PMString refusal = drawn ? PMString() : engine->GetLastRefusal();
    if (!drawn && !Failed())
        engine->CreateEmptyBarCode(options, digits, upright.Left(), upright.Top(), upright.Right(),
                                   upright.Bottom(), created, parent);
    bool succeeded = !Failed() && IsValidObject(created);
    if (succeeded)
    {
        SetKXSQLData(created, carried, itemKey, itemSettings, objectSettings, buildOrder, dateStamp);
        // An item of a design's placement: the card's next merge takes the new one away with it.
        HandOnPlaceInDesign(item, created);
        CreateAndProcessSkewItemCmd(created, centre, -skew);
        CreateAndProcessRotateItemCmd(created, centre, -rotation);
        // The fill of a barcode colours its bars (one that would not show leaves them black);
        // an empty one takes the old one's stroke, the mark of an empty place when the design
        // gives its barcode one.
        InterfacePtr<IGraphicStyleDescriptor> style(item, UseDefaultIID());
        Utils<ISwatchUtils> swatches;
        if (style != nullptr && drawn && swatches &&
            !IsInvisibleFill(swatches->GetSwatchName(db, style->GetFillSwatch())))
            ApplyFillColor(created, style->GetFillSwatch());
        if (style != nullptr && !drawn && style->GetStrokeSwatch() != kInvalidUID)
        {
            ApplyStrokeColor(created, style->GetStrokeSwatch());
            ApplyStrokeSize(created, style->GetStrokeWeight());
        }
        // At the old one's index: a group keeps its order, a layer its stacking order (a
        // build lines its placed items up with what it placed).
        if (inGroup || onParent)
            succeeded = MoveIntoParent(oldParent, created, index) == kSuccess;
        if (succeeded && (onParent || inGroup))
            succeeded = DeletePageItems(UIDList(item)) == kSuccess;
        succeeded = succeeded && !Failed();
        // What it was merged from, in the same undo step.
        if (succeeded)
            RememberMergedValue(created, {key, WideString(digits), WideString(digits)});
    }
    if (!succeeded && !Failed())
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
    CmdUtils::EndCommandSequence(sequence);
    if (!succeeded)
    {
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return;
    }
    if (!drawn)
        KXSQLRefusedBarcodes::Add({itemKey, digits, refusal});
    result = created;
}

KXSQLRefusedBarcodes*& KXSQLRefusedBarcodes::Innermost()
{
    static KXSQLRefusedBarcodes* innermost = nullptr;
    return innermost;
}

void KXSQLRefusedBarcodes::Add(KXSQLRefusedBarcode refused)
{
    if (KXSQLRefusedBarcodes* list = Innermost(); list != nullptr)
        list->m_list.push_back(std::move(refused));
}
