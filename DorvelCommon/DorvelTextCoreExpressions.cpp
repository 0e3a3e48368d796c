// Merge expressions: KXIF conditionals, KXFM number formats, KXIM blocks, style codes.
#include "DorvelTextCore.h"

#include <optional>

namespace DorvelCore
{

namespace
{
// Operators and delimiters are searched for with the plain apostrophe, so typographic ones have to
// be turned first or nothing would split. One character replaces one, so length and positions stay
// the same.
void StraightenApostrophes(Text& text)
{
    for (char32_t& c : text)
        if (c == U'\u2018' || c == U'\u2019')
            c = U'\'';
}

// A whole operand that reads as a decimal number: optional blanks and sign, digits with at
// most one "." or "," as decimal mark.
std::optional<double> OperandNumber(TextView operand)
{
    // LeadingDouble knows only "." as decimal mark. "1,5" reads as 1.5, while "1,234.5" becomes
    // "1.234.5", stops at the second dot and therefore counts as text.
    Text copy(operand);
    for (char32_t& c : copy)
        if (c == U',')
            c = U'.';
    // LeadingDouble skips blanks in front but reports a whole number only when it reaches the end
    // of the text, so trailing spaces must go first.
    while (!copy.empty() && copy.back() == U' ')
        copy.pop_back();
    bool whole = false;
    double value = LeadingDouble(copy, &whole);
    if (!whole)
        return std::nullopt;
    return value;
}

// Ordering of "<", ">", "<=" and ">=": numeric when both operands read as numbers, else by
// character code. Equality ("==", "!=") is exact text, character by character.
int Compare(TextView left, TextView right)
{
    auto l = OperandNumber(left);
    auto r = OperandNumber(right);
    // Both sides must be numbers: "10" against "9" gives 1, but "10" against "9a" falls through to
    // the character order and gives -1.
    if (l && r)
        return *l < *r ? -1 : (*l > *r ? 1 : 0);
    int c = left.compare(right);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
} // namespace

// Evaluates one expression without nested blocks and replaces it with the chosen part.
// 'A'=='B','yes','no' loses its outer quotes, splits at '==' into A and the rest, and the rest
// splits at ',' into B, yes and no; A differs from B, so the text becomes no. CreateIfString calls
// this for each inner block and then for the whole text.
void HandleOneLevelIfString(Text& text)
{
    DeleteFirstLastCharacters(text);
    StraightenApostrophes(text);

    // Which operator splits the expression: the first of these found anywhere in it.
    static constexpr std::u32string_view kDetect[][2] = {
        {U"==", U"'=='"}, {U"!=", U"'!='"}, {U"<'", U"'<'"},
        {U">'", U"'>'"},  {U">=", U"'>='"}, {U"<=", U"'<='"},
    };
    // Both stay empty when no operator is found. The quoted tokens tested further down cannot
    // occur then either, so the result is an empty text.
    Text left, rest;
    for (const auto& op : kDetect)
        if (text.find(op[0]) != Text::npos)
        {
            left = GetItemUnicode(text, op[1], 0);
            rest = GetItemUnicode(text, op[1], 1);
            break;
        }
    // GetItemUnicode counts from 0 and gives the last item when asked for one past the end, so an
    // expression without an else part gives its then part in both cases.
    const Text compare = GetItemUnicode(rest, U"','", 0);
    const Text thenPart = GetItemUnicode(rest, U"','", 1);
    const Text elsePart = GetItemUnicode(rest, U"','", 2);

    // Which comparison decides: the first of these found.
    enum class Op
    {
        Eq,
        Ne,
        Gt,
        Lt,
        Ge,
        Le
    };
    static constexpr std::pair<std::u32string_view, Op> kSelect[] = {
        {U"'=='", Op::Eq}, {U"'!='", Op::Ne}, {U"'>'", Op::Gt},
        {U"'<'", Op::Lt},  {U"'>='", Op::Ge}, {U"'<='", Op::Le},
    };
    // ReadContentToBox writes this mark for a field name it does not find. Such an operand makes
    // "==" true whatever it is compared with, and makes "!=" and the four orderings false.
    const bool absent = left.size() == 1 && left[0] == kAbsentFieldMark;
    for (const auto& [token, op] : kSelect)
    {
        if (text.find(token) == Text::npos)
            continue;
        bool choose = false;
        if (op == Op::Eq)
            choose = absent || left == compare;
        else if (op == Op::Ne)
            choose = !absent && left != compare;
        else if (!absent)
        {
            // Only the orderings read operands as numbers: "1" against "1,0" satisfies ">="
            // because both are 1, yet "==" between them fails as text.
            const int c = Compare(left, compare);
            choose = (op == Op::Gt && c > 0) || (op == Op::Lt && c < 0) ||
                     (op == Op::Ge && c >= 0) || (op == Op::Le && c <= 0);
        }
        text = choose ? thenPart : elsePart;
        return;
    }
    // Without a quoted operator there is nothing to decide, and the expression disappears rather
    // than showing up in the output.
    text.clear();
}

// Resolves nested conditionals from the inside out, so that an enclosing expression sees plain
// text where a block stood. A block's result is a piece of its own content or empty, so each
// replacement shortens the text and the loop must end.
void CreateIfString(Text& text)
{
    static constexpr TextView kOpen = U"<KXIF>";
    static constexpr TextView kClose = U"</KXIF";
    for (;;)
    {
        // An innermost block: an opening tag with a closing tag after it and none between.
        size_t open = TextView::npos, close = TextView::npos;
        for (size_t at = text.find(kOpen); at != Text::npos; at = text.find(kOpen, at + 1))
        {
            if (at + kOpen.size() >= text.size())
                break;
            size_t c = text.find(kClose, at + kOpen.size());
            if (c != Text::npos && c + kClose.size() >= text.size())
                c = Text::npos; // a closing tag needs one character after "</KXIF"
            // A closing tag behind a later opening would also lie behind this one, so searching
            // further is pointless.
            if (c == Text::npos)
                break;
            // Another opening before the closing tag means this block encloses one; the scan moves
            // on to that inner opening and comes back to the outer block in a later round.
            size_t next = text.find(kOpen, at + kOpen.size());
            if (next == Text::npos || next > c)
            {
                open = at;
                close = c;
                break;
            }
        }
        if (open == TextView::npos)
            break; // nothing (more) that resolves; an unmatched tag stays as text
        Text inner = text.substr(open + kOpen.size(), close - open - kOpen.size());
        HandleOneLevelIfString(inner);
        // The closing pattern has no ">", so the extra 1 removes the character that follows it,
        // whichever it is.
        text.replace(open, close + kClose.size() + 1 - open, inner);
    }
    // The caller passes the content of a block without its outer tags, so what remains once the
    // inner blocks are gone is itself an expression.
    HandleOneLevelIfString(text);
}

namespace
{
// The integer layout widened so it holds every digit: a grouped layout ("#,###") gains groups,
// any other gains digit places before its first one.
Text WidenIntegerLayout(const Text& layout, size_t digits)
{
    const size_t places = static_cast<size_t>(CountChar(TextView(layout), U'#'));
    // A layout without "#" has no place to repeat, and one with enough places is used unchanged.
    if (places == 0 || digits <= places)
        return layout;
    const size_t extra = digits - places;
    const size_t first = layout.find(U'#');
    const size_t firstRunEnd = layout.find_first_not_of(U'#', first);
    if (firstRunEnd != Text::npos)
    {
        const size_t nextRun = layout.find(U'#', firstRunEnd);
        if (nextRun != Text::npos)
        {
            // The text between the first two runs is repeated as separator, and the length of the
            // second run sets the group size.
            const Text separator = layout.substr(firstRunEnd, nextRun - firstRunEnd);
            size_t runEnd = layout.find_first_not_of(U'#', nextRun);
            const size_t group = (runEnd == Text::npos ? layout.size() : runEnd) - nextRun;
            // Places needed in front of the part of the layout that is kept. "#,###" with 7 digits
            // has 4 places, so 3 are extra and the count is 1 + 3 = 4: one head place and one
            // group of three, giving "#,###,###".
            size_t count = (firstRunEnd - first) + extra;
            Text grouped;
            // The head takes the remainder, or a full group when there is none, so the layout
            // never starts with a separator. What is left is a multiple of the group, which lets
            // the unsigned count reach exactly 0.
            size_t head = count % group ? count % group : group;
            grouped.append(head, U'#');
            for (count -= head; count > 0; count -= group)
            {
                grouped += separator;
                grouped.append(group, U'#');
            }
            return layout.substr(0, first) + grouped + layout.substr(firstRunEnd);
        }
    }
    // With a single run, "##" and 5 digits give "#####"; text before the run keeps its place.
    Text widened = layout;
    widened.insert(first, extra, U'#');
    return widened;
}

// Characters that can part the integer layout from the fraction layout in a mask.
bool IsMaskDecimal(char32_t c)
{
    return c == U',' || c == U'.' || c == U'\\' || c == U';' || c == U':';
}
} // namespace

// Formats a value by a mask, both quoted and parted by ','. '1234,5','#,###.##' splits into digits
// 1234 and fraction 5; the last mark in the mask is ".", so the integer layout is "#,###" and the
// fraction layout "##", and the result is 1,234.50.
void CreateFormatString(Text& text)
{
    DeleteFirstLastCharacters(text);
    StraightenApostrophes(text);
    Text value = GetItemUnicode(text, U"','", 0);
    const Text mask = GetItemUnicode(text, U"','", 1);

    // The decimal separator of the value is whichever of "," and "." comes last; one that
    // occurs more than once separates thousands.
    const size_t lastComma = value.size() > 1 ? value.rfind(U',') : Text::npos;
    // A value of one character is not searched, so a lone "," or "." does not count as a position
    // here.
    const size_t lastDot = value.size() > 1 ? value.rfind(U'.') : Text::npos;
    char32_t decimal;
    // The comma wins if it is not the first character and no later dot exists: "1.234,5" has
    // decimal comma, "1,234.5" decimal dot.
    if (lastComma != Text::npos && lastComma > 0 &&
        (lastDot == Text::npos || lastDot == 0 || lastComma > lastDot))
        decimal = U',';
    else if (value.find(U'.') != Text::npos)
        decimal = U'.';
    else
    {
        // A value without any mark gets a comma at its end, so "12" becomes "12," and splits into
        // 12 and an empty fraction like other values.
        decimal = U',';
        if (value.find(U',') == Text::npos)
            value += U',';
    }
    // "1.234.567" has its mark twice, so all its digits form the integer and the fraction is
    // empty. "1.234" has it once and reads as 1 and 234.
    const bool thousandsOnly = CountChar(TextView(value), decimal) > 1;
    const size_t firstDigit = value.find_first_of(U"0123456789");
    const size_t minus = value.find(U'-');
    // A minus counts only in front of the first digit, so "-5" is negative and "5-" is not.
    const bool negative = minus != Text::npos && (firstDigit == Text::npos || minus < firstDigit);

    Text digits = thousandsOnly ? value : Text(ItemView(TextView(value), decimal, 1));
    CleanStringForNonNumber(digits);
    const Text fraction = thousandsOnly ? Text() : Text(ItemView(TextView(value), decimal, 2));

    char32_t maskDecimal = U',';
    // Scans from the right and leaves out index 0, so a leading mark never splits the mask. The
    // rightmost mark decides: "#,###" alone means one integer place and three fraction places, and
    // grouping needs a different mark behind it, as in "#,###.##".
    for (size_t i = mask.size(); i-- > 1;)
        if (IsMaskDecimal(mask[i]))
        {
            maskDecimal = mask[i];
            break;
        }
    const Text intLayout =
        WidenIntegerLayout(Text(ItemView(TextView(mask), maskDecimal, 1)), digits.size());
    const Text fracLayout(ItemView(TextView(mask), maskDecimal, 2));

    Text fracOut;
    // Fraction places fill from the left. Missing digits become 0 and surplus ones are cut without
    // rounding: under "##", 5 gives 50 and 567 gives 56.
    size_t f = 0;
    for (char32_t c : fracLayout)
        fracOut += c == U'#' ? (f < fraction.size() ? fraction[f++] : U'0') : c;

    // The integer layout is filled from its right end.
    const size_t firstPlace = intLayout.find(U'#');
    // Built from right to left and turned round at the end, since the last digit belongs in the
    // last place.
    Text reversed;
    size_t d = digits.size();
    size_t leftmostDigit = Text::npos; // index in reversed
    for (size_t i = intLayout.size(); i-- > 0;)
    {
        const char32_t c = intLayout[i];
        if (c == U'#')
        {
            if (d > 0)
            {
                reversed += digits[--d];
                // The index just behind the newest digit. After the loop it marks the spot that
                // lies directly left of the leading digit once the text is turned round.
                leftmostDigit = reversed.size();
            }
        }
        else if (d > 0 || firstPlace == Text::npos || i < firstPlace)
            reversed += c; // separators between empty digit places vanish
    }
    bool nonZero = digits.find_first_not_of(U'0') != Text::npos ||
                   fraction.find_first_of(U"123456789") != Text::npos;
    // Zero gets no sign, so "-0,00" prints without a minus. The sign goes between prefix and
    // digits, as in "kr -12"; with no digit placed it goes to the right end of the integer part.
    if (negative && nonZero)
        reversed.insert(leftmostDigit == Text::npos ? 0 : leftmostDigit, 1, U'-');
    Text result(reversed.rbegin(), reversed.rend());

    if (!fracOut.empty())
    {
        // A fraction layout "-#" (or "<sup>-#</sup>") writes a whole number with a dash.
        const bool dash = fracOut == U"-0";
        const bool supDash = fracOut == U"<sup>-0</sup>";
        // A backslash as mark is not written itself. With "#\-#" the value 5 becomes "5,-", using
        // the decimal mark found in the value.
        if (maskDecimal == U'\\')
        {
            if (dash || supDash)
                fracOut = Text(1, decimal) + U"-";
        }
        else
        {
            // With any other mark the dash form of a whole number is spelled out as two zeros:
            // "#,-#" turns 5 into 5,00.
            if (dash)
                fracOut = U"00";
            else if (supDash)
                fracOut = U"<sup>00</sup>";
            result += maskDecimal;
        }
        result += fracOut;
    }
    text = std::move(result);
}

namespace
{
// End of the block whose content starts at from: the closing tag that balances the opening
// tags met on the way; npos when none does.
size_t BalancedClose(TextView text, TextView open, TextView close, size_t from)
{
    // Number of nested blocks open at pos; only a closing tag met at depth 0 belongs to the block
    // that was asked for.
    int depth = 0;
    size_t pos = from;
    for (;;)
    {
        size_t c = text.find(close, pos);
        if (c == TextView::npos)
            return c;
        size_t o = text.find(open, pos);
        // An opening before the next closing tag is passed first, so that the closing tag is then
        // charged to it and not to the outer block.
        if (o != TextView::npos && o < c)
        {
            ++depth;
            pos = o + open.size();
            continue;
        }
        if (depth == 0)
            return c;
        --depth;
        pos = c + close.size();
    }
}
} // namespace

// Replaces each outermost block of the given code with its result and copies the text between
// them. Results go straight to the output and are not scanned again. Nested conditionals stay
// inside the content, where CreateIfString resolves them.
void HandleSpecialCodeInString(Text& text, TextView code)
{
    const Text open = U"<" + Text(code) + U">";
    const Text close = U"</" + Text(code) + U">";
    const bool conditional = code == U"KXIF";
    Text out;
    size_t pos = 0;
    for (;;)
    {
        size_t at = text.find(open, pos);
        if (at == Text::npos || at + open.size() >= text.size())
            break;
        const size_t start = at + open.size();
        const size_t end = BalancedClose(text, open, close, start);
        if (end == Text::npos)
            break; // an unclosed block stays as it is
        Text content = text.substr(start, end - start);
        if (conditional)
            CreateIfString(content);
        else
            CreateFormatString(content);
        out.append(text, pos, at - pos);
        out += content;
        pos = end + close.size();
    }
    // After a replaced block pos is beyond 0, so 0 means nothing was replaced and the text can
    // stay untouched.
    if (pos == 0)
        return;
    out.append(text, pos, Text::npos);
    text = std::move(out);
}

// Splits a block into its design and two lists with a CR after every entry. Line n of headers
// belongs to line n of data, so both must grow together.
void CreateKXIMString(Text& block, Text& headers, Text& data)
{
    // The fields are read from a copy because block is overwritten with the design first.
    const Text source = block;
    block = GetAbsoluteField(source, U"Design");
    headers.clear();
    data.clear();
    // The number of headers decides how many pairs are read; data elements beyond it are left out.
    const int32_t pairs = CountElementDepth(source, U"Header");
    for (int32_t n = 1; n <= pairs; ++n)
    {
        headers += GetElementNumber(source, U"Header", n);
        headers += kCR;
        data += GetElementNumber(source, U"Data", n);
        data += kCR;
    }
}

// Removes the paragraph style codes from the text and lists one style per paragraph, each ended by
// a CR. "<pstyle:Head>A" CR "B" leaves A CR B and lists Head and [No paragraph style], because a
// code holds for one paragraph only. With several codes in one paragraph the last wins.
void ReadParagraphStylesUnicode(Text& text, Text& styles)
{
    static constexpr TextView kCode = U"<pstyle:";
    styles.clear();
    // A view into text, so text must not change before the final move.
    const TextView source(text);
    Text out, pending;
    bool hasPending = false;
    for (size_t i = 0; i < source.size();)
    {
        if (source.substr(i, kCode.size()) == kCode)
        {
            size_t end = source.find(U'>', i + kCode.size());
            if (end != TextView::npos)
            {
                pending = Text(source.substr(i + kCode.size(), end - i - kCode.size()));
                hasPending = true;
                // No character follows that could close the paragraph, so its style is written
                // here; otherwise it would be lost.
                if (end + 1 == source.size())
                {
                    styles += pending;
                    styles += kCR;
                    break;
                }
                i = end + 1;
                continue;
            }
            // Without its ">" the code is ordinary text.
        }
        const char32_t c = source[i];
        out += c;
        // A CR at the very end meets both conditions but gives one entry, so no empty paragraph is
        // listed after it.
        if (c == kCR || i + 1 == source.size())
        {
            styles += hasPending ? pending : Text(U"[No paragraph style]");
            styles += kCR;
            hasPending = false;
        }
        ++i;
    }
    text = std::move(out);
}

// Removes the character style codes and records where they stood. "a<cstyle:Bold>b<end>c" leaves
// abc with start 1, end 2 and name Bold. Starts and names pair line by line; ends are listed in
// the order they occur, without being matched to a start.
void ReadCharacterStylesUnicode(Text& text, Text& starts, Text& ends, Text& names)
{
    static constexpr TextView kCode = U"<cstyle:";
    static constexpr TextView kEnd = U"<end>";
    starts.clear();
    ends.clear();
    names.clear();
    const TextView source(text);
    Text out;
    for (size_t i = 0; i < source.size();)
    {
        if (source.substr(i, kCode.size()) == kCode)
        {
            size_t end = source.find(U'>', i + kCode.size());
            if (end != TextView::npos)
            {
                // The length of the output so far is the offset in the stripped text, which is
                // what the caller receives.
                starts += DecimalText(static_cast<int64_t>(out.size()));
                starts += kCR;
                names += source.substr(i + kCode.size(), end - i - kCode.size());
                names += kCR;
                i = end + 1;
                continue;
            }
        }
        else if (source.substr(i, kEnd.size()) == kEnd)
        {
            ends += DecimalText(static_cast<int64_t>(out.size()));
            ends += kCR;
            i += kEnd.size();
            continue;
        }
        out += source[i++];
    }
    text = std::move(out);
}

// Keeps digits, dots and commas, then turns the user's decimal separator into ".": "1 234,5 kr"
// with a locale comma becomes 1234,5 and then 1234.5.
void StripUserDecimal(Text& text, const DecimalSeparators& separators)
{
    std::erase_if(text,
                  [](char32_t c) { return !((c >= U'0' && c <= U'9') || c == U'.' || c == U','); });
    const Text* separator = nullptr;
    size_t at = Text::npos;
    // The translation separator is tried only if the locale's is empty or does not occur. Only its
    // first occurrence is considered.
    for (const Text* candidate : {&separators.locale, &separators.translation})
        if (!candidate->empty() && (at = text.find(*candidate)) != Text::npos)
        {
            separator = candidate;
            break;
        }
    if (!separator)
        return;
    const TextView before = TextView(text).substr(0, at);
    // A comma or a second dot in front means the mark does not follow a plain number, and the text
    // stays as filtered. This is settled before the replacement, which would invalidate the view.
    const bool number = before.empty() || (before.find(U',') == TextView::npos &&
                                           CountChar(before, U'.') <= 1 && before != U".");
    if (number)
        text.replace(at, separator->size(), U".");
}

} // namespace DorvelCore
