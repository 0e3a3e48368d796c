// Word-styling processes: computed fields added to every delivered record.
#include "DorvelTextCore.h"

#include <algorithm>

namespace DorvelCore
{

namespace
{
// Runs a word styling over delivered records, in one of two forms. Text that holds an XML
// declaration is read as a list of processes, each of which computes a value that is appended to
// the record; other text is a find and replace table applied to the record itself. The constructor
// parses once, and Apply can then serve one record after another, with AppendHeader adding the
// matching field names. Growth per Apply call is limited, and a stop request, once seen, stays in
// force for the object. Later steps see what earlier ones did, so their order matters.
bool IsCalcOperator(char32_t c)
{
    return c == U'+' || c == U'-' || c == U'*' || c == U'/';
}

// Strict left to right, no precedence; a "-" where a number should start signs that number.
Text Calculate(TextView input, const DecimalSeparators& separators)
{
    double accumulator = 0;
    char32_t pending = 0;
    bool negative = false;
    Text number;

    auto numberHasDigits = [&] { return number.find_first_of(U"0123456789") != Text::npos; };
    // Applies the operator read before this number, then resets number and sign. For "2+3*4" the
    // accumulator goes 2, 5, 20.
    auto combine = [&]
    {
        Text cleaned = number;
        StripUserDecimal(cleaned, separators);
        double operand = LeadingDouble(cleaned);
        if (negative)
            operand = -operand;
        switch (pending)
        {
        case U'+':
            accumulator += operand;
            break;
        case U'-':
            accumulator -= operand;
            break;
        case U'*':
            accumulator *= operand;
            break;
        case U'/':
            accumulator /= operand;
            break;
        default:
            accumulator = operand;
            break;
        }
        number.clear();
        negative = false;
    };

    for (char32_t c : input)
    {
        if (!IsCalcOperator(c))
        {
            number += c;
            continue;
        }
        // Looks for digits rather than an empty number, so spaces before the sign do no harm. In
        // "5--2" the first "-" is the operator and the second signs the 2, which gives 7.
        if (c == U'-' && !numberHasDigits())
        {
            negative = !negative;
            continue;
        }
        combine();
        pending = c;
    }
    combine();
    return ShortestDecimal(accumulator);
}

Text Substring(const Text& input, int32_t start, int32_t count)
{
    // A range that leaves the input gives an empty text, not a shortened one: start 2 and count 3
    // on "abcd" give nothing. The sum is made in 64 bits because two large int32_t values would
    // overflow.
    if (start < 0 || count < 0 || int64_t{start} + count > static_cast<int64_t>(input.size()))
        return {};
    return input.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

// The places where the splitter starts in input, overlapping ones included (CountItems); false
// when the stop ended the count.
bool CountPlaces(const TextFinder<char32_t>& splitter, TextView input,
                 const std::function<bool()>& mustStop, int64_t& places)
{
    places = 0;
    return splitter.ForEachPlace(input, true, [&places](size_t) { ++places; }, mustStop);
}

// Split: the items splitter cuts input into, one after the other, from item on (firstPart: those
// before item), joined by splitter again. As many places are walked as splitter starts at,
// overlapping ones included (CountItems), so a place past the last item gives the last item
// again. One pass to count, one to cut, the stop looked at in both; false when stopped or when
// the part would be longer than budget.
bool SplitPart(TextView input, TextView splitter, int32_t item, bool firstPart, size_t budget,
               const std::function<bool()>& mustStop, Text& part)
{
    part.clear();
    if (splitter.empty())
        return true; // no item
    const TextFinder<char32_t> finder(splitter);
    int64_t places = 0;
    if (!CountPlaces(finder, input, mustStop, places))
        return false;
    item = std::max(item, 0);
    // For "a,b,c" and item 1, the first part is items 0 to 0, "a", and the other part is items 1
    // to 2, "b,c". Item 0 has an empty first part, and an item above places leaves the other part
    // empty.
    const int64_t first = firstPart ? 0 : item, last = firstPart ? int64_t(item) - 1 : places;
    bool fits = true;
    int64_t index = 0;
    const auto add = [&](TextView piece)
    {
        if (index >= first && index <= last && fits)
        {
            if (index > first)
                part += splitter;
            part += piece;
            fits = part.size() <= budget;
        }
        ++index;
    };
    size_t start = 0;
    // This walk must skip overlapping places: start lies past the last splitter, and a place
    // before it would make at - start wrap around.
    if (!finder.ForEachPlace(
            input, false,
            [&](size_t at)
            {
                add(input.substr(start, at - start));
                start = at + splitter.size();
            },
            mustStop))
        return false;
    const TextView lastItem = input.substr(start);
    // Repeats the last item until index passes last. "aaa" split by "aa" has two overlapping
    // places but only the items "" and "a", so "a" is added twice. Each repeat that is added
    // brings at least the splitter, which is not empty, so a huge item number ends at the budget.
    for (add(lastItem); fits && index <= last;)
        add(lastItem);
    return fits;
}

// Appends UTF-16 to the core's UTF-32 (an unpaired surrogate stays as it is).
void AppendWidened(Text& wide, Text16View text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
        {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            wide += 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        else
            wide += c;
    }
}
void AppendWidened(Text& wide, TextView text)
{
    wide += text;
}
template <typename C> Text Widened(std::basic_string_view<C> text)
{
    Text wide;
    AppendWidened(wide, text);
    return wide;
}

// IsXMLFile on either width.
template <typename C> bool HoldsXMLDeclaration(std::basic_string_view<C> text)
{
    // The declaration may stand anywhere in the text, so a table that contains it in some line is
    // read as XML.
    return text.size() > 4 && text.find(Ascii<C>("<?xml")) != std::basic_string_view<C>::npos;
}

} // namespace

WordStyling::WordStyling(TextView text, WordStylingContext context) : m_context(std::move(context))
{
    // The context must be in place before this call, because Read asks its mustStop.
    Read(text);
}

WordStyling::WordStyling(Text16View text, WordStylingContext context)
    : m_context(std::move(context))
{
    Read(text);
}

bool WordStyling::MustStop()
{
    // The answer is kept, so the callback is not asked again after it has once said stop.
    if (!m_stopped && m_context.mustStop && m_context.mustStop())
        m_stopped = true;
    return m_stopped;
}

template <typename C> void WordStyling::Read(std::basic_string_view<C> text)
{
    using View = std::basic_string_view<C>;
    m_xml = HoldsXMLDeclaration(text);
    if (!m_xml)
    {
        // A replacement table: lines of find, TAB, replacement; an empty find replaces nothing.
        // Its texts are kept side by side in one text.
        for (size_t start = 0, lineNumber = 1; start <= text.size(); ++lineNumber)
        {
            if (MustStop())
                return;
            const size_t end = std::min(text.find(C(kCR), start), text.size());
            const View line = text.substr(start, end - start);
            // Moved on before the empty-find test, which would otherwise repeat the same line for
            // ever. The loop header counts skipped lines too, so the stored line number is the one
            // in the table, from 1.
            start = end + 1;
            const View find = ItemView(line, C(kTAB), 1);
            if (find.empty())
                continue;
            // Offsets are stored instead of views, since m_tableText may move as it grows. Lengths
            // are measured after widening, because a surrogate pair becomes one character.
            Replacement r{m_tableText.size(), 0, 0, 0, lineNumber};
            AppendWidened(m_tableText, find);
            r.findLength = m_tableText.size() - r.find;
            r.replacement = m_tableText.size();
            AppendWidened(m_tableText, ItemView(line, C(kTAB), 2));
            r.replacementLength = m_tableText.size() - r.replacement;
            m_table.push_back(r);
        }
        return;
    }
    // A missing or self-closing element reads as empty. GetAbsoluteField returns TAB and CR inside
    // a value as "<tb>" and "<br>", so search and splitter texts hold those markers.
    const auto value = [](View process, const char* name)
    { return Widened<C>(GetAbsoluteField(process, View(Ascii<C>(name)))); };
    ForEachElement(text, View(Ascii<C>("Process")),
                   [&](View element)
                   {
                       if (MustStop())
                           return false;
                       Process p;
                       p.type = value(element, "ProcessType");
                       p.input = value(element, "ProcessInfo");
                       p.output = value(element, "OutputField");
                       p.search = value(element, "StringSearch");
                       p.replacement = value(element, "StringReplace");
                       p.splitter = value(element, "StringSplitter");
                       p.part = value(element, "StringPart");
                       p.scriptFile = value(element, "ScriptFile");
                       p.length = LeadingInteger(value(element, "StringLength"));
                       p.start = LeadingInteger(value(element, "StringStartPosition"));
                       // Despite the element's name, this is used as a number of characters: start
                       // 2 and 3 here take "cde" from "abcdef".
                       p.count = LeadingInteger(value(element, "StringEndPosition"));
                       p.item = LeadingInteger(value(element, "StringItemNumber"));
                       m_processes.push_back(std::move(p));
                       return true;
                   });
}

// Computes one value of at most budget characters. False means stopped or too long, and the caller
// tells them apart by m_stopped. Replace, Split and CountItems can stop midway; the other types
// are worked out whole by the const overload and measured afterwards.
bool WordStyling::Run(const Process& process, Text input, size_t budget, Text& value)
{
    if (process.type == U"Replace")
    {
        switch (ReplaceAllBounded(TextView(input), TextFinder<char32_t>(process.search),
                                  TextView(process.replacement), budget, value,
                                  [this] { return MustStop(); }))
        {
        case ReplaceOutcome::Found:
            return true;
        case ReplaceOutcome::NotFound:
            value = std::move(input);
            return value.size() <= budget;
        case ReplaceOutcome::TooLong:
        case ReplaceOutcome::Stopped:
            return false;
        }
    }
    const std::function<bool()> mustStop = [this] { return MustStop(); };
    if (process.type == U"Split")
        return SplitPart(input, process.splitter, process.item, process.part.empty(), budget,
                         mustStop, value);
    if (process.type == U"CountItems")
    {
        if (process.splitter.empty())
        {
            value = DecimalText(int64_t(input.size())); // an empty splitter starts everywhere
            return value.size() <= budget;
        }
        int64_t places = 0;
        if (!CountPlaces(TextFinder<char32_t>(process.splitter), input, mustStop, places))
            return false;
        // Counts splitter places, not items: "a,b,c" with "," gives 2.
        value = DecimalText(int32_t(places));
        return value.size() <= budget;
    }
    value = Run(process, std::move(input));
    return value.size() <= budget;
}

Text WordStyling::Run(const Process& process, Text input) const
{
    const Text& type = process.type;
    if (type == U"Calc")
        return Calculate(input, m_context.separators);
    if (type == U"Kxif" || type == U"Kxfm")
    {
        // The input is one whole "<KXIF>" ... "</KXIF>" (or KXFM) block.
        Text content = input.size() < 13 ? Text() : input.substr(6, input.size() - 13);
        if (type == U"Kxif")
            CreateIfString(content);
        else
            CreateFormatString(content);
        return content;
    }
    if (type == U"Left")
        return Substring(input, 0, process.length);
    if (type == U"Mid")
        return Substring(input, process.start, process.count);
    if (type == U"Right")
        return Substring(input, static_cast<int32_t>(input.size()) - process.length,
                         process.length);
    if (type == U"CharCount")
        return DecimalText(static_cast<int64_t>(input.size()));
    if (type == U"LineCount")
    {
        // Line ends inside values arrive as "<br>", so they are turned back into CRs before
        // counting.
        SearchReplaceUnicode(input, U"<br>", U"\r");
        return DecimalText(CountUnicodeItems(input, kCR));
    }
    if (type == U"TabCount")
    {
        SearchReplaceUnicode(input, U"<tb>", U"\t");
        return DecimalText(CountUnicodeItems(input, kTAB));
    }
    if (type == U"Replace")
    {
        SearchReplaceUnicode(input, process.search, process.replacement);
        return input;
    }
    if (type == U"Item")
        return GetItemUnicode(input, process.splitter, process.item);
    if (type == U"Script")
    {
        // Without a script runner the input passes through as the value.
        if (m_context.runScript)
            m_context.runScript(process.scriptFile, input);
        return input;
    }
    if (type == U"Concatenate")
        return input;
    // An unknown type gives an empty value. Apply still adds its CR, which keeps later values in
    // line with the names from AppendHeader.
    return {};
}

void WordStyling::Apply(TextView header, Text& record)
{
    if (Stopped())
        return;
    // Taken once from the incoming size, so all steps of this call share one allowance.
    const size_t limit = record.size() + kMaxGrowth;
    const std::function<bool()> mustStop = [this] { return MustStop(); };
    if (!m_xml)
    {
        const TextView table = m_tableText;
        Text replaced;
        for (const Replacement& r : m_table)
        {
            if (MustStop())
                return;
            switch (ReplaceAllBounded(TextView(record),
                                      TextFinder<char32_t>(table.substr(r.find, r.findLength)),
                                      table.substr(r.replacement, r.replacementLength), limit,
                                      replaced, mustStop))
            {
            case ReplaceOutcome::Found:
                // The next replacement works on this result, and the old buffer is reused for it.
                record.swap(replaced);
                break;
            case ReplaceOutcome::NotFound:
                break;
            case ReplaceOutcome::TooLong:
                // The record keeps the replacements made by earlier lines; the number tells which
                // line went over the limit.
                m_overgrown = r.line;
                return;
            case ReplaceOutcome::Stopped:
                return;
            }
        }
        return;
    }
    // The fields get the CR endings that the appended values have, so the record has one field per
    // line.
    for (char32_t& c : record)
        if (c == kTAB)
            c = kCR;
    size_t step = 0;
    for (const Process& process : m_processes)
    {
        ++step;
        if (MustStop())
            return;
        // A copy, because merging fills in this record's content while the process must serve the
        // next record unchanged. The record already ends with the values of earlier processes.
        Text input = process.input;
        MergeContentToString(input, header, record);
        Text value;
        // The value and its CR must fit in what the record may still grow.
        const size_t budget = limit > record.size() ? limit - record.size() : 0;
        if (!Run(process, std::move(input), budget > 0 ? budget - 1 : 0, value))
        {
            // Run also fails on a stop, which is no overgrowth. Otherwise the number of the
            // process is noted, from 1, and the values added before it stay.
            if (!m_stopped)
                m_overgrown = step;
            return;
        }
        record += value;
        record += kCR;
    }
}

void WordStyling::AppendHeader(Text& header) const
{
    // A replacement table adds no fields, so it adds no names. For processes, the names follow the
    // order in which Apply appends values.
    if (!m_xml)
        return;
    for (const Process& process : m_processes)
    {
        header += process.output;
        header += kCR;
    }
}

void HandleWordStyling(TextView wordStyling, TextView header, Text& record,
                       const WordStylingContext& context)
{
    // Parses the styling anew on each call; for many records, one WordStyling kept by the caller
    // saves that work.
    WordStyling(wordStyling, context).Apply(header, record);
}

void AppendHeaderFromWordStyling(TextView wordStyling, Text& header)
{
    // A default context is enough, since no process is run to get the names.
    WordStyling(wordStyling, WordStylingContext()).AppendHeader(header);
}

} // namespace DorvelCore
