// IKXSQLMergeDigest: what the last merge of a linked item produced, as a digest kept with the
// item (KXSQLMergeDigestPersist, saved with the document). The refresh compares it with the
// digest of what a merge of the item's template with the current record would produce
// (KXSQLMergeDigest.h): equal, and the item is left alone.
#pragma once

#include "IPMUnknown.h"
#include "KXSQLCurrentItems.h"
#include "KXSQLID.h"
#include "KXSQLMergeDigestReads.h"
#include "PMString.h"
#include "WideString.h"

#include <cstdint>
#include <optional>
#include <vector>

// A data tag of a story as its last merge left it, with the untagged text between the tag
// before it (or the story's start) and its run, as its length and its FNV-1a digest
// (DigestHeadOf): a run deleted whole is told by its tag missing from the story, and put back at
// its place while the text around it stands.
struct KXSQLMergedTag
{
    PMString table, key, field, value;
    int32 fixedBefore = 0;
    std::uint64_t fixedDigest = 0;

    bool operator==(const KXSQLMergedTag&) const = default;
};

// The tags of a text frame's story in story order, and the untagged text after the last.
struct KXSQLMergedTags
{
    std::vector<KXSQLMergedTag> tags;
    int32 fixedAfter = 0;
    std::uint64_t fixedAfterDigest = 0;

    bool operator==(const KXSQLMergedTags&) const = default;
};

// The digest of a merge and the names of the fields that the tables it made read (their cells
// stand outside the story that the digest reads) and that the items of the inline designs it
// placed read (designItemsApart). A digest kept by a document saved before the names were kept
// covers, for a story holding a table or an inline design, every field of the record in the
// header's order (wholeRecord); one kept before the designs' items were read apart covers
// their stories, scripts and templates as they stand on the page (designItemsApart false); one
// kept before the stories' fixed text was left out covers every character of it, and one kept
// before the fixed text was read as a merge reads it every bracket of it (fixedText). Each is
// compared in its form until the item is merged again.
struct KXSQLStoredMergeDigest
{
    KXSQLRecordDigest digest;
    std::vector<WideString> tableFields;
    bool wholeRecord = false;
    bool designItemsApart = true;
    // The frame story's tags (none kept by a document saved before they were).
    KXSQLMergedTags frameTags;
    // What it reads of the stories' untagged text (KXSQLMergeDigestReads.h).
    KXSQLFixedText fixedText = KXSQLFixedText::kAsTheMergeReads;
    // The same merge's digest in the form that reads every untagged character, which earlier
    // versions compute: saved where they read their own, so that they find the item as it was
    // merged (nullopt: not known).
    std::optional<KXSQLRecordDigest> everyCharacter;

    // Whether the digest is of this version's form (saved in two parts, the form every untagged
    // character gives kept beside it).
    bool OfThisForm() const
    {
        return !wholeRecord && designItemsApart && fixedText == KXSQLFixedText::kAsTheMergeReads;
    }

    bool operator==(const KXSQLStoredMergeDigest&) const = default;
};

class IKXSQLMergeDigest : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLMERGEDIGEST;

    // An equal digest changes nothing; otherwise the item is dirtied first (so undo takes the
    // digest back with the merge). nullopt forgets it.
    virtual void Set(const std::optional<KXSQLStoredMergeDigest>& digest) = 0;
    virtual std::optional<KXSQLStoredMergeDigest> Get() const = 0;
    // The digest of the item's last merge in another form (one the refresh found the item to be
    // as merged by): held from now on without a change of the document (no undo step, the
    // document not modified), and saved with it when it is next saved.
    virtual void Settle(const KXSQLStoredMergeDigest& digest) = 0;
};

// The digest of an item's last merge in this version's form (KXSQLFixedText::kAsTheMergeReads),
// kept apart from IKXSQLMergeDigest's stream, which holds the same merge's digest in the form
// earlier versions compute and read as their own (every untagged character). An earlier version
// keeps this one as it finds it: `besides` is the digest the other stream held when this one was
// written, so that once an earlier version merged the item again (and wrote its own digest
// there) this one is known to be of an earlier merge.
struct KXSQLDigestOfThisForm
{
    KXSQLRecordDigest besides;
    KXSQLRecordDigest digest;

    bool operator==(const KXSQLDigestOfThisForm&) const = default;
};

class IKXSQLMergeDigestOfThisForm : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLMERGEDIGESTOFTHISFORM;

    // Changes it without dirtying the item: IKXSQLMergeDigest, its only caller, does.
    virtual void Keep(const std::optional<KXSQLDigestOfThisForm>& digest) = 0;
    virtual std::optional<KXSQLDigestOfThisForm> Get() const = 0;
};
