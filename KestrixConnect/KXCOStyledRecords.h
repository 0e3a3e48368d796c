// The word styling of one read of the data: the word-styling text read once for all of its
// records (DorvelWordStyling), and on the host's main thread stopped where the person or the
// script that started the read stops it (DorvelTaskStop). A worker thread's read is not stopped.
// A record that its word styling would grow by more than kMaxMergedValueLength characters ends
// the read too, told in one sentence that names the record and the line or process.
#pragma once

#include "DorvelTaskStop.h"
#include "DorvelUniCode.h"

#include <optional>
#include <string>

class KXCOStyledRecords
{
public:
    KXCOStyledRecords(const WideString& wordStyling, const WideString& header);
    KXCOStyledRecords(const KXCOStyledRecords&) = delete;
    KXCOStyledRecords& operator=(const KXCOStyledRecords&) = delete;

    bool Empty() const { return m_styling.Empty(); }
    // Whether the read was stopped: the records styled since are incomplete, and the read is
    // to answer none. A stop sets the host's global error code to kCancel, by which the caller
    // of the connector tells a cancelled read from an empty one; a record grown too long sets
    // kFailure, after its alert.
    bool Stopped() const { return m_styling.Stopped() || m_stopped; }
    // HandleWordStyling on record, unless the read was stopped.
    void Apply(WideString& record);
    void Apply(std::u16string& record);

private:
    bool MustStop();
    template <class Record> void StyleOne(Record& record);
    void TellOvergrown(const std::u16string& firstValue) const;

    std::optional<DorvelTaskStop> m_stop; // before m_styling, which asks it
    bool m_stopped = false;
    DorvelWordStyling m_styling;
};
