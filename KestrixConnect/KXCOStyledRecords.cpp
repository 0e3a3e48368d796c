#include "KXCOStyledRecords.h"

#include "ErrorUtils.h"
#include "KXCOWorkerThread.h"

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
    if (!m_stopped && m_stop && m_stop->MustStop())
    {
        m_stopped = true;
        // The caller that reads the data tells a cancelled read from an empty one.
        ErrorUtils::PMSetGlobalErrorCode(kCancel);
    }
    return m_stopped;
}

void KXCOStyledRecords::Apply(WideString& record)
{
    if (!Empty() && !MustStop())
        m_styling.Apply(record);
}

void KXCOStyledRecords::Apply(std::u16string& record)
{
    if (!Empty() && !MustStop())
        m_styling.Apply(record);
}
