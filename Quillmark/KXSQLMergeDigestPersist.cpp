// KXSQLMergeDigestPersist: the digest of an item's last merge, kept with the item and saved
// with the document in the form it was made in.
#include "CPMUnknown.h"
#include "HostIDs.h"
#include "IKXSQLMergeDigest.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"

#include <algorithm>
#include <vector>

class KXSQLMergeDigestPersist : public CPMUnknown<IKXSQLMergeDigest>
{
public:
    using CPMUnknown::CPMUnknown;

    void Set(const std::optional<KXSQLStoredMergeDigest>& digest) override
    {
        if (digest == m_digest)
            return;
        PreDirty();
        m_digest = digest;
    }
    std::optional<KXSQLStoredMergeDigest> Get() const override { return m_digest; }

    // Stream: int16 version, a byte telling whether a digest follows, its two halves (eight
    // bytes each); versions 2 to 5 then the int32 count of the fields read apart and each name;
    // versions 4 and 5 then the int32 count of the frame story's tags, each tag's table, key,
    // field, value, the int32 count and int64 digest of the untagged characters before it, and
    // those of the untagged characters after the last. The version tells the form of the digest:
    // 1 (written before the table fields were kept, and still for a whole-record digest) ends
    // after the halves; 2 (written before the designs' items were read apart, and still for such
    // a digest) names the tables' fields only; 3 (written before the frame's tags were kept)
    // names the fields read apart; 4 (written before the stories' fixed text was left out, and
    // still for such a digest) covers every untagged character.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int16 version = 5;
        if (m_digest.has_value())
            version = m_digest->wholeRecord         ? 1
                      : !m_digest->designItemsApart ? 2
                      : !m_digest->fixedTextApart   ? 4
                                                    : 5;
        stream->XferInt16(version);
        const bool held = m_digest.has_value();
        bool16 has = held;
        stream->XferBool(has);
        int64 first = held ? int64(m_digest->digest.first) : 0;
        int64 second = held ? int64(m_digest->digest.second) : 0;
        stream->XferInt64(first);
        stream->XferInt64(second);
        std::vector<WideString> fields = held ? m_digest->tableFields : std::vector<WideString>();
        if (version >= 2)
        {
            int32 count = int32(fields.size());
            stream->XferInt32(count);
            if (stream->IsReading())
                fields.resize(std::size_t(std::clamp<int32>(count, 0, kMaxStoredTableFields)));
            for (WideString& field : fields)
                stream->XferString(field);
        }
        KXSQLMergedTags tags = held ? m_digest->frameTags : KXSQLMergedTags();
        if (version >= 4)
        {
            int32 count = int32(tags.tags.size());
            stream->XferInt32(count);
            if (stream->IsReading())
                tags.tags.resize(std::size_t(std::clamp<int32>(count, 0, kMaxStoredTags)));
            for (KXSQLMergedTag& tag : tags.tags)
            {
                stream->XferString(tag.table);
                stream->XferString(tag.key);
                stream->XferString(tag.field);
                stream->XferString(tag.value);
                stream->XferInt32(tag.fixedBefore);
                XferDigest(stream, tag.fixedDigest);
            }
            stream->XferInt32(tags.fixedAfter);
            XferDigest(stream, tags.fixedAfterDigest);
        }
        if (!stream->IsReading())
            return;
        if (!has || stream->GetStreamState() != kStreamStateGood)
        {
            m_digest.reset();
            return;
        }
        m_digest = KXSQLStoredMergeDigest{KXSQLRecordDigest{std::uint64_t(first), std::uint64_t(second)},
                                          std::move(fields), version < 2, version >= 3,
                                          std::move(tags), version >= 5};
    }

private:
    static void XferDigest(IPMStream* stream, std::uint64_t& digest)
    {
        int64 stored = int64(digest);
        stream->XferInt64(stored);
        digest = std::uint64_t(stored);
    }

    // A broken document's count is not trusted beyond what any table of a story names.
    static constexpr int32 kMaxStoredTableFields = 1 << 16;
    static constexpr int32 kMaxStoredTags = 1 << 20;
    std::optional<KXSQLStoredMergeDigest> m_digest;
};

CREATE_PERSIST_PMINTERFACE(KXSQLMergeDigestPersist, kKXSQLMergeDigestPersistImpl)
