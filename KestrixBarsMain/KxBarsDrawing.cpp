#include "KxBarsDrawing.h"

#include "CmdUtils.h"
#include "DorvelPageBounds.h"
#include "DorvelStyleHandlers.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IPageItems.h"
#include "KxBarsConstruction.h"
#include "KxBarsDigitOutlines.h"
#include "KxBarsHumanReadable.h"
#include "KxBarsPersist.h"
#include "KxBarsReadable.h"
#include "KxBarsText.h"
#include "PMRect.h"
#include "Utils.h"

#include <iterator>
#include <utility>
#include <vector>

using KxBars::Symbology;

namespace
{

// Module indexes of the guard bars, which reach into the text band (ISO/IEC 15420).
struct GuardRange
{
    int first;
    int last;
};
constexpr GuardRange EAN13_GUARDS[] = {{0, 2}, {45, 48}, {92, 94}};
constexpr GuardRange EAN8_GUARDS[] = {{0, 2}, {32, 35}, {64, 66}};
constexpr GuardRange UPCE_GUARDS[] = {{0, 2}, {46, 51}};
constexpr int EAN13_LAST_MAIN_MODULE = 95;

template <size_t N> bool InGuard(const GuardRange (&guards)[N], int index)
{
    for (const GuardRange& guard : guards)
        if (index >= guard.first && index <= guard.last)
            return true;
    return false;
}

// PostNet bars: full and half height in points, every kPostNetPitchModules modules.
constexpr PMReal POSTNET_TALL_BAR = 9;
constexpr PMReal POSTNET_SHORT_BAR = 3.5;
using KxBars::kCornerSquare;
using KxBars::kPostNetPitchModules;

enum HorizontalCode : int32
{
    kAlignLeft = 1,
    kAlignCentre = 2,
    kAlignRight = 3
};
enum VerticalCode : int32
{
    kAlignTop = 1,
    kAlignBottom = 3
};

// A spline item of the polygons (pasteboard points) under the parent: what the host's rectangle
// splines and outlines are made of; nil when it was not made.
UIDRef NewPathItem(const UIDRef& parent, const KxBars::Outline& polygons)
{
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewSplineItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(create, UseDefaultIID());
    if (data == nullptr)
        return {};
    data->Set(parent, kSplineItemBoss, polygons, IPathUtils::kUnassigned);
    if (CmdUtils::ProcessCommand(create) != kSuccess)
        return {};
    return create->GetItemList()->GetRef(0);
}

// A rectangle's corners as the host's rectangle splines have them.
std::vector<PMPoint> RectanglePolygon(const PMRect& rect)
{
    return {rect.LeftTop(), rect.RightTop(), rect.RightBottom(), rect.LeftBottom()};
}

// One barcode being drawn: its parts in the order of the compound path. Bars, corner squares and
// digits put together from outlines made before are polygons, gathered into one spline item;
// digits composed by the host come as outline items of their own. Making a rectangle item per
// bar and deleting it again when the parts are joined would cost the most of all.
class BarCodeDrawing
{
public:
    BarCodeDrawing(const KxBarCodeData& data, UIDRef where, PMReal left, PMReal top, PMReal bottom)
        : m_data(data), m_where(where), m_left(left), m_top(top), m_bottom(bottom),
          m_barsStart(left + data.leftMargin), m_barsEnd(m_barsStart + data.barsWidth),
          m_textTop(bottom - 0.9375 * data.textSize)
    {
    }

    // Why drawing stopped, or the empty text when every part was made.
    PMString Draw()
    {
        if (m_data.Is(Symbology::PostNet))
            DrawPostNetBars();
        else
            DrawBars();
        if (m_failed.IsEmpty() && m_data.options.placeText)
        {
            if (m_data.InGeneralGroup())
                AddText(m_data.digits, m_textTop, m_left, m_bottom, m_left + m_data.barsWidth,
                        kAlignCentre, kAlignBottom);
            else if (m_data.InEanUpcGroup())
                DrawEanUpcText();
        }
        return m_failed;
    }

    // The parts (each bar, corner square and text outline) drawn.
    int Parts() const { return m_parts; }

    // Joins the parts into one path item (`path`): the polygons made items, then every item
    // joined into a compound path. Why it failed, or the empty text.
    PMString Join(UIDRef& path)
    {
        UIDList items(m_where.GetDataBase());
        for (const Piece& piece : m_pieces)
        {
            const UIDRef item = piece.item.GetDataBase() != nullptr
                                    ? piece.item
                                    : NewPathItem(m_where, piece.polygons);
            if (item.GetDataBase() == nullptr)
                return "A bar of the barcode could not be made.";
            items.Append(item.GetUID());
        }
        if (items.Length() == 1)
            path = items.GetRef(0);
        else if (MakeCompoundPath(items, path) != kSuccess)
            return "The bars could not be joined into one compound path.";
        return {};
    }

private:
    // Polygons in pasteboard points, or an item made by the host.
    struct Piece
    {
        KxBars::Outline polygons;
        UIDRef item;
    };

    void AddPolygons(KxBars::Outline&& polygons)
    {
        if (m_pieces.empty() || m_pieces.back().item.GetDataBase() != nullptr)
            m_pieces.emplace_back();
        KxBars::Outline& gathered = m_pieces.back().polygons;
        gathered.insert(gathered.end(), std::make_move_iterator(polygons.begin()),
                        std::make_move_iterator(polygons.end()));
    }

    void AddRect(PMReal top, PMReal left, PMReal bottom, PMReal right)
    {
        if (!m_failed.IsEmpty())
            return;
        AddPolygons({RectanglePolygon(PMRect(left, top, right, bottom))});
        ++m_parts;
    }

    // A text frame converted to outlines (digits put together from outlines made before, where
    // they can be); nothing for an empty text.
    void AddText(const PMString& text, PMReal top, PMReal left, PMReal bottom, PMReal right,
                 int32 horizontal, int32 vertical)
    {
        if (!m_failed.IsEmpty() || text.IsEmpty())
            return;
        const KxBars::HumanReadableFrame frame{text,
                                               top,
                                               left,
                                               bottom,
                                               right,
                                               horizontal,
                                               vertical,
                                               m_data.textSize,
                                               m_data.options.fontName,
                                               m_data.options.fontStyleName};
        KxBars::TextOutline outline = KxBars::HumanReadableOutline(
            frame, m_where, [this](const KxBars::HumanReadableFrame& f) { return Compose(f); });
        if (!outline.polygons.empty())
            AddPolygons(std::move(outline.polygons));
        else if (outline.item.GetDataBase() != nullptr)
            m_pieces.push_back({{}, outline.item});
        else
        {
            // A frame that shows none of its text gives no outlines.
            m_failed = m_frameMade ? DigitsDoNotFit()
                                   : PMString("The digits of the barcode could not be converted "
                                              "to outlines.");
            return;
        }
        ++m_parts;
    }

    // The frame made, its text fitted and converted to outlines: the outline, or nil.
    UIDRef Compose(const KxBars::HumanReadableFrame& f)
    {
        UIDRef frame;
        DoBasicTextFrame(f.text, f.top, f.left, f.bottom, f.right, f.horizontal, frame, m_where,
                         f.size, f.family, f.style, f.vertical);
        m_frameMade = frame.GetDataBase() != nullptr;
        UIDRef outline;
        if (frame.GetDataBase() != nullptr)
            ScaleTextDownToFrame(frame, outline, f.size);
        return outline;
    }

    // The digits are set in a size that grows with the barcode's width, in a frame of that
    // size's height, and made at most 10 points smaller to fit it: too wide a barcode has
    // digits that never fit.
    PMString DigitsDoNotFit() const
    {
        const PMReal width = m_data.totalModules * m_data.moduleWidth;
        return KxBars::FromUtf8("The digits of the " + std::string(m_data.symbology->name) +
                                " barcode do not fit under its bars: at its width of " +
                                PointsText(width) + " pt they are set in " +
                                PointsText(m_data.textSize) +
                                " pt, and even 10 pt smaller they do not fit there. Make the "
                                "barcode narrower, or draw it without its digits.");
    }

    // How far above the area's bottom the bar starting at `index` ends, and how far below the
    // top an add-on bar starts.
    void ApplyGuardRules(int index, PMReal& barFoot, PMReal& addOnOffset) const
    {
        const PMReal size = m_data.textSize;
        if (m_data.InEan13Family())
        {
            if (index > EAN13_LAST_MAIN_MODULE)
            {
                addOnOffset = 1.25 * size;
                barFoot = 0;
            }
            else if (InGuard(EAN13_GUARDS, index))
                barFoot = 0.25 * size;
        }
        else if (m_data.Is(Symbology::EAN8) || m_data.Is(Symbology::JAN8))
        {
            if (InGuard(EAN8_GUARDS, index))
                barFoot = 0.25 * size;
        }
        else if (m_data.Is(Symbology::UPCE) && InGuard(UPCE_GUARDS, index))
            barFoot = 0.25 * size;
    }

    void DrawBars()
    {
        const bool placeText = m_data.options.placeText;
        const PMReal mw = m_data.moduleWidth;
        PMReal barFoot = placeText && m_data.InGeneralGroup() ? 1.25 * m_data.textSize : 0;
        PMReal addOnOffset = 0;
        const std::string& pattern = m_data.pattern;
        for (size_t i = 0; i < pattern.size();)
        {
            if (pattern[i] != '1')
            {
                ++i;
                continue;
            }
            size_t run = 1;
            while (i + run < pattern.size() && pattern[i + run] == '1')
                ++run;
            if (placeText)
                ApplyGuardRules(static_cast<int>(i), barFoot, addOnOffset);
            const PMReal barLeft = m_barsStart + static_cast<PMReal>(i) * mw;
            AddRect(m_top + m_data.captionHeight + addOnOffset, barLeft, m_bottom - barFoot,
                    barLeft + static_cast<PMReal>(run) * mw - m_data.barReduction);
            if (placeText && m_data.InEanUpcGroup())
                barFoot = m_data.textSize;
            i += run;
        }
    }

    void DrawPostNetBars()
    {
        const PMReal mw = m_data.moduleWidth;
        for (size_t i = 0; i < m_data.pattern.size(); ++i)
        {
            const PMReal height = m_data.pattern[i] == '1' ? POSTNET_TALL_BAR : POSTNET_SHORT_BAR;
            const PMReal barLeft = m_left + kPostNetPitchModules * static_cast<PMReal>(i) * mw;
            AddRect(m_bottom - height, barLeft, m_bottom, barLeft + mw - m_data.barReduction);
        }
    }

    void DrawEanUpcText()
    {
        const KxBarsSettings& options = m_data.options;
        const PMReal mw = m_data.moduleWidth;
        const PMReal size = m_data.textSize;
        PMString digits = m_data.digits;
        PMString outerLeft, left, right, outerRight;
        TextUnderBarSeparation(KxBars::FromAscii(std::string(m_data.symbology->name)), digits,
                               outerLeft, left, right, outerRight, options.placeTextLeft,
                               options.placeTextRight);
        const bool upcE = m_data.Is(Symbology::UPCE);
        const int n = m_data.InEan13Family() ? 7 : (upcE ? 0 : 5);

        AddText(m_data.caption, m_top, m_left, m_top + 1.25 * size, m_left + m_data.barsWidth,
                kAlignCentre, kAlignTop);
        if (options.placeTextLeft)
        {
            AddText(outerLeft, m_textTop, m_left, m_bottom, m_barsStart, kAlignLeft, kAlignBottom);
            AddRect(m_bottom - kCornerSquare, m_left, m_bottom, m_left + kCornerSquare);
        }
        const PMReal leftTextEnd = upcE ? m_barsEnd - 4 * mw : m_barsStart + (7 * n - 4) * mw;
        AddText(left, m_textTop, m_barsStart + 4 * mw, m_bottom, leftTextEnd, kAlignCentre,
                kAlignBottom);
        if (!upcE)
            AddText(right, m_textTop, m_barsStart + (7 * n + 1) * mw, m_bottom, m_barsEnd - 4 * mw,
                    kAlignCentre, kAlignBottom);
        if (options.placeTextRight)
        {
            const PMReal outerEnd = m_barsEnd + 6 * mw;
            AddText(outerRight, m_textTop, m_barsEnd, m_bottom, outerEnd, kAlignRight, kAlignBottom);
            AddRect(m_bottom - kCornerSquare, outerEnd - kCornerSquare, m_bottom, outerEnd);
        }
        if (!m_data.addOnText.IsEmpty() && options.addOn && m_data.InEan13Family())
        {
            const int addOnWidth = options.addOn2 ? 20 : 47;
            AddText(m_data.addOnText, m_top, m_barsEnd + 10 * mw, m_top + 0.75 * size,
                    m_barsEnd + (10 + addOnWidth) * mw, kAlignCentre, kAlignBottom);
        }
    }

    const KxBarCodeData& m_data;
    UIDRef m_where;
    std::vector<Piece> m_pieces;
    int m_parts = 0;
    PMReal m_left, m_top, m_bottom, m_barsStart, m_barsEnd, m_textTop;
    PMString m_failed;
    bool m_frameMade = false; // the last frame composed for the digits was made
};

// Fill "Black", no stroke: visible as made, and no stroke thickens the bars.
void ApplyBarCodeLook(IDocument* document, const UIDRef& path)
{
    SetBasicElementStyle(document, path, "Black", "None", 0, "");
}

// The document that `where` belongs to; nil for a reference without one.
InterfacePtr<IDocument> DocumentOf(const UIDRef& where)
{
    IDataBase* dataBase = where.GetDataBase();
    if (dataBase == nullptr)
        return {};
    return InterfacePtr<IDocument>(dataBase, dataBase->GetRootUID(), UseDefaultIID());
}

constexpr const char* kNoDocumentRefusal = "There is no document to draw the barcode in.";

// Ends the sequence when nothing failed, the global error code included; else rolls it back.
// Returns why it was not kept: `failed`, or `notKept` for the error code or a failed end.
PMString EndSequenceUnlessFailed(ICommandSequence* sequence, PMString failed, const char* notKept)
{
    if (failed.IsEmpty() && ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
        failed = notKept;
    if (!failed.IsEmpty())
    {
        CmdUtils::AbortCommandSequence(sequence);
        return failed;
    }
    if (CmdUtils::EndCommandSequence(sequence) != kSuccess)
        return notKept;
    return {};
}

} // namespace

void CreatePageRect(UIDRef parent, PMReal top, PMReal left, PMReal bottom, PMReal right,
                    UIDRef& out)
{
    Utils<IPathUtils> paths;
    if (!paths)
        return;
    const UIDRef rect =
        paths->CreateRectangleSpline(parent, PMRect(left, top, right, bottom), IPathUtils::kUnassigned, kTrue);
    if (rect.GetDataBase() != nullptr)
        out = rect;
}

ErrorCode MakeCompoundPath(UIDList items, UIDRef& out)
{
    if (items.GetDataBase() == nullptr || items.Length() < 2)
        return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMakeCompoundPathCmdBoss));
    InterfacePtr<IBoolData> flag(command, UseDefaultIID());
    if (flag == nullptr)
        return kFailure;
    flag->Set(kTrue);
    command->SetItemList(items);
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    if (result == kSuccess)
        out = command->GetItemList()->GetRef(0);
    return result;
}

PMString CreateBarCodeWithData(PMString digits, PMString symbology, PMString settings,
                               UIDRef& result, UIDRef& where, int16 useGivenSize, PMReal left,
                               PMReal top, PMReal right, PMReal bottom)
{
    InterfacePtr<IDocument> document = DocumentOf(where);
    if (document == nullptr)
        return kNoDocumentRefusal;
    KxBarCodeData data;
    if (PMString refusal = BuildBarCodeData(digits, symbology, settings, useGivenSize != 0, left,
                                            top, right, bottom, data);
        !refusal.IsEmpty())
        return refusal;

    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName("Create Barcode");
    BarCodeDrawing drawing(data, where, left, top, bottom);
    PMString failed = drawing.Draw();
    UIDRef path;
    if (failed.IsEmpty() && drawing.Parts() < 2)
        failed = kCompoundPathRefusal;
    if (failed.IsEmpty())
        failed = drawing.Join(path);
    if (failed.IsEmpty())
    {
        ApplyBarCodeLook(document, path);
        if (SetPersistBarData(path, BuildBarDataString(settings, data.storedDigits), true) != kSuccess)
            failed = "The barcode data could not be stored on the barcode.";
    }
    failed = EndSequenceUnlessFailed(sequence, failed, "The barcode could not be drawn.");
    if (failed.IsEmpty())
        result = path;
    return failed;
}

PMString CreateEmptyBarCodeWithData(PMString digits, PMString settings, UIDRef& result,
                                    UIDRef& where, PMReal left, PMReal top, PMReal right,
                                    PMReal bottom)
{
    if (DocumentOf(where) == nullptr)
        return kNoDocumentRefusal;
    if (PMString refusal = NonFiniteAreaRefusal(left, top, right, bottom); !refusal.IsEmpty())
        return refusal;
    if (!(bottom > top) || !(right > left))
        return "The barcode area is empty.";

    constexpr const char* kPlaceNotKept = "The place of the barcode could not be kept.";
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence == nullptr)
        return kPlaceNotKept;
    sequence->SetName("Create Barcode");
    // A new rectangle has neither fill nor stroke: nothing of it is drawn.
    UIDRef rect;
    CreatePageRect(where, top, left, bottom, right, rect);
    PMString failed;
    if (rect.GetDataBase() == nullptr)
        failed = kPlaceNotKept;
    else if (SetPersistBarData(rect, BuildBarDataString(settings, digits), true) != kSuccess)
        failed = "The barcode data could not be stored on the barcode.";
    failed = EndSequenceUnlessFailed(sequence, failed, kPlaceNotKept);
    if (failed.IsEmpty())
        result = rect;
    return failed;
}
