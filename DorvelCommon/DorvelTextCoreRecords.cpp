// Header, record and result text: counting, items, lookups and merge fields.
#include "DorvelTextCore.h"
#include "DorvelXMLEntities.h"

#include <algorithm>

namespace DorvelCore
{

Text GetNumberAsText(int32_t value)
{
    return DecimalText(value);
}

// Drops the outer quotes of an expression without checking what the characters are. Texts of up to
// two characters stay, so a bare pair of quotes is not emptied.
void DeleteFirstLastCharacters(Text& text)
{
    if (text.size() > 2)
        text = text.substr(1, text.size() - 2);
}

// An unfinished last line counts too: "a" CR "b" has two lines, "a" CR has one and an empty text
// none.
int32_t CountUnicodeLines(TextView text)
{
    int32_t crs = CountChar(text, kCR);
    size_t last = text.rfind(kCR);
    bool tail = last == TextView::npos ? !text.empty() : last + 1 < text.size();
    return crs + (tail ? 1 : 0);
}

// Counts separators, so "a;b" gives 1 although it holds two items.
int32_t CountUnicodeItems(TextView text, char32_t separator)
{
    return CountChar(text, separator);
}

void SearchReplaceUnicode(Text& text, TextView find, TextView replacement)
{
    // The result is built separately because text is being read meanwhile; it is moved over only
    // after a hit, so otherwise text keeps its content.
    Text out;
    if (ReplaceAllBounded(TextView(text), TextFinder<char32_t>(find), replacement,
                          out.max_size(), out) == ReplaceOutcome::Found)
        text = std::move(out);
}

void GetUnicodeItem(Text& out, TextView text, char32_t separator, int32_t n)
{
    out = Text(ItemView(text, separator, n));
}

// Items count from 0 here, unlike the ItemView calls, which start at 1. Without the delimiter the
// whole text is returned for any n, and a negative n runs on to the last item.
Text GetItemUnicode(TextView text, TextView delimiter, int32_t n)
{
    if (delimiter.empty())
        return {};
    const TextFinder<char32_t> finder(delimiter);
    size_t start = 0;
    for (int32_t k = 0;; ++k)
    {
        size_t hit = finder.Find(text, start);
        if (hit == TextView::npos)
            return Text(text.substr(start)); // past the last item: the last item
        if (k == n)
            return Text(text.substr(start, hit - start));
        start = hit + delimiter.size();
    }
}

int32_t CountItemUnicode(TextView text, TextView delimiter)
{
    return CountOverlapping(text, delimiter, text.size());
}

int32_t GetIndexOfHeaderField(TextView header, TextView name)
{
    return ItemPosition(header, kCR, name);
}

template <typename C> std::basic_string<C> DecodeRecordValueUnits(std::basic_string_view<C> value)
{
    // Entities first (in one pass: "&amp;lt;" gives "&lt;"), then the value markers.
    static constexpr std::string_view kMarkers[][2] = {
        {"<br>", "\r"}, {"<sr>", "\n"}, {"<tb>", "\t"}};
    // A value with neither character holds no entity and no marker, so a plain copy is enough.
    if (value.find_first_of(Ascii<C>("&<")) == std::basic_string_view<C>::npos)
        return std::basic_string<C>(value);
    std::basic_string<C> out = value.find(C('&')) == std::basic_string_view<C>::npos
                                   ? std::basic_string<C>(value)
                                   : DorvelXMLEntities::Decode<C>(value);
    // This runs on the decoded text, so a marker that was itself written with entities is replaced
    // as well.
    for (const auto& pair : kMarkers)
    {
        const std::basic_string<C> find = Ascii<C>(pair[0]);
        if (out.find(find) != std::basic_string<C>::npos)
            out = ReplaceAll<C>(out, find, Ascii<C>(pair[1]));
    }
    return out;
}
// The template body is in this source file, so the 16-bit form has to be instantiated here for
// callers elsewhere. DecodeRecordValue brings in the 32-bit form.
template std::u16string DecodeRecordValueUnits(std::u16string_view);

Text DecodeRecordValue(TextView value)
{
    return DecodeRecordValueUnits(value);
}

// On a miss value keeps what it held, so the caller must look at the result first.
bool FindDataInRecord(TextView header, TextView record, TextView name, Text& value)
{
    TextView entry;
    if (!RecordFields<char32_t>(header, record).Entry(name, entry))
        return false;
    value = DecodeRecordValue(entry);
    return true;
}

// Replaces each [name] with the decoded field of the record. A name without a field leaves nothing
// behind. Inserted values are not scanned again, so brackets inside them stay as text.
void MergeContentToString(Text& text, TextView header, TextView record)
{
    if (text.find(U'[') == Text::npos)
        return;
    const RecordFields<char32_t> fields(header, record);
    const Text templ = std::move(text);
    text.clear();
    size_t i = 0;
    while (i < templ.size())
    {
        char32_t c = templ[i];
        if (c != U'[')
        {
            text += c;
            ++i;
            continue;
        }
        size_t close = templ.find(U']', i + 1);
        if (close == Text::npos)
        {
            ++i; // an unclosed "[" is dropped
            continue;
        }
        TextView entry;
        if (fields.Entry(TextView(templ).substr(i + 1, close - i - 1), entry))
            text += DecodeRecordValue(entry);
        i = close + 1;
    }
}

// Each line that ended with a CR gets a tab at its end, while an unfinished last line does not:
// "a" CR "b" gives "a" with a tab and plain "b". A closing CR adds no empty line.
void CreateLineArray(TextView text, std::vector<Text>& lines)
{
    lines.clear();
    size_t start = 0;
    for (;;)
    {
        size_t cr = text.find(kCR, start);
        if (cr == TextView::npos)
            break;
        Text line(text.substr(start, cr - start));
        line += kTAB;
        lines.push_back(std::move(line));
        start = cr + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
}

// Signs and decimal marks go as well, so CreateFormatString settles sign and decimal mark from the
// uncleaned value.
void CleanStringForNonNumber(Text& text)
{
    std::erase_if(text, [](char32_t c) { return c < U'0' || c > U'9'; });
}

// Overwrites length characters from position with the new text; length 0 is a pure insertion.
// Positions outside the text are clamped to its ends.
void InsertTextInWideString(Text& text, TextView insert, int32_t position, int32_t length)
{
    const int64_t size = static_cast<int64_t>(text.size());
    const int64_t head = std::clamp<int64_t>(position, 0, size);
    // Added in 64 bits, so a large position plus length cannot overflow.
    const int64_t tail = std::clamp<int64_t>(int64_t{position} + length, 0, size);
    Text out(TextView(text).substr(0, static_cast<size_t>(head)));
    out += insert;
    out += TextView(text).substr(static_cast<size_t>(tail));
    text = std::move(out);
}

// Cuts the text at the first "]" and removes every "[" before it: "a[b]c" gives ab. Without a "]"
// even an opening bracket stays.
void RemoveMergeMarkers(Text& text)
{
    size_t close = text.find(U']');
    if (close == Text::npos)
        return;
    text.resize(close);
    std::erase(text, U'[');
}

// Collects the names between brackets, with a CR between them and none at the end: "[A] x [B]"
// gives A CR B. A name that is never closed is left out.
void CreateMergeMarkerList(Text& text)
{
    Text list, name;
    bool inside = false;
    for (char32_t c : text)
    {
        if (c == U']')
        {
            if (!list.empty())
                list += kCR;
            list += name;
            name.clear();
            inside = false;
        }
        else if (c == U'[')
            inside = true;
        else if (inside)
            name += c;
    }
    text = std::move(list);
}

// Without the separator the text is no sum and stays. Items are read by their leading integer, so
// "10+5+x" gives 15, the last item counting as 0.
void HandleAddition(Text& text, char32_t separator)
{
    if (CountChar(TextView(text), separator) == 0)
        return;
    uint32_t sum = 0; // wraps like a 32-bit integer
    for (TextView item : SplitViews(TextView(text), separator))
        sum += static_cast<uint32_t>(LeadingInteger(item));
    text = DecimalText(static_cast<int32_t>(sum));
}

// Fills a template from two tab lists in which the same position holds a field's name and value.
// With mark set, a found value is enclosed in two marks. Without it, a missing field leaves a
// single mark, the form that HandleOneLevelIfString treats as absent.
void ReadContentToBox(Text& out, TextView values, TextView names, TextView templ, bool mark)
{
    out.clear();
    const std::vector<TextView> nameItems = SplitViews(names, kTAB);
    size_t i = 0;
    while (i < templ.size())
    {
        if (templ[i] != U'[')
        {
            out += templ[i++];
            continue;
        }
        if (mark)
            out += kAbsentFieldMark;
        // The character right after "[" always belongs to the name, even a "]".
        size_t close = i + 1 < templ.size() ? templ.find(U']', i + 2) : TextView::npos;
        if (close == TextView::npos)
        {
            out += kAbsentFieldMark; // an unclosed field takes the rest of the template
            break;
        }
        TextView name = templ.substr(i + 1, close - i - 1);
        bool found = false;
        for (size_t k = 0; k < nameItems.size(); ++k)
            if (nameItems[k] == name)
            {
                // The first name that matches wins when names repeat; ItemView counts from 1,
                // hence k + 1.
                out += ItemView(values, kTAB, static_cast<int32_t>(k + 1));
                if (mark)
                    out += kAbsentFieldMark;
                found = true;
                break;
            }
        if (!found)
            out += kAbsentFieldMark;
        i = close + 1;
    }
    // Done after merging, so markers from the values and from the template are both turned into
    // characters.
    SearchReplaceUnicode(out, U"<br>", U"\r");
    SearchReplaceUnicode(out, U"<tb>", U"\t");
    SearchReplaceUnicode(out, U"<sr>", U"\n");
}

void RemoveFirstLine(Text& text)
{
    size_t cr = text.find(kCR);
    // A text without a CR is one line, so nothing remains.
    if (cr == Text::npos)
        text.clear();
    else
        text.erase(0, cr + 1);
}

// Turns tab and CR separated text into qualified fields. With "," as delimiter and a double quote
// as qualifier, a TAB b CR c becomes "a","b" CR "c". A CR at the end opens one more, empty field,
// and an empty text gives two qualifiers.
void InsertDelimiterQualifier(Text& text, TextView delimiter, TextView qualifier)
{
    Text out(qualifier);
    for (char32_t c : text)
    {
        if (c == kTAB)
        {
            out += qualifier;
            out += delimiter;
            out += qualifier;
        }
        else if (c == kCR)
        {
            out += qualifier;
            out += kCR;
            out += qualifier;
        }
        else
            out += c;
    }
    out += qualifier;
    text = std::move(out);
}

} // namespace DorvelCore
