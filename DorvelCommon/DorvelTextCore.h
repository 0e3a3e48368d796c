// Internal core of the shared text library: the algorithms on plain standard strings.
// The public headers (DorvelTextHandlers.h, DorvelUniCode.h, DorvelXML.h, ...) wrap these for
// the host's PMString and WideString. Wide texts are UTF-32 here, so every position, length
// and count is a count of Unicode characters, as the host's WideString counts them.
// Nothing here allocates beyond its results, keeps state or throws on bad input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace DorvelCore
{

using Text = std::u32string;
using TextView = std::u32string_view;
using Text16 = std::u16string;
using Text16View = std::u16string_view;

inline constexpr char32_t kCR = 0x0D;
inline constexpr char32_t kLF = 0x0A;
inline constexpr char32_t kTAB = 0x09;
// Written where a record lacks a field, and the "absent" left operand of a conditional.
inline constexpr char32_t kAbsentFieldMark = 0xFEFF;

// ---- Generic helpers on any character type -------------------------------------------------

template <typename C> int32_t CountChar(std::basic_string_view<C> text, C c)
{
    int32_t n = 0;
    for (C x : text)
        n += (x == c);
    return n;
}

// Position (from 1) of the first item of text split at sep that equals name exactly, the last
// item included (an empty name finds an empty item, the one after a final sep too); -1 when
// none does. The one lookup of a field by name in a header, whatever its separator.
template <typename C>
int32_t ItemPosition(std::basic_string_view<C> text, C sep, std::basic_string_view<C> name)
{
    int32_t position = 1;
    for (size_t start = 0;; ++position)
    {
        const size_t end = text.find(sep, start);
        if (text.substr(start, end == std::basic_string_view<C>::npos ? end : end - start) == name)
            return position;
        if (end == std::basic_string_view<C>::npos)
            return -1;
        start = end + 1;
    }
}

// Item n (counted from 1) of text split at sep; empty for n < 1 or past the last item.
template <typename C>
std::basic_string_view<C> ItemView(std::basic_string_view<C> text, C sep, int32_t n)
{
    if (n < 1)
        return {};
    size_t start = 0;
    for (int32_t k = 1; k < n; ++k)
    {
        size_t p = text.find(sep, start);
        if (p == std::basic_string_view<C>::npos)
            return {};
        start = p + 1;
    }
    size_t end = text.find(sep, start);
    if (end == std::basic_string_view<C>::npos)
        end = text.size();
    return text.substr(start, end - start);
}

// All items of text split at sep (an empty text gives one empty item).
template <typename C>
std::vector<std::basic_string_view<C>> SplitViews(std::basic_string_view<C> text, C sep)
{
    std::vector<std::basic_string_view<C>> items;
    size_t start = 0;
    for (;;)
    {
        size_t p = text.find(sep, start);
        if (p == std::basic_string_view<C>::npos)
        {
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, p - start));
        start = p + 1;
    }
}

// Finds a text in others in time linear in their length, whatever the text: a short one by the
// standard search (at most its length per character), a longer one by the prefix table of
// Knuth, Morris and Pratt, where the standard search would compare it again at every position
// (a 30,000-character text over a million characters: 30 billion comparisons).
// How many characters a search that can be stopped goes through between two looks at its stop.
inline constexpr size_t kCharactersPerStopLook = size_t(1) << 16;

template <typename C> class TextFinder
{
public:
    using View = std::basic_string_view<C>;
    static constexpr size_t kShortest = 16; // longer ones get the prefix table

    explicit TextFinder(View needle) : m_needle(needle)
    {
        if (needle.size() <= kShortest)
            return;
        // m_border[i]: the length of the longest proper border of needle[0..i].
        m_border.assign(needle.size(), 0);
        for (size_t i = 1, k = 0; i < needle.size(); ++i)
        {
            while (k > 0 && needle[i] != needle[k])
                k = m_border[k - 1];
            if (needle[i] == needle[k])
                ++k;
            m_border[i] = uint32_t(k);
        }
    }

    View Needle() const { return m_needle; }

    // The first place at or after from where the needle starts, looking only at starts before
    // startsBefore (npos: every start); npos when there is none.
    size_t Find(View text, size_t from, size_t startsBefore = View::npos) const
    {
        const size_t m = m_needle.size();
        if (m == 0 || from > text.size() || text.size() - from < m)
            return View::npos;
        const size_t lastStart = std::min(startsBefore == View::npos ? text.size() : startsBefore,
                                          text.size() - m + 1);
        if (from >= lastStart)
            return View::npos;
        const View window = text.substr(0, lastStart - 1 + m);
        if (m_border.empty())
            return window.find(m_needle, from);
        for (size_t i = from, k = 0; i < window.size(); ++i)
        {
            while (k > 0 && window[i] != m_needle[k])
                k = m_border[k - 1];
            if (window[i] == m_needle[k] && ++k == m)
                return i + 1 - m;
        }
        return View::npos;
    }

    // Calls found(start) for each place the needle starts in text, left to right: every place
    // (overlapping), or each after the end of the one before. One pass: a long needle's prefix
    // table is carried from one place to the next, a short one is looked for from the last
    // place. mustStop, when given, is asked every kCharactersPerStopLook characters; false when
    // it said stop.
    template <class Found>
    bool ForEachPlace(View text, bool overlapping, Found found,
                      const std::function<bool()>& mustStop = {}) const
    {
        const size_t m = m_needle.size();
        if (m == 0)
            return true;
        size_t nextLook = mustStop ? kCharactersPerStopLook : View::npos;
        if (m_border.empty())
        {
            for (size_t from = 0;;)
            {
                const size_t at = Find(text, from, nextLook);
                if (at != View::npos)
                {
                    found(at);
                    from = at + (overlapping ? 1 : m);
                    continue;
                }
                if (nextLook == View::npos || nextLook >= text.size())
                    return true;
                if (mustStop())
                    return false;
                from = std::max(from, nextLook);
                nextLook += kCharactersPerStopLook;
            }
        }
        for (size_t i = 0, k = 0; i < text.size(); ++i)
        {
            if (i == nextLook)
            {
                if (mustStop())
                    return false;
                nextLook += kCharactersPerStopLook;
            }
            while (k > 0 && text[i] != m_needle[k])
                k = m_border[k - 1];
            if (text[i] == m_needle[k] && ++k == m)
            {
                found(i + 1 - m);
                k = overlapping ? m_border[m - 1] : 0;
            }
        }
        return true;
    }

private:
    View m_needle;
    std::vector<uint32_t> m_border;
};

// Every non-overlapping occurrence of find in text, left to right, replaced into out; the
// replacement is not rescanned. Found: out holds the result. NotFound: out is left empty (the
// result is text itself). TooLong: out would grow past maxSize characters. Stopped: mustStop,
// asked every kCharactersPerStopLook characters of text searched (a null function never), said
// stop. Out is incomplete after the last two.
enum class ReplaceOutcome
{
    Found,
    NotFound,
    TooLong,
    Stopped
};
template <typename C>
ReplaceOutcome ReplaceAllBounded(std::basic_string_view<C> text, const TextFinder<C>& find,
                                 std::basic_string_view<C> replacement, size_t maxSize,
                                 std::basic_string<C>& out,
                                 const std::function<bool()>& mustStop = {})
{
    using View = std::basic_string_view<C>;
    out.clear();
    size_t pos = 0;
    bool found = false;
    for (size_t from = 0; !find.Needle().empty();)
    {
        const size_t chunkEnd =
            mustStop ? std::min(text.size(), from + kCharactersPerStopLook) : View::npos;
        const size_t hit = find.Find(text, from, chunkEnd);
        if (hit == View::npos)
        {
            if (chunkEnd == View::npos || chunkEnd >= text.size())
                break;
            if (mustStop())
                return ReplaceOutcome::Stopped;
            from = chunkEnd;
            continue;
        }
        if (!found)
            out.reserve(std::min(text.size(), maxSize));
        found = true;
        if (out.size() + (hit - pos) + replacement.size() > maxSize)
            return ReplaceOutcome::TooLong;
        out.append(text.substr(pos, hit - pos));
        out.append(replacement);
        pos = hit + find.Needle().size();
        from = pos;
    }
    if (!found)
        return text.size() > maxSize ? ReplaceOutcome::TooLong : ReplaceOutcome::NotFound;
    if (out.size() + (text.size() - pos) > maxSize)
        return ReplaceOutcome::TooLong;
    out.append(text.substr(pos));
    return ReplaceOutcome::Found;
}

// Every non-overlapping occurrence of find, left to right; the replacement is not rescanned.
template <typename C>
std::basic_string<C> ReplaceAll(std::basic_string_view<C> text, std::basic_string_view<C> find,
                                std::basic_string_view<C> replacement)
{
    std::basic_string<C> out;
    if (ReplaceAllBounded(text, TextFinder<C>(find), replacement, out.max_size(), out) ==
        ReplaceOutcome::NotFound)
        out.assign(text);
    return out;
}

// Places where delim starts, overlapping ones included, for starts 0 .. startLimit - 1.
template <typename C>
int32_t CountOverlapping(std::basic_string_view<C> text, std::basic_string_view<C> delim,
                         size_t startLimit)
{
    if (delim.empty())
        return int32_t(std::min(startLimit, text.size())); // an empty delim starts everywhere
    if (startLimit == 0)
        return 0;
    if (startLimit < text.size())
        text = text.substr(0, std::min(text.size(), startLimit - 1 + delim.size()));
    int32_t n = 0;
    TextFinder<C>(delim).ForEachPlace(text, true, [&n](size_t) { ++n; });
    return n;
}

template <typename C> std::basic_string<C> Ascii(std::string_view s)
{
    return std::basic_string<C>(s.begin(), s.end());
}

// Decimal text of an integer, as the host writes numbers ("-12").
Text DecimalText(int64_t value);
Text16 DecimalText16(int64_t value);
// The leading integer of a text (optional blanks and sign, then digits); 0 when there is none.
// Wraps like a 32-bit integer.
int32_t LeadingInteger(TextView text);
// The leading decimal number of a text; ok is false when the text is not wholly a number.
double LeadingDouble(TextView text, bool* wholeNumber = nullptr);
// Shortest decimal that reads back exactly, "." and no exponent ("36", "12.5", "-0.25").
Text ShortestDecimal(double value);

// ---- Line lists, counters and time stamps (16-bit texts) ----------------------------------

Text16 GetLine(Text16View text, char16_t separator, int32_t n);
Text16 ReplaceText(Text16View text, Text16View find, Text16View replacement);
int32_t CountLines(Text16View text);
int32_t CountItems(Text16View text, Text16View needle);
Text16 CreateFastLookup(Text16View text, char16_t separator);
Text16 GetFastLine(Text16View text, char16_t separator, int32_t start);
void InsertItemInPageList(Text16View entry, int32_t position, Text16& list);

struct TimeStamp
{
    int year, month, day, hour, minute, second;
};
Text16 FormatTimeStamp(const TimeStamp& t);
// Seconds since 2000-01-01 00:00:00 on the proleptic Gregorian calendar, 64-bit.
int64_t TimeStampSeconds(Text16View stamp);
bool IsTimeDateNewer(Text16View a, Text16View b);

// ---- Header, record and result text -------------------------------------------------------

Text GetNumberAsText(int32_t value);
void DeleteFirstLastCharacters(Text& text);
int32_t CountUnicodeLines(TextView text);
int32_t CountUnicodeItems(TextView text, char32_t separator);
void SearchReplaceUnicode(Text& text, TextView find, TextView replacement);
void GetUnicodeItem(Text& out, TextView text, char32_t separator, int32_t n);
Text GetItemUnicode(TextView text, TextView delimiter, int32_t n);
int32_t CountItemUnicode(TextView text, TextView delimiter);
int32_t GetIndexOfHeaderField(TextView header, TextView name);
// Decodes the entities, then the value markers, of one record value.
Text DecodeRecordValue(TextView value);
template <typename C> std::basic_string<C> DecodeRecordValueUnits(std::basic_string_view<C> value);
// False (and value untouched) when the header lacks the name.
bool FindDataInRecord(TextView header, TextView record, TextView name, Text& value);

// The entries of one record by field name, for many lookups in it. The first lookups scan the
// header and the record where they are, without allocating: a record read for a few fields
// (a price, a picture name) costs no index of a header of thousands. From the ninth lookup on,
// header and record are split at CR once and every name is indexed at its first position, so
// each lookup costs its name's length whatever the header's. Answers what a scan of the header
// from the front answers: the first of equal names, an exact comparison, the empty name at the
// position after a final CR. Holds views: header and record must outlive it.
template <typename C> class RecordFields
{
public:
    using View = std::basic_string_view<C>;

    RecordFields(View header, View record) : m_header(header), m_record(record) {}

    // The record's entry (not decoded) at the position of name, empty past the record's last
    // entry; false when the header lacks the name.
    bool Entry(View name, View& entry) const
    {
        if (!m_indexed && ++m_lookups <= kScansBeforeIndex)
            return Scan(name, entry);
        if (!m_indexed)
            Index();
        const auto found = m_positions.find(name);
        if (found == m_positions.end())
            return false;
        entry = found->second < m_entries.size() ? m_entries[found->second] : View();
        return true;
    }

private:
    static constexpr int kScansBeforeIndex = 8;

    bool Scan(View name, View& entry) const
    {
        const int32_t position = ItemPosition(m_header, C(kCR), name);
        if (position < 1)
            return false;
        entry = ItemView(m_record, C(kCR), position);
        return true;
    }

    void Index() const
    {
        m_entries = SplitViews(m_record, C(kCR));
        const std::vector<View> names = SplitViews(m_header, C(kCR));
        m_positions.reserve(names.size());
        for (std::size_t k = 0; k < names.size(); ++k)
            m_positions.try_emplace(names[k], k);
        m_indexed = true;
    }

    View m_header, m_record;
    mutable int m_lookups = 0;
    mutable bool m_indexed = false;
    mutable std::unordered_map<View, std::size_t> m_positions;
    mutable std::vector<View> m_entries;
};
void MergeContentToString(Text& text, TextView header, TextView record);
void CreateLineArray(TextView text, std::vector<Text>& lines);
void CleanStringForNonNumber(Text& text);
void InsertTextInWideString(Text& text, TextView insert, int32_t position, int32_t length);
void RemoveMergeMarkers(Text& text);
void CreateMergeMarkerList(Text& text);
void HandleAddition(Text& text, char32_t separator);
void ReadContentToBox(Text& out, TextView values, TextView names, TextView templ, bool mark);
void RemoveFirstLine(Text& text);
void InsertDelimiterQualifier(Text& text, TextView delimiter, TextView qualifier);

// ---- Pseudo-XML, row tables, delimited text -----------------------------------------------

// The element access exists on UTF-32 and on UTF-16 text alike (the host's wide strings are
// searched in place, without a conversion of the whole text).
int32_t CountElementDepth(TextView text, TextView tag);
int32_t CountElementDepth(Text16View text, Text16View tag);
Text GetElementNumber(TextView text, TextView tag, int32_t n);
Text16 GetElementNumber(Text16View text, Text16View tag, int32_t n);
// GetElementNumber of every n from 1 to CountElementDepth, in one pass over text.
std::vector<Text> GetAllElements(TextView text, TextView tag);
std::vector<Text16> GetAllElements(Text16View text, Text16View tag);
// The same elements handed to visit one at a time, in order, without a copy of each; ends where
// visit answers false.
void ForEachElement(TextView text, TextView tag, const std::function<bool(TextView)>& visit);
void ForEachElement(Text16View text, Text16View tag, const std::function<bool(Text16View)>& visit);
Text GetField(TextView text, TextView tag);
Text16 GetField(Text16View text, Text16View tag);
Text GetAbsoluteField(TextView text, TextView tag);
Text16 GetAbsoluteField(Text16View text, Text16View tag);
Text GetAttributeField(TextView text, TextView name);
Text16 ParseXMLOrderfile(Text16View text, Text16View tag);
bool IsXMLFile(TextView text);
int32_t CountRowDepth(TextView text);
Text GetRowNumber(TextView text, int32_t n);
Text GetHeader(TextView record);
void ParseXML(Text& text);
// ParseXML's result text without the empty values of the record after the last (each record
// line holds one value per field), in one pass over the text; a record with no field at all is
// an empty line when emptyRecordsBlank. False, with out unspecified, when it would take more
// than maxUnits.
template <typename C>
bool ParseXMLUnits(std::basic_string_view<C> text, std::basic_string<C>& out, size_t maxUnits,
                   bool emptyRecordsBlank);
void ExportXML(Text& text);
void CorrectMarkersInXML(Text& text);
template <typename C> void CorrectMarkersInXMLUnits(std::basic_string<C>& text);
void UnicodeImportHandling(Text& text, TextView delimiter);
// The same on UTF-16 units (the delimiter a BMP character; other characters pass unchanged).
template <typename C> void UnicodeImportHandlingUnits(std::basic_string<C>& text, C delimiter);
void UnicodeExportHandling(Text& text, TextView delimiter, TextView qualifier);
void UnicodeCleaning(Text& text, TextView table);

// ---- Merge expressions ----------------------------------------------------------------------

void HandleOneLevelIfString(Text& text);
void CreateIfString(Text& text);
void CreateFormatString(Text& text);
void HandleSpecialCodeInString(Text& text, TextView code);
void CreateKXIMString(Text& block, Text& headers, Text& data);
void ReadParagraphStylesUnicode(Text& text, Text& styles);
void ReadCharacterStylesUnicode(Text& text, Text& starts, Text& ends, Text& names);
// The user's decimal separators, as the host gives them; empty texts when unknown.
struct DecimalSeparators
{
    Text locale;      // the locale's decimal separator
    Text translation; // the interface language's "localizedDecimal"
};
void StripUserDecimal(Text& text, const DecimalSeparators& separators);

// ---- Word styling ---------------------------------------------------------------------------

// Runs the host script at path with value as its argument and leaves the result in value;
// leaves value unchanged when the script cannot be run.
using ScriptRunnerFn = void (*)(const Text& path, Text& value);

struct WordStylingContext
{
    DecimalSeparators separators;
    ScriptRunnerFn runScript = nullptr;
    // Asked in the loops over a word-styling text and over its processes: true ends them.
    std::function<bool()> mustStop;
};

// A word-styling text read once, for the records of one read of the data: each record then gets
// what HandleWordStyling gives it, without the text being read again for it.
class WordStyling
{
public:
    WordStyling(TextView text, WordStylingContext context);
    WordStyling(Text16View text, WordStylingContext context);

    // The most characters the styling adds to one record (the longest value a merge takes):
    // a table line or a process that would grow it further is refused, never run to its end
    // (26 lines "a<TAB>aa" would make each "a" 67 million).
    static constexpr size_t kMaxGrowth = size_t(1) << 20;

    // Whether the text adds or changes nothing (an empty replacement table).
    bool Empty() const { return !m_xml && m_table.empty(); }
    // Whether context.mustStop ended the reading or a record's processes, or a record grew past
    // kMaxGrowth: what was read or made since is incomplete.
    bool Stopped() const { return m_stopped || m_overgrown != 0; }
    // The step that would have grown a record past kMaxGrowth (from 1: the line of a replacement
    // table, or the process); 0 when none did.
    size_t Overgrown() const { return m_overgrown; }
    // Whether the text is a replacement table (its steps are lines), not processes.
    bool IsTable() const { return !m_xml; }
    // HandleWordStyling's steps on record, with the caller's header text.
    void Apply(TextView header, Text& record);
    // AppendHeaderFromWordStyling's steps.
    void AppendHeader(Text& header) const;

private:
    // A line of a replacement table: its find and replacement texts in m_tableText.
    struct Replacement
    {
        size_t find, findLength, replacement, replacementLength;
        size_t line; // from 1, in the table's text
    };
    // A "Process" element's values, each read once.
    struct Process
    {
        Text type, input, output, search, replacement, splitter, part, scriptFile;
        int32_t length = 0, start = 0, count = 0, item = 0;
    };

    template <typename C> void Read(std::basic_string_view<C> text);
    bool MustStop();
    // The process's value; false when it would be longer than budget characters or the stop
    // ended its search.
    bool Run(const Process& process, Text input, size_t budget, Text& value);
    Text Run(const Process& process, Text input) const;

    WordStylingContext m_context;
    bool m_xml = false;
    bool m_stopped = false;
    size_t m_overgrown = 0;
    Text m_tableText;
    std::vector<Replacement> m_table;
    std::vector<Process> m_processes;
};

void HandleWordStyling(TextView wordStyling, TextView header, Text& record,
                       const WordStylingContext& context);
void AppendHeaderFromWordStyling(TextView wordStyling, Text& header);

} // namespace DorvelCore
