/*
 * Decides whether the palette's grid can be built or drawn, and words the objection as a sentence
 * for the user; an empty string means no objection. Two checks follow one another: the texts of
 * the four fields, then the fit on the active page's margin area, first across and then down.
 * PaletteGridProblem runs both before a build, while GridCanBeDrawn tests the numbers themselves
 * in place of the texts.
 */
#include "KxUIGridFields.h"

#include "DorvelLayoutHandlers.h"
#include "KxUIID.h"
#include "KxUIWidgetFunctions.h"
#include "TextExcerpt.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace
{
// Column and row counts of at least 1 pt each: a finer grid shows nothing a page can hold.
constexpr double kMinimumCell = 1.0;

struct GridField
{
    WidgetID widget;
    const char* label; // as the palette shows it beside the field
    // Chooses the rule in FieldTakes and the wording of the sentence: true for a count, false for
    // a gap.
    bool count;
};

// In the order the palette shows them.
constexpr GridField kGridFields[] = {{kKxUIColumnsWidgetID, "Cols", true},
                                     {kKxUIRowsWidgetID, "Rows", true},
                                     {kKxUIHorizontalGapWidgetID, "H gap", false},
                                     {kKxUIVerticalGapWidgetID, "V gap", false}};

// The field's whole text as a finite decimal number (spaces around it allowed); none for any
// other text.
std::optional<double> NumberOfText(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ');
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars accepts a minus sign but no plus sign, so "+3" is read from the 3 on.
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Comparing stop with end refuses text with a tail, such as "12pt" or "1,5". The isfinite test
    // refuses "inf" and "nan", which from_chars reads as numbers.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool FieldTakes(const GridField& field, std::optional<double> value)
{
    if (!value)
        return false;
    // A count is cut before it is compared: 2.9 passes as 2, 0.9 becomes 0 and is refused. A gap
    // of -1e-9 passes, being within the tolerance.
    return field.count ? std::trunc(*value) >= 1.0 : *value >= -kGridGapTolerance;
}

PMString Points(double value)
{
    PMString text;
    text.AppendNumber(PMReal(value));
    return text;
}

// One axis of the grid: count bands with count - 1 gaps over length points.
PMString AxisProblem(int32 count, double gap, double length, const char* bands,
                     const char* gapLabel, const char* direction)
{
    // Three columns with a gap of 10 pt have 2 gaps and need 3 * 1 + 2 * 10 = 23 pt: a length of
    // 23 passes, 22 gives the sentence. With a single band the gap drops out.
    const double gaps = count - 1.0;
    const double needed = count * kMinimumCell + gaps * gap;
    if (needed <= length)
        return PMString();
    PMString sentence("The grid does not fit the page: ");
    sentence.AppendNumber(count);
    sentence.Append(" ");
    sentence.Append(bands);
    sentence.Append(" of at least 1 pt with ");
    sentence.Append(Points(gaps));
    sentence.Append(gaps == 1.0 ? " gap of " : " gaps of ");
    sentence.Append(Points(gap));
    sentence.Append(" pt (\"");
    sentence.Append(gapLabel);
    sentence.Append("\") need ");
    sentence.Append(Points(needed));
    sentence.Append(" pt, and the page's margins leave ");
    sentence.Append(Points(length));
    sentence.Append(" pt ");
    sentence.Append(direction);
    sentence.Append("; cards would fall outside the page.");
    return sentence;
}

// The fit on the margin area of the document's active page; empty when it cannot be measured.
PMString FitProblemOnActivePage(IDocument* document, int32 rows, int32 columns,
                                PMReal horizontalGap, PMReal verticalGap)
{
    if (document == nullptr)
        return PMString();
    // Left unchanged when the page cannot be measured.
    PMReal top = 0, left = 0, height = -1, width = -1;
    GetCurrentPagePos(document, GetActivePageNumber(document), top, left, height, width);
    // A measured size of 0 goes on to the fit, where a single band already needs 1 pt.
    if (height < 0 || width < 0)
        return PMString();
    // Mind the order: GetCurrentPagePos gives height before width, GridFitProblem takes width
    // before height, and a swap would still compile.
    return GridFitProblem(rows, columns, horizontalGap, verticalGap, width, height);
}
} // namespace

PMString GridFieldsProblem(IPanelControlData* panel)
{
    if (panel == nullptr)
        return PMString();
    for (const GridField& field : kGridFields)
    {
        const PMString text = GetTextOfWidget(panel, field.widget);
        if (FieldTakes(field, NumberOfText(text.GetUTF8String())))
            continue;
        PMString sentence("The grid field \"");
        sentence.Append(field.label);
        sentence.Append(field.count ? "\" needs a whole number of 1 or more; \""
                                    : "\" needs a number of points, 0 or more; \"");
        sentence.Append(PMString(kx::Excerpt(text.GetUTF8String())));
        sentence.Append("\" cannot make a grid.");
        return sentence;
    }
    return PMString();
}

PMString GridFitProblem(int32 rows, int32 columns, PMReal horizontalGap, PMReal verticalGap,
                        PMReal width, PMReal height)
{
    // The rows are looked at just when the columns fit, so the user gets one sentence at most.
    PMString problem = AxisProblem(columns, ToDouble(horizontalGap), ToDouble(width), "columns",
                                   "H gap", "across");
    if (problem.empty())
        problem =
            AxisProblem(rows, ToDouble(verticalGap), ToDouble(height), "rows", "V gap", "down");
    return problem;
}

PMString PaletteGridProblem(IDocument* document, int32 rows, int32 columns, PMReal horizontalGap,
                            PMReal verticalGap)
{
    // The texts come first because the counts and gaps handed in are read from those fields and
    // mean little when a text is no number.
    const PMString problem = GridFieldsProblem(QueryPalettePanel());
    if (!problem.empty())
        return problem;
    return FitProblemOnActivePage(document, rows, columns, horizontalGap, verticalGap);
}

bool GridCanBeDrawn(IDocument* document, int32 rows, int32 columns, PMReal horizontalGap,
                    PMReal verticalGap)
{
    const bool gapsTaken =
        horizontalGap >= -kGridGapTolerance && verticalGap >= -kGridGapTolerance &&
        std::isfinite(ToDouble(horizontalGap)) && std::isfinite(ToDouble(verticalGap));
    // The counts must be tested before the fit, which alone would let 0 through: no columns with a
    // gap of 5 pt need 0 - 5 = -5 pt, less than any page has.
    return rows >= 1 && columns >= 1 && gapsTaken &&
           FitProblemOnActivePage(document, rows, columns, horizontalGap, verticalGap).empty();
}
