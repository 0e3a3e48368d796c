// The write-back pass's reads: each record an edit needs, once a pass (a file base's table read
// once, a server's record over the pass's one session), with the values the pass wrote into it.
#include "KXSQLWriteBackPass.h"
#include "KXSQLWriteBackParts.h"

#include "CreateObject.h"
#include "DorvelProjectPassword.h"
#include "DorvelTextHandlers.h"
#include "IKXCORecordSession.h"
#include "InterfacePtr.h"

using namespace KXSQLWriteBackParts;

KXSQLWriteBackPass::Read KXSQLWriteBackPass::ReadRecord(Source& source, const PMString& key,
                                                        WideString& record, WideString& header)
{
    record = WideString();
    header = WideString();
    if (source.fileBase)
    {
        // The pass's table of the file, read once (m_fileBases).
        GetSpecificRecordWithDBInfo(record, header, key, "Quillmark", source.settings,
                                    WideString());
        if (HoldsNoField(header))
        {
            NotReached(source, WhyFileBaseWasNotRead(source.settings));
            return Read::kFailed;
        }
        m_readKeys.insert({source.settings.GetUTF16String(), key.GetUTF16String()});
        if (record.IsEmpty())
            return Read::kNoRecord;
        WithWrittenEntries(source, key, header, record);
        return Read::kRecord;
    }
    // A server's record is read once a pass: after its write, the values as the server stored
    // them stand in it.
    const RecordOf recordOf{source.settings.GetUTF16String(), key.GetUTF16String()};
    if (const auto read = m_read.find(recordOf); read != m_read.end())
    {
        header = read->second.first;
        record = read->second.second;
        if (record.IsEmpty())
            return Read::kNoRecord;
        WithWrittenEntries(source, key, header, record);
        return Read::kRecord;
    }
    if (Session() == nullptr)
    {
        NotReached(source, PMString("The data source connector is not installed."));
        return Read::kFailed;
    }
    const PMString connection = WithProjectPassword(source.settings);
    if (!source.header)
    {
        WideString columns;
        m_session->GetColumnList(connection, WideString(), columns);
        columns.Append(ConnectionType(source.settings) == PMString("mySQL") ? "LOOP\rLINECOUNTER\r"
                                                                     : "\rLOOP\rLINECOUNTER\r");
        source.header = columns;
    }
    header = *source.header;
    if (HoldsNoField(header))
    {
        bool locked = false;
        const PMString why = WhyUnreadableOrLocked(source, locked);
        if (locked)
            source.lockedAtCheck = why;
        else
            NotReached(source, why);
        return Read::kFailed;
    }
    if (m_session->GetSpecificRecord(connection, key, WideString(), record) != 0)
        return Read::kFailed;
    m_read[recordOf] = {header, record};
    m_readKeys.insert(recordOf);
    return record.IsEmpty() ? Read::kNoRecord : Read::kRecord;
}

IKXCORecordSession* KXSQLWriteBackPass::Session()
{
    if (!m_session)
        m_session.reset(CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    return m_session.get();
}

PMString KXSQLWriteBackPass::WhyUnreadableOrLocked(const Source& source, bool& locked)
{
    locked = false;
    if (source.fileBase || Session() == nullptr)
        return KXSQLWriteBackParts::WhyUnreadableOrLocked(source.settings, locked);
    return m_session->WhyUnreadableOrLocked(WithProjectPassword(source.settings), locked);
}

void KXSQLWriteBackPass::Write(const Source& source, std::vector<KXCOFieldEdit>& edits)
{
    if (source.fileBase || Session() == nullptr)
        return UpdateRecordFields(source.settings, edits);
    m_session->UpdateRecordFields(WithProjectPassword(source.settings), edits);
}

void KXSQLWriteBackPass::WithWrittenEntries(const Source& source, const PMString& key,
                                            const WideString& header, WideString& record) const
{
    const auto written = m_written.find({source.settings.GetUTF16String(), key.GetUTF16String()});
    if (written != m_written.end())
        for (const auto& [field, entry] : written->second)
            record = RecordHoldingEntry(header, record, PMString(field), entry);
}

bool KXSQLWriteBackPass::FetchRead(const PMString& settings, const PMString& key,
                                   WideString& record, WideString& header)
{
    if (!m_readKeys.contains({settings.GetUTF16String(), key.GetUTF16String()}))
        return false;
    return Fetch(settings, key, record, header);
}

bool KXSQLWriteBackPass::Fetch(const PMString& settings, const PMString& key, WideString& record,
                               WideString& header)
{
    Source& source = SourceOf(settings);
    // A server's record the pass read stays at hand after the server was lost (a value written
    // before shows as it stored it).
    const bool readBefore = m_read.contains({settings.GetUTF16String(), key.GetUTF16String()});
    if (!readBefore && (!source.reachable || source.locked || LockedAtCheck(source, key)))
        return false;
    if (ReadRecord(source, key, record, header) != Read::kFailed)
        return true;
    // A lock held past the wait costs one wait a pass, not one a linked item.
    if (source.reachable)
        ReadFailed(source, key);
    return false;
}

void KXSQLWriteBackPass::ReadFailed(Source& source, const PMString& key)
{
    // The source answers but not for this record: a lock held past the wait, or a connection
    // lost. Not waited for again in this pass; the check says why.
    source.locked = true;
    source.lockedKey = key;
    PMString why =
        m_session ? m_session->GetLastError(WithProjectPassword(source.settings)) : PMString();
    if (why.empty())
        why = WhyUnreadable(source.settings);
    const std::string words =
        why.empty() ? std::string("the base did not answer") : why.GetUTF8String();
    source.lockedWhy = IsLockWait(words) ? PMString(ReadLockSentence(source.settings, words))
                                         : PMString("the record could not be read from " +
                                                    LockedPlace(source.settings) +
                                                    " to compare it with the page (" + words + ")" +
                                                    NamingSetting(source.settings));
}
