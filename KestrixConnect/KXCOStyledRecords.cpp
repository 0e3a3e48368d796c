/*
 * Styles the records of a read one by one and ends the read at a stop or at a record grown too
 * long. Both Apply forms go through StyleOne, which asks MustStop before it touches a record; the
 * styling gets the same question as a callback. A stop stays set in m_stopped, while an overgrown
 * record is known from the styling's own Overgrown and told by TellOvergrown.
 */
#include "KXCOStyledRecords.h"

#include "ErrorUtils.h"
#include "KXCOWorkerThread.h"
#include "TextExcerpt.h"

#include <algorithm>
#include <string>

// Without styling, or on a worker thread, m_stop stays empty and MustStop answers false. The
// callback captures this, so it is tied to this one object.
KXCOStyledRecords::KXCOStyledRecords(const WideString& wordStyling, const WideString& header)
    : m_stop(wordStyling.empty() || KXCOOnWorkerThread()
                 ? std::nullopt
                 : std::optional<DorvelTaskStop>(
                       std::in_place, PMString("Reading the data with its word styling"))),
      m_styling(wordStyling, header, [this] { return MustStop(); })
{
}

bool KXCOStyledRecords::MustStop()
{
    // Once m_stopped is set, m_stop is not asked again and the error code is not set a second
    // time.
    if (!m_stopped && m_stop && m_stop->MustStop())
    {
        m_stopped = true;
        // The caller that reads the data tells a cancelled read from an empty one.
        ErrorUtils::PMSetGlobalErrorCode(kCancel);
    }
    return m_stopped;
}

namespace
{
const std::u16string& UnitsOf(const WideString& record)
{
    return record.GetUTF16String();
}
const std::u16string& UnitsOf(const std::u16string& record)
{
    return record;
}
} // namespace

template <class Record> void KXCOStyledRecords::StyleOne(Record& record)
{
    if (Empty() || MustStop())
        return;
    // The record's first value names it, should the styling refuse it.
    const std::u16string& units = UnitsOf(record);
    // Copied before Apply, which changes the record that units refers to. "12\tLamp" gives "12";
    // with no TAB or CR the search gives npos, and the minimum takes the whole record.
    const std::u16string firstValue =
        units.substr(0, std::min(units.find_first_of(u"\t\r"), units.size()));
    m_styling.Apply(record);
    if (m_styling.Overgrown() != 0)
        TellOvergrown(firstValue);
}

void KXCOStyledRecords::TellOvergrown(const std::u16string& firstValue) const
{
    static_assert(kMaxMergedValueLength == 1'048'576, "the sentence names the limit");
    const std::string step = m_styling.IsTable()
                                 ? "line " + std::to_string(m_styling.Overgrown()) +
                                       " of its replacement table"
                                 : "process " + std::to_string(m_styling.Overgrown());
    KXCOAlert(PMString("The word styling would make the record \"" +
                       kx::Excerpt(WideString(firstValue).GetUTF8String(), 60) +
                       "\" longer by more than 1,048,576 characters at " + step +
                       ", so the data is not read."));
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

void KXCOStyledRecords::Apply(WideString& record)
{
    StyleOne(record);
}

void KXCOStyledRecords::Apply(std::u16string& record)
{
    StyleOne(record);
}
