// Line lists, counters and time stamps on 16-bit texts (the host's PMString characters).
#include "DorvelTextCore.h"

namespace DorvelCore
{

Text16 GetLine(Text16View text, char16_t separator, int32_t n)
{
    return Text16(ItemView(text, separator, n));
}

Text16 ReplaceText(Text16View text, Text16View find, Text16View replacement)
{
    return ReplaceAll(text, find, replacement);
}

// Counts CRs but leaves out the last character, so a closing CR adds nothing: "a" CR "b" gives 1
// with or without a CR at its end.
int32_t CountLines(Text16View text)
{
    if (text.size() < 2)
        return 0;
    return CountChar(text.substr(0, text.size() - 1), u'\r');
}

int32_t CountItems(Text16View text, Text16View needle)
{
    // Also keeps size() - 1 from wrapping round on an empty text.
    if (text.size() < 2)
        return 0;
    // The last character position is never a start.
    return CountOverlapping(text, needle, text.size() - 1);
}

// Lists the position behind each separator, as start values for GetFastLine. "ab,cd" gives 3, from
// which GetFastLine reads cd. The first item starts at 0 and is not listed.
Text16 CreateFastLookup(Text16View text, char16_t separator)
{
    Text16 index;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == separator)
        {
            index += DecimalText16(static_cast<int64_t>(i) + 1);
            index += u'\r';
        }
    return index;
}

Text16 GetFastLine(Text16View text, char16_t separator, int32_t start)
{
    // A separator at the end of the text yields a start equal to its size, which gives an empty
    // item here.
    if (start < 0 || static_cast<size_t>(start) >= text.size())
        return {};
    size_t end = text.find(separator, static_cast<size_t>(start));
    if (end == Text16View::npos)
        end = text.size();
    return Text16(text.substr(static_cast<size_t>(start), end - static_cast<size_t>(start)));
}

// Sets the entry at a zero-based position; an existing line is replaced, not moved down. A list
// with one line and position 3 is first padded with two "Ost" lines, then gets the entry as its
// fourth. The list must end with a CR, since text behind the last one is not copied.
void InsertItemInPageList(Text16View entry, int32_t position, Text16& list)
{
    int32_t lines = CountChar(Text16View(list), u'\r');
    for (int32_t k = lines; k < position; ++k)
        list += u"Ost\r";
    lines = CountChar(Text16View(list), u'\r');

    Text16 rebuilt;
    rebuilt.reserve(list.size() + entry.size() + 1);
    size_t start = 0;
    for (int32_t k = 0; k < lines; ++k)
    {
        // Never npos, as the loop runs once for each CR counted.
        size_t cr = list.find(u'\r', start);
        if (k == position)
            rebuilt += entry;
        else
            rebuilt.append(list, start, cr - start);
        rebuilt += u'\r';
        start = cr + 1;
    }
    if (position == lines)
    {
        rebuilt += entry;
        rebuilt += u'\r';
    }
    list = std::move(rebuilt);
}

// Only the time parts are padded, as in 2024-3-5 07:08:09. Stamps therefore do not sort as text
// and are compared through TimeStampSeconds.
Text16 FormatTimeStamp(const TimeStamp& t)
{
    auto twoDigits = [](int v)
    {
        Text16 s = DecimalText16(v);
        return v <= 9 && v >= 0 ? u"0" + s : s;
    };
    return DecimalText16(t.year) + u"-" + DecimalText16(t.month) + u"-" + DecimalText16(t.day) +
           u" " + twoDigits(t.hour) + u":" + twoDigits(t.minute) + u":" + twoDigits(t.second);
}

// Days from 1970-01-01 on the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
static int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Month outside 1..12 carries into the year, so any stamp gets a defined value.
    y += (m - 1) >= 0 ? (m - 1) / 12 : -((12 - m) / 12);
    // The double remainder brings zero and negative months into 1..12 too: month 0 becomes 12,
    // with the year already lowered by one.
    m = ((m - 1) % 12 + 12) % 12 + 1;
    // Years are counted from March, which puts the leap day at the end.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The day is added last and without a range check, so day 32 simply runs into the next month.
    return era * 146097 + doe - 719468 + (d - 1);
}

// A part without digits counts as 0. The text is widened because LeadingInteger reads 32-bit
// characters.
static int64_t PartValue(Text16View text, char16_t sep, int32_t n)
{
    Text16View part = ItemView(text, sep, n);
    Text wide(part.begin(), part.end());
    return LeadingInteger(wide);
}

// Seconds since the start of 2000, without any time zone: "2000-1-2 00:01:00" gives 86400 + 60 =
// 86460. Earlier stamps are negative.
int64_t TimeStampSeconds(Text16View stamp)
{
    Text16View date = ItemView(stamp, u' ', 1);
    Text16View time = ItemView(stamp, u' ', 2);
    const int64_t days = DaysFromCivil(PartValue(date, u'-', 1), PartValue(date, u'-', 2),
                                       PartValue(date, u'-', 3)) -
                         DaysFromCivil(2000, 1, 1);
    return days * 86400 + PartValue(time, u':', 1) * 3600 + PartValue(time, u':', 2) * 60 +
           PartValue(time, u':', 3);
}

// Equal stamps are not newer.
bool IsTimeDateNewer(Text16View a, Text16View b)
{
    return TimeStampSeconds(a) > TimeStampSeconds(b);
}

} // namespace DorvelCore
