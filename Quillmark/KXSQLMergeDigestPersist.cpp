// KXSQLMergeDigestPersist: the digest of an item's last merge, kept with the item and saved
// with the document in the form it was made in; KXSQLMergeDigestOfThisFormPersist: this
// version's form of it, saved apart from the form earlier versions read.
#include "CPMUnknown.h"
#include "HostIDs.h"
#include "IKXSQLMergeDigest.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"

#include <algorithm>
#include <vector>

namespace
{

void XferDigest(IPMStream* stream, std::uint64_t& digest)
{
    int64 stored = int64(digest);
    stream->XferInt64(stored);
    digest = std::uint64_t(stored);
}

void XferDigest(IPMStream* stream, KXSQLRecordDigest& digest)
{
    XferDigest(stream, digest.first);
    XferDigest(stream, digest.second);
}

} // namespace

class KXSQLMergeDigestPersist : public CPMUnknown<IKXSQLMergeDigest>
{
public:
    using CPMUnknown::CPMUnknown;

    void Set(const std::optional<KXSQLStoredMergeDigest>& digest) override
    {
        if (digest == Get())
            return;
        PreDirty();
        Keep(digest);
    }
    std::optional<KXSQLStoredMergeDigest> Get() const override
    {
        if (!m_digest || m_digest->wholeRecord || !m_digest->designItemsApart ||
            m_digest->fixedText != KXSQLFixedText::kEveryCharacter)
            return m_digest;
        InterfacePtr<IKXSQLMergeDigestOfThisForm> thisForm(this, UseDefaultIID());
        const std::optional<KXSQLDigestOfThisForm> kept =
            thisForm != nullptr ? thisForm->Get() : std::nullopt;
        if (!kept || kept->besides != m_digest->digest)
            return m_digest;
        KXSQLStoredMergeDigest digest = *m_digest;
        digest.digest = kept->digest;
        digest.fixedText = KXSQLFixedText::kAsTheMergeReads;
        digest.everyCharacter = m_digest->digest;
        return digest;
    }
    void Settle(const KXSQLStoredMergeDigest& digest) override
    {
        if (digest != Get())
            Keep(digest);
    }

    // Stream: int16 version, a byte telling whether a digest follows, its two halves (eight
    // bytes each); versions 2 to 5 then the int32 count of the fields read apart and each name;
    // versions 4 and 5 then the int32 count of the frame story's tags, each tag's table, key,
    // field, value, the int32 count and int64 digest of the untagged characters before it, and
    // those of the untagged characters after the last. The version tells the form of the digest:
    // 1 (written before the table fields were kept, and still for a whole-record digest) ends
    // after the halves; 2 (written before the designs' items were read apart, and still for such
    // a digest) names the tables' fields only; 3 (written before the frame's tags were kept)
    // names the fields read apart; 4 covers every untagged character (written before the
    // stories' fixed text was left out, and still for such a digest; a digest of this version's
    // form is written so, in the form every untagged character gives, with this form's apart:
    // KXSQLMergeDigestOfThisFormPersist); 5 (written before the fixed text was read as the merge
    // reads it, and still for such a digest) reads every bracket of it.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int16 version = 4;
        if (m_digest.has_value())
            version = m_digest->wholeRecord         ? 1
                      : !m_digest->designItemsApart ? 2
                      : m_digest->fixedText == KXSQLFixedText::kEveryBracket ? 5
                                                                             : 4;
        stream->XferInt16(version);
        const bool held = m_digest.has_value();
        bool16 has = held;
        stream->XferBool(has);
        KXSQLRecordDigest halves = held ? m_digest->digest : KXSQLRecordDigest{};
        XferDigest(stream, halves);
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
        const KXSQLFixedText fixedText =
            version >= 5 ? KXSQLFixedText::kEveryBracket : KXSQLFixedText::kEveryCharacter;
        m_digest = KXSQLStoredMergeDigest{
            halves,           std::move(fields), version < 2, version >= 3, std::move(tags),
            fixedText,
            fixedText == KXSQLFixedText::kEveryCharacter ? std::optional(halves) : std::nullopt};
    }

private:
    // What the item's streams hold: a digest of this version's form as the one of every
    // untagged character, with this form's apart.
    void Keep(const std::optional<KXSQLStoredMergeDigest>& digest)
    {
        InterfacePtr<IKXSQLMergeDigestOfThisForm> thisForm(this, UseDefaultIID());
        if (!digest || !digest->OfThisForm() || thisForm == nullptr)
        {
            m_digest = digest;
            if (thisForm != nullptr)
                thisForm->Keep(std::nullopt);
            return;
        }
        m_digest = *digest;
        m_digest->fixedText = KXSQLFixedText::kEveryCharacter;
        m_digest->digest = digest->everyCharacter.value_or(digest->digest);
        m_digest->everyCharacter = m_digest->digest;
        thisForm->Keep(KXSQLDigestOfThisForm{m_digest->digest, digest->digest});
    }

    // A broken document's count is not trusted beyond what any table of a story names.
    static constexpr int32 kMaxStoredTableFields = 1 << 16;
    static constexpr int32 kMaxStoredTags = 1 << 20;
    std::optional<KXSQLStoredMergeDigest> m_digest;
};

CREATE_PERSIST_PMINTERFACE(KXSQLMergeDigestPersist, kKXSQLMergeDigestPersistImpl)

class KXSQLMergeDigestOfThisFormPersist : public CPMUnknown<IKXSQLMergeDigestOfThisForm>
{
public:
    using CPMUnknown::CPMUnknown;

    void Keep(const std::optional<KXSQLDigestOfThisForm>& digest) override { m_digest = digest; }
    std::optional<KXSQLDigestOfThisForm> Get() const override { return m_digest; }

    // Stream: int16 version 1, a byte telling whether a digest follows, the halves of the digest
    // the other stream held when it was written, then its own halves.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int16 version = 1;
        stream->XferInt16(version);
        bool16 has = m_digest.has_value();
        stream->XferBool(has);
        KXSQLDigestOfThisForm digest = m_digest.value_or(KXSQLDigestOfThisForm{});
        XferDigest(stream, digest.besides);
        XferDigest(stream, digest.digest);
        if (!stream->IsReading())
            return;
        if (has && version == 1 && stream->GetStreamState() == kStreamStateGood)
            m_digest = digest;
        else
            m_digest.reset();
    }

private:
    std::optional<KXSQLDigestOfThisForm> m_digest;
};

CREATE_PERSIST_PMINTERFACE(KXSQLMergeDigestOfThisFormPersist,
                           kKXSQLMergeDigestOfThisFormPersistImpl)
