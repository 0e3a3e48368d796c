// What a refresh pass that found its database items current remembers of them, so that the next
// pass over an unchanged document tells from a fetch alone which records changed.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Two independent 64-bit hashes of a fetched header and record.
struct KXSQLRecordDigest
{
    std::uint64_t first = 0;
    std::uint64_t second = 0;

    bool operator==(const KXSQLRecordDigest&) const = default;
};

// The first text's part of a digest: the items of a base share one header, which is taken once
// for all of their records.
struct KXSQLDigestHead
{
    std::uint64_t fnv = 0;
    std::uint64_t murmur = 0;

    bool operator==(const KXSQLDigestHead&) const = default;
};
KXSQLDigestHead DigestHeadOf(std::u16string_view first);
// DigestOfTexts(first, second) with the first text's part taken before.
KXSQLRecordDigest DigestOfTexts(const KXSQLDigestHead& first, std::u16string_view second);
// The digest of any two texts.
KXSQLRecordDigest DigestOfTexts(std::u16string_view first, std::u16string_view second);

struct KXSQLCurrentItem
{
    UID uid = kInvalidUID;
    std::uint32_t settings = 0; // index into KXSQLCurrentItems::Settings()
    // 0: digest is of the header and the whole record; n: of the values of the fields of
    // KXSQLCurrentItems::FieldLists()[n - 1], each found by its name.
    std::uint32_t fields = 0;
    PMString key;
    bool fetched = false; // digest holds what the pass fetched for the item
    KXSQLRecordDigest digest;
};

struct KXSQLPassRecord;

// The digest of the values of the fields a list names, each taken by its place in the pass's
// header: the places are found once for each header and list, so the header's effect on the
// items of a pass is known once, not item by item. A field the header lacks digests apart from
// an empty one.
class KXSQLFieldDigests
{
public:
    // list: the list's index among the caller's lists, which names it while this one lives.
    KXSQLRecordDigest Of(std::size_t list, const std::vector<WideString>& names,
                         KXSQLPassRecord& pass);

private:
    KXSQLDigestHead m_header;
    bool m_placed = false;
    std::vector<std::vector<int32>> m_places; // per list, for m_header; empty: not found yet
};

// The linked database items of a pass in pass order, each settings text kept once. Past
// kMaxItemsWithRecord items only the item is kept: it is checked in full at every pass.
class KXSQLCurrentItems
{
public:
    static constexpr std::size_t kMaxItemsWithRecord = 100000;

    void Add(UID uid, const PMString& settings, const PMString& key);
    // Room for count items, so that a pass's list grows without copying itself.
    void Reserve(std::size_t count) { m_items.reserve(count); }
    // The record the item added last was fetched with (not for a source without columns), with
    // its header's part of the digest (KXSQLPassRecord::HeaderDigest).
    void SetRecordOfLast(const KXSQLDigestHead& header, const WideString& record);
    // The same, by the values of the fields named, when the item's check read only those
    // (KXSQLItemIsCurrent.h): a header that names them in another order, or others besides,
    // leaves it as it is.
    void SetFieldsOfLast(const std::vector<WideString>& fields, KXSQLPassRecord& pass);
    // Takes the settings, key and record of each rechecked item (matched by UID); an item not
    // known yet is added at the end.
    void Update(const KXSQLCurrentItems& rechecked);
    // Forgets the items (deleted, or checked again: Update brings back those still linked).
    void Remove(const std::vector<UID>& uids);

    bool empty() const { return m_items.empty(); }
    const std::vector<KXSQLCurrentItem>& Items() const { return m_items; }
    const std::vector<PMString>& Settings() const { return m_settings; }
    // The lists of field names the items' digests read, each kept once.
    const std::vector<std::vector<WideString>>& FieldLists() const { return m_fieldLists; }

private:
    std::uint32_t SettingsIndex(const PMString& settings);
    std::uint32_t FieldListIndex(const std::vector<WideString>& fields);
    // The item's fields (of other's lists) as an index into this one's.
    std::uint32_t FieldsOf(const KXSQLCurrentItems& other, const KXSQLCurrentItem& item);

    std::vector<PMString> m_settings;
    std::vector<KXSQLCurrentItem> m_items;
    std::vector<std::vector<WideString>> m_fieldLists;
    std::unordered_map<std::u16string, std::uint32_t> m_fieldListIndex; // by the names
    KXSQLFieldDigests m_fieldDigests;
};

// The items whose record, fetched again (over one connection per database, keys in batches),
// differs from the one they were found current with, in pass order, and every item kept without
// its record. A key that finds no record now leaves its item as it was: not listed. A source
// that delivers no column lists its items (their full check reports it), except a source that
// delivers none at all (KXSQLPassRecord::Unreadable): its settings go to unreadable, once each,
// and its items stay as they were.
std::vector<UID> ItemsWithChangedRecords(const KXSQLCurrentItems& items, const PMString& product,
                                         std::vector<PMString>* unreadable = nullptr);

// What fetching an item's record again found.
enum class KXSQLRecordCheck : std::uint8_t
{
    kNotChecked, // not asked for, or the check was cancelled
    kSame,       // the record is the one the item was found current with, or there is none now
    kChanged,    // it differs, or the item is kept without its record
    kNoColumns,  // its source delivered no column: the item's full check reports it
    kUnreadable, // its source delivered none at all: the item stays as it was
};

// Checks the items that wanted marks (by index) through pass, fetching the items of
// items.Settings()[n] with settings[n]; stops where *cancelled turns true.
std::vector<KXSQLRecordCheck> CheckRecords(const KXSQLCurrentItems& items,
                                           const std::vector<PMString>& settings,
                                           KXSQLPassRecord& pass, const PMString& product,
                                           const std::vector<bool>& wanted,
                                           const std::atomic<bool>* cancelled = nullptr);
// ItemsWithChangedRecords' answer from the checks of every item.
std::vector<UID> ChangedItemsOf(const KXSQLCurrentItems& items,
                                const std::vector<KXSQLRecordCheck>& checks,
                                std::vector<PMString>* unreadable);
