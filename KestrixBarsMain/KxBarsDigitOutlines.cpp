#include "KxBarsDigitOutlines.h"

#include "CmdUtils.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageItems.h"
#include "InterfacePtr.h"
#include "KxBarsHumanReadable.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace KxBars
{

namespace
{

bool Near(const PMPoint& a, const PMPoint& b)
{
    return std::abs(a.X() - b.X()) <= kOutlineTolerance &&
           std::abs(a.Y() - b.Y()) <= kOutlineTolerance;
}

bool AllDigits(const std::u16string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Frames of one kind compose alike: what the composition of a digit frame depends on. Sizes
// are kept to 1e-7 point, so that the rounding of one frame's place does not make another kind.
struct FrameKind
{
    std::u16string family, style;
    int64 size = 0, width = 0, height = 0;
    int32 horizontal = 0, vertical = 0;
    size_t digits = 0;
    std::array<int64, 4> turnAndScale{}; // the parent's matrix to the pasteboard, but its move

    auto operator<=>(const FrameKind&) const = default;
};

int64 Fine(PMReal value)
{
    return std::llround(value * 1e7);
}

FrameKind KindOf(const HumanReadableFrame& frame, const UIDRef& where)
{
    InterfacePtr<IHierarchy> parent(where, UseDefaultIID());
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(parent);
    return {frame.family.GetUTF16String(),
            frame.style.GetUTF16String(),
            Fine(frame.size),
            Fine(frame.right - frame.left),
            Fine(frame.bottom - frame.top),
            frame.horizontal,
            frame.vertical,
            frame.text.GetUTF16String().size(),
            {Fine(toPasteboard.A()), Fine(toPasteboard.B()), Fine(toPasteboard.C()),
             Fine(toPasteboard.D())}};
}

// What is known of one kind of frame.
struct KindOutlines
{
    explicit KindOutlines(size_t digits) : places(digits) {}

    // The first frame's digits and outline (relative to its top left corner), until the places
    // of its digits have shown that they give it.
    std::string witnessDigits;
    Outline witness;
    bool witnessed = false;
    bool confirmed = false;
    bool composeAlways = false;
    DigitPlaces places;
};

// A catalogue has a few kinds; a document of barcodes of every size would have many, each
// composed as before.
constexpr size_t kMostKinds = 64;

std::map<FrameKind, KindOutlines>& Kinds()
{
    static std::map<FrameKind, KindOutlines> kinds;
    return kinds;
}

Outline PasteboardOutline(const UIDRef& item)
{
    InterfacePtr<IPathGeometry> paths(item, UseDefaultIID());
    Outline outline;
    if (paths == nullptr)
        return outline;
    const PMMatrix toPasteboard = InnerToPasteboardMatrix(paths);
    for (int32 i = 0; i < paths->GetNumPaths(); ++i)
    {
        std::vector<PMPoint> points = paths->GetPath(i);
        for (PMPoint& point : points)
            point = toPasteboard.TransformPoint(point);
        outline.push_back(std::move(points));
    }
    return outline;
}

Outline Moved(Outline outline, const PMPoint& by)
{
    for (auto& polygon : outline)
        for (PMPoint& point : polygon)
            point += by;
    return outline;
}

bool Delete(const UIDRef& item)
{
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (remove == nullptr)
        return false;
    remove->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(remove) == kSuccess;
}

// The places of every digit of `digits` the kind does not have yet, each composed once in the
// frame (outline taken, item deleted). False when one could not be made or taken; `failed` when
// an item could not be deleted (the caller must then give up the barcode).
bool LearnDigits(KindOutlines& kind, const HumanReadableFrame& frame, std::string_view digits,
                 const ComposeHumanReadable& compose, bool& failed)
{
    const PMPoint origin(frame.left, frame.top);
    for (char digit : digits)
    {
        if (kind.places.Has(digit))
            continue;
        HumanReadableFrame repeated = frame;
        repeated.text =
            PMString(std::u16string(frame.text.GetUTF16String().size(), char16_t(digit)));
        const UIDRef item = compose(repeated);
        if (item.GetDataBase() == nullptr)
            return false;
        const Outline outline = PasteboardOutline(item);
        if (!Delete(item))
        {
            failed = true;
            return false;
        }
        if (!kind.places.Take(digit, Moved(outline, PMPoint() - origin)))
            return false;
    }
    return true;
}

} // namespace

bool SameOutline(const Outline& a, const Outline& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].size() != b[i].size())
            return false;
        for (size_t j = 0; j < a[i].size(); ++j)
            if (!Near(a[i][j], b[i][j]))
                return false;
    }
    return true;
}

bool DigitPlaces::Take(char digit, const Outline& repeated)
{
    if (digit < '0' || digit > '9' || m_places == 0 || repeated.empty() ||
        repeated.size() % m_places != 0)
        return false;
    const size_t perPlace = repeated.size() / m_places;
    std::vector<Outline> places;
    std::vector<PMPoint> steps;
    for (size_t place = 0; place < m_places; ++place)
    {
        Outline outline(repeated.begin() + std::ptrdiff_t(place * perPlace),
                        repeated.begin() + std::ptrdiff_t((place + 1) * perPlace));
        if (outline.front().empty())
            return false;
        // Each place holds the first place's outline moved by one step.
        const PMPoint step =
            places.empty() ? PMPoint() : outline.front().front() - places.front().front().front();
        if (!places.empty() && !SameOutline(Moved(places.front(), step), outline))
            return false;
        steps.push_back(step);
        places.push_back(std::move(outline));
    }
    if (!m_steps.empty())
        for (size_t place = 0; place < m_places; ++place)
            if (!Near(steps[place], m_steps[place]))
                return false;
    m_steps = std::move(steps);
    m_byDigit[size_t(digit - '0')] = std::move(places);
    return true;
}

bool DigitPlaces::Has(char digit) const
{
    return digit >= '0' && digit <= '9' && !m_byDigit[size_t(digit - '0')].empty();
}

Outline DigitPlaces::Assemble(std::string_view digits) const
{
    Outline outline;
    for (size_t place = 0; place < digits.size() && place < m_places; ++place)
    {
        if (!Has(digits[place]))
            return {};
        const Outline& glyph = m_byDigit[size_t(digits[place] - '0')][place];
        outline.insert(outline.end(), glyph.begin(), glyph.end());
    }
    return outline;
}

TextOutline HumanReadableOutline(const HumanReadableFrame& frame, const UIDRef& where,
                                 const ComposeHumanReadable& compose)
{
    const std::u16string& units = frame.text.GetUTF16String();
    if (!AllDigits(units) || where.GetDataBase() == nullptr)
        return {{}, compose(frame)};
    std::map<FrameKind, KindOutlines>& kinds = Kinds();
    const FrameKind key = KindOf(frame, where);
    auto found = kinds.find(key);
    if (found == kinds.end())
    {
        if (kinds.size() >= kMostKinds)
            kinds.clear();
        found = kinds.emplace(key, KindOutlines(units.size())).first;
    }
    KindOutlines& kind = found->second;
    if (kind.composeAlways)
        return {{}, compose(frame)};
    const std::string digits(units.begin(), units.end());
    const PMPoint origin(frame.left, frame.top);
    if (!kind.witnessed)
    {
        const UIDRef item = compose(frame);
        if (item.GetDataBase() != nullptr)
        {
            kind.witness = Moved(PasteboardOutline(item), PMPoint() - origin);
            kind.witnessDigits = digits;
            kind.witnessed = true;
        }
        return {{}, item};
    }
    bool failed = false;
    if (!LearnDigits(kind, frame, kind.confirmed ? digits : kind.witnessDigits + digits, compose,
                     failed))
    {
        if (failed)
            return {};
        kind.composeAlways = true;
        return {{}, compose(frame)};
    }
    if (!kind.confirmed)
    {
        if (!SameOutline(kind.places.Assemble(kind.witnessDigits), kind.witness))
        {
            kind.composeAlways = true;
            return {{}, compose(frame)};
        }
        kind.confirmed = true;
        kind.witness.clear();
    }
    // The document knows the family, as it does after composing a frame in it.
    FontGroupOf(where.GetDataBase(), frame.family);
    return {Moved(kind.places.Assemble(digits), origin), {}};
}

} // namespace KxBars
