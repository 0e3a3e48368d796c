// KXSQLPlacedRecordPersist, and the record an inline design's placement merged its items from
// (KXSQLPlacedRecord.h).
#include "KXSQLPlacedRecord.h"

#include "CPMUnknown.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>
#include <string>

class KXSQLPlacedRecordPersist : public CPMUnknown<IKXSQLPlacedRecord>
{
public:
    using CPMUnknown::CPMUnknown;

    void Set(const std::optional<KXSQLPlacedRecord>& placed) override
    {
        if (placed == m_placed)
            return;
        PreDirty();
        m_placed = placed;
    }
    std::optional<KXSQLPlacedRecord> Get() const override { return m_placed; }
    void Settle(const KXSQLPlacedRecord& placed) override { m_placed = placed; }

    // Stream: int16 version 1, a byte telling whether a record follows, then its key, the int32
    // count of the fields and each name, and the two halves of the digest of their values. A
    // later version's record is passed over: the item keeps none, as one an earlier version
    // placed, and the rest of the document is read.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int16 version = 1;
        stream->XferInt16(version);
        if (stream->IsReading() && version < 1)
            stream->SetStreamState(kStreamStateFailure); // no version wrote it: damage
        if (stream->IsReading() && version > 1 && stream->GetStreamState() == kStreamStateGood)
        {
            m_placed.reset();
            stream->Seek(0, kSeekFromEnd);
            return;
        }
        bool16 has = m_placed.has_value();
        stream->XferBool(has);
        KXSQLPlacedRecord placed = m_placed.value_or(KXSQLPlacedRecord{});
        if (has)
        {
            stream->XferString(placed.key);
            int32 count = int32(placed.fields.size());
            stream->XferInt32(count);
            if (stream->IsReading())
                placed.fields.resize(std::size_t(std::clamp<int32>(count, 0, kMaxFields)));
            for (WideString& field : placed.fields)
                stream->XferString(field);
            for (std::uint64_t* half : {&placed.values.first, &placed.values.second})
            {
                int64 stored = int64(*half);
                stream->XferInt64(stored);
                *half = std::uint64_t(stored);
            }
        }
        if (!stream->IsReading())
            return;
        if (!has || stream->GetStreamState() != kStreamStateGood)
        {
            m_placed.reset();
            return;
        }
        m_placed = std::move(placed);
    }

private:
    // A broken document's count is not trusted beyond what any design's item names.
    static constexpr int32 kMaxFields = 1 << 16;
    std::optional<KXSQLPlacedRecord> m_placed;
};

CREATE_PERSIST_PMINTERFACE(KXSQLPlacedRecordPersist, kKXSQLPlacedRecordPersistImpl)

std::optional<KXSQLPlacedRecord> StoredPlacedRecord(const UIDRef& item)
{
    InterfacePtr<IKXSQLPlacedRecord> kept(ObjectStillExists(item) ? item : UIDRef(),
                                          UseDefaultIID());
    return kept != nullptr ? kept->Get() : std::nullopt;
}

KXSQLRecordDigest ValuesOfFields(const std::vector<WideString>& fields, const WideString& header,
                                 const WideString& record)
{
    // Each value after a mark of whether the header names its field; values hold no CR.
    std::u16string digested;
    for (const WideString& field : fields)
    {
        const std::u16string_view value = RecordEntry(header, record, field);
        digested += value.data() == nullptr ? u'-' : u'+';
        digested += value;
        digested += u'\r';
    }
    return DigestOfTexts(std::u16string_view(), digested);
}

void KeepPlacedRecord(const UIDRef& item, const KXSQLPlacedRecord& placed,
                      KXSQLPlacedRecordKept how)
{
    InterfacePtr<IKXSQLPlacedRecord> kept(ObjectStillExists(item) ? item : UIDRef(),
                                          UseDefaultIID());
    if (kept == nullptr)
        return;
    if (how == KXSQLPlacedRecordKept::kSettled)
        kept->Settle(placed);
    else
        kept->Set(placed);
}

namespace
{

const KXSQLPlacementRecord*& InnermostPlacementRecord()
{
    static const KXSQLPlacementRecord* innermost = nullptr;
    return innermost;
}

} // namespace

KXSQLPlacementRecord::KXSQLPlacementRecord(const WideString& header, const WideString& record,
                                           const PMString& settings)
    : m_outer(InnermostPlacementRecord()),
      m_outermost(m_outer != nullptr ? m_outer->m_outermost : this), m_header(header),
      m_record(record)
{
    InnermostPlacementRecord() = this;
    if (m_outer != nullptr)
        return;
    WideString key;
    FindDataInRecord(header, record, WideString(myGetLine(settings, ';', 7)), key);
    m_key = PMString(key);
}

PMString KXSQLPlacementRecord::KeyOfPlacement()
{
    const KXSQLPlacementRecord* innermost = InnermostPlacementRecord();
    return innermost != nullptr ? innermost->Key() : PMString();
}

KXSQLPlacementRecord::~KXSQLPlacementRecord()
{
    InnermostPlacementRecord() = m_outer;
}

void KXSQLPlacementRecord::KeepWith(const UIDList& items,
                                    const std::vector<std::vector<WideString>>& fields) const
{
    if (Key().empty())
        return; // merged from no record: nothing to follow
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const std::vector<WideString> read =
            std::size_t(i) < fields.size() ? fields[std::size_t(i)] : std::vector<WideString>();
        KeepPlacedRecord(
            items.GetRef(i),
            {Key(), read, ValuesOfFields(read, m_outermost->m_header, m_outermost->m_record)});
    }
}
