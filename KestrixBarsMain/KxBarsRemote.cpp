// The barcode engine's service object: creates barcodes (or keeps the place of one that cannot
// be drawn), reads their data string and replaces a barcode by a new one in its place.
#include "CAlert.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "DorvelStyleHandlers.h"
#include "DorvelTextHandlers.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IKxBarsRemote.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KXSQLRubberBox.h"
#include "KxBarsConstruction.h"
#include "KxBarsDrawing.h"
#include "KxBarsPersist.h"
#include "KxBarsReadable.h"
#include "PMRect.h"

#include <cmath>
#include "DorvelLayoutHandlers.h"
#include "DorvelPageBounds.h"

namespace
{

// Below this an angle counts as no rotation.
constexpr PMReal kNoRotation = 1e-8;

// An item without a transform interface counts as unrotated, so callers get a usable angle without
// a null test.
PMReal RotationOf(const UIDRef& item)
{
    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    return transform != nullptr ? transform->GetItemRotationAngle() : 0;
}

} // namespace

// The create and update calls leave their outcome in m_lastRefusal, where an empty text means
// success. GetSymbolDigits and GetReadableBounds do not touch it; they show failure by an empty
// result.
class KxBarsRemote : public CPMUnknown<IKxBarsRemote>
{
public:
    using CPMUnknown::CPMUnknown;

    void ShowMsg() override { CAlert::InformationAlert("Hello brave world!"); }

    void CreateBarCode(PMString settings, PMString digits, PMReal left, PMReal top, PMReal right,
                       PMReal bottom, UIDRef& result, UIDRef& where, int16 useGivenSize,
                       PMString) override
    {
        // The symbology is the first ";" field of the settings, which are also passed on whole.
        const PMString symbology = myGetLine(settings, PlatformChar(';'), 1);
        m_lastRefusal = CreateBarCodeWithData(digits, symbology, settings, result, where,
                                              useGivenSize, left, top, right, bottom);
    }

    void GetPersistBarVarData(UIDRef item, PMString& out) override { GetPersistBarData(item, out); }

    // Replaces a barcode in one command sequence: measure the old item upright, draw the new one
    // in that box, turn and style it, then delete the old. On any refusal `item` and `where` keep
    // the values they came in with.
    void UpdateBarCode(PMString settings, PMString digits, UIDRef& item, UIDRef& where,
                       PMString extra) override
    {
        m_lastRefusal.Clear();
        const UIDRef old = item;
        IDataBase* dataBase = old.GetDataBase();
        InterfacePtr<IDocument> document(
            dataBase != nullptr ? static_cast<IDocument*>(dataBase->Instantiate(dataBase->GetRootUID(), IID_IDOCUMENT)) : nullptr);
        InterfacePtr<IHierarchy> hierarchy(old, UseDefaultIID());
        if (document == nullptr || hierarchy == nullptr)
        {
            m_lastRefusal = "There is no barcode item to update.";
            return;
        }
        PMString fill("None"), stroke("None"), objectStyle("None");
        PMReal weight = 0;
        GetBasicElementStyle(document, old, fill, stroke, weight, objectStyle);
        // Its bars keep the engine's black where the old fill would not show.
        if (IsInvisibleFill(fill))
            fill = "Black";
        // Centre and angle are read before the item is turned, because the new item is turned back
        // about the same point by the opposite angle.
        const PMPoint centre = PasteboardBounds(old).GetCenter();
        const PMReal angle = RotationOf(old);

        // One step: when nothing new is drawn, the old item is left as it was.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        // The sequence opens before the first turn, so that an abort also restores the old item's
        // angle.
        sequence->SetName("Update Barcode");
        if (!(std::abs(angle) < kNoRotation))
            CreateAndProcessRotateItemCmd(old, centre, angle);
        // Measured after the turn: the bounds of a slanted item are larger than the item. One of
        // 100 by 50 standing at 90 degrees would measure 50 by 100.
        const PMRect box = PasteboardBounds(old);
        UIDRef parent(dataBase, hierarchy->GetParentUID());
        UIDRef made = old;
        // The 1 asks for the given size, the old item's box. This call sets m_lastRefusal anew,
        // and the next test reads it.
        CreateBarCode(settings, digits, box.Left(), box.Top(), box.Right(), box.Bottom(), made,
                      parent, 1, extra);
        if (m_lastRefusal.IsEmpty())
        {
            CreateAndProcessRotateItemCmd(made, centre, -angle);
            SetBasicElementStyle(document, made, fill, stroke, weight, objectStyle);
            // Deleting comes last, when the new item is complete. The global error code is read
            // besides the delete's own result, so an error still recorded there calls the
            // replacement off too.
            if (DeletePageItems(UIDList(old)) != kSuccess ||
                ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
                m_lastRefusal = "The old barcode could not be replaced.";
        }
        if (!m_lastRefusal.IsEmpty())
        {
            // Takes back the upright turn, the new item and its styling together.
            CmdUtils::AbortCommandSequence(sequence);
            return;
        }
        if (CmdUtils::EndCommandSequence(sequence) != kSuccess)
        {
            m_lastRefusal = "The old barcode could not be replaced.";
            return;
        }
        // The caller's references change only here, after the sequence has ended successfully.
        item = made;
        where = parent;
    }

    PMString GetLastRefusal() const override { return m_lastRefusal; }

    void CreateEmptyBarCode(PMString settings, PMString digits, PMReal left, PMReal top,
                            PMReal right, PMReal bottom, UIDRef& result, UIDRef& where) override
    {
        m_lastRefusal =
            CreateEmptyBarCodeWithData(digits, settings, result, where, left, top, right, bottom);
    }

    // Gives the digits as the symbol carries them after BuildBarCodeData, with the add-on's text
    // directly behind, or an empty string when the data is refused.
    PMString GetSymbolDigits(PMString settings, PMString digits) override
    {
        // Any area with height: the symbol does not depend on its size.
        KxBarCodeData data;
        if (!BuildBarCodeData(digits, myGetLine(settings, PlatformChar(';'), 1), settings, false, 0,
                              0, 100, 100, data)
                 .IsEmpty())
            return PMString();
        PMString symbol = data.digits;
        symbol.Append(data.addOnText);
        return symbol;
    }

    // Rebuilds the symbol from the stored data string, finds the item's scale from its width and
    // widens its box by the scaled quiet zones. An empty rectangle means that there is no barcode
    // data, no geometry, a refused symbol or no width.
    PMRect GetReadableBounds(UIDRef item) override
    {
        PMString barData;
        GetPersistBarData(item, barData);
        // Without barcode data an empty reference is asked for, so one null test covers both
        // failures.
        InterfacePtr<IGeometry> geometry(barData.IsEmpty() ? UIDRef() : item, UseDefaultIID());
        if (geometry == nullptr)
            return PMRect();
        // The settings are fields 1 to 9, each ended by ";"; the digits follow as received.
        const std::u16string& text = barData.GetUTF16String();
        size_t digitsAt = 0;
        // Only the first nine ";" are counted, because the digits may hold a ";" of their own.
        // Afterwards digitsAt stands just behind the ninth, and the settings keep their closing
        // ";".
        for (int field = 0; field < 9; ++field)
        {
            const size_t end = text.find(u';', digitsAt);
            if (end == std::u16string::npos)
                return PMRect();
            digitsAt = end + 1;
        }
        const PMString settings(text.substr(0, digitsAt));
        const PMString digits(text.substr(digitsAt));
        // Drawn at its natural size; the item's width gives the scale it stands at.
        KxBarCodeData data;
        if (!BuildBarCodeData(digits, myGetLine(settings, PlatformChar(';'), 1), settings, false,
                              0, 0, 100, 100, data)
                 .IsEmpty())
            return PMRect();
        const KxBars::Span drawn = KxBars::DrawnSpan(data, 0);
        const KxBars::Span readable = KxBars::ReadableSpan(data, 0);
        const PMRect inner = geometry->GetPathBoundingBox();
        // Keeps the division below from a zero width; written with "not greater", the test turns
        // away a NaN as well.
        if (!(drawn.Width() > 0) || !(inner.Width() > 0))
            return PMRect();
        const PMReal scale = inner.Width() / drawn.Width();
        // Example: drawn 0 to 100 and readable -10 to 110 on an item 150 wide give scale 1.5, so
        // 15 is added on both sides. Top and bottom stay.
        const PMRect grown(inner.Left() - (drawn.from - readable.from) * scale, inner.Top(),
                           inner.Right() + (readable.to - drawn.to) * scale, inner.Bottom());
        // The box grows in the item's own coordinates and is transformed afterwards, so the quiet
        // zones follow the bars when the item is rotated.
        return InnerToPasteboardMatrix(geometry).TransformBounds(grown);
    }

private:
    // Empty after a create or update that succeeded; otherwise the reason, kept until the next
    // such call.
    PMString m_lastRefusal;
};

CREATE_PMINTERFACE(KxBarsRemote, kKxBarsRemoteImpl)
