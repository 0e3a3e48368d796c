/*
 * Remembers, for the linked items of a pass, a digest of the record each was fetched with, and
 * later fetches the records again to tell which items changed. A pass calls Add for an item, then
 * SetRecordOfLast, and then SetFieldsOfLast if only some fields count; both setters work on the
 * item added last, and the second does nothing without the first. CheckRecords takes each new
 * digest the same way as the stored one, and ChangedItemsOf turns the results into UIDs. Items
 * refer to settings texts and field lists by index, so those tables only grow.
 */
#include "KXSQLCurrentItems.h"

#include "DorvelTextCore.h"
#include "KXSQLPassRecord.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string_view>
#include <unordered_map>

namespace
{

// Remembered items looked at ahead for the keys a database fetches in one go.
constexpr std::size_t kKeysFetchedAhead = 500;

// Continues the hash already in fnv, so several texts can be chained. Each unit goes in low byte
// first: 'A' (0x0041) gives 0x41, then 0x00.
void HashUnits(std::uint64_t& fnv, std::u16string_view text)
{
    for (const char16_t unit : text)
    {
        fnv = (fnv ^ (unit & 0xFFu)) * 1099511628211ull;
        fnv = (fnv ^ (unit >> 8)) * 1099511628211ull;
    }
}

} // namespace

// FNV-1a over both texts and their lengths (where one ends and the other starts), and the
// library's own (murmur) hash of each, mixed.
KXSQLDigestHead DigestHeadOf(std::u16string_view head)
{
    std::uint64_t fnv = 14695981039346656037ull;
    HashUnits(fnv, head);
    fnv = (fnv ^ head.size()) * 1099511628211ull;
    return {fnv, std::hash<std::u16string_view>()(head)};
}

// Gives the same digest as the overload for two texts, because head.fnv is the state after the
// first text and its length. For "ab" and "c" that state takes a, b, 2, c, 1; for "a" and "bc" it
// takes a, 1, b, c, 2.
KXSQLRecordDigest DigestOfTexts(const KXSQLDigestHead& head, std::u16string_view body)
{
    std::uint64_t fnv = head.fnv;
    HashUnits(fnv, body);
    fnv = (fnv ^ body.size()) * 1099511628211ull;
    const std::uint64_t h = head.murmur;
    const std::uint64_t b = std::hash<std::u16string_view>()(body);
    return {fnv, h ^ (b + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2))};
}

KXSQLRecordDigest DigestOfTexts(std::u16string_view head, std::u16string_view body)
{
    return DigestOfTexts(DigestHeadOf(head), body);
}

// Finds the text's index or appends it. Entries are never removed, so indexes held by items stay
// valid after Remove.
std::uint32_t KXSQLCurrentItems::SettingsIndex(const PMString& settings)
{
    // Items of one settings text mostly follow each other: the last one first.
    if (!m_items.empty() && m_settings[m_items.back().settings] == settings)
        return m_items.back().settings;
    const auto found = std::find(m_settings.begin(), m_settings.end(), settings);
    if (found != m_settings.end())
        return std::uint32_t(found - m_settings.begin());
    m_settings.push_back(settings);
    return std::uint32_t(m_settings.size() - 1);
}

void KXSQLCurrentItems::Add(UID uid, const PMString& settings, const PMString& key)
{
    KXSQLCurrentItem item;
    item.uid = uid;
    // An item past the limit keeps an empty key and fetched false, which is how Update and
    // CheckRecords recognise it.
    if (m_items.size() < kMaxItemsWithRecord)
    {
        // Must run before the push_back below: SettingsIndex looks at the last item, which has to
        // be the previous one.
        item.settings = SettingsIndex(settings);
        item.key = key;
    }
    m_items.push_back(std::move(item));
}

void KXSQLCurrentItems::SetRecordOfLast(const KXSQLDigestHead& header, const WideString& record)
{
    // The item is already in the list here, so the test is > where Add has <: item 100000 was
    // added at size 99999 and still gets its record, item 100001 does not.
    if (m_items.empty() || m_items.size() > kMaxItemsWithRecord)
        return;
    m_items.back().fetched = true;
    m_items.back().fields = 0;
    m_items.back().digest = DigestOfTexts(header, record.GetUTF16String());
}

// Equal lists in equal order share one index; the same names in another order make another list.
std::uint32_t KXSQLCurrentItems::FieldListIndex(const std::vector<WideString>& fields)
{
    // Each name after its length: a name may hold any character.
    std::u16string joined;
    for (const WideString& field : fields)
    {
        const std::u16string& name = field.GetUTF16String();
        // The length takes two units, high half first. {"ab", "c"} becomes 0 2 a b 0 1 c, while
        // {"a", "bc"} becomes 0 1 a 0 2 b c.
        joined += char16_t(name.size() >> 16);
        joined += char16_t(name.size() & 0xFFFF);
        joined += name;
    }
    // The index offered is the one the push_back below will fill, so map and vector must grow
    // together.
    const auto [known, added] =
        m_fieldListIndex.try_emplace(std::move(joined), std::uint32_t(m_fieldLists.size()));
    if (added)
        m_fieldLists.push_back(fields);
    return known->second;
}

// The pass must still hold the header and record fetched for this item, since the digest is taken
// from them and replaces that of the whole record.
void KXSQLCurrentItems::SetFieldsOfLast(const std::vector<WideString>& fields,
                                        KXSQLPassRecord& pass)
{
    if (m_items.empty() || m_items.size() > kMaxItemsWithRecord || !m_items.back().fetched)
        return;
    KXSQLCurrentItem& item = m_items.back();
    const std::uint32_t list = FieldListIndex(fields);
    // Stored one higher than the index, because 0 stands for the whole record.
    item.fields = list + 1;
    item.digest = m_fieldDigests.Of(list, m_fieldLists[list], pass);
}

KXSQLRecordDigest KXSQLFieldDigests::Of(std::size_t list, const std::vector<WideString>& names,
                                        KXSQLPassRecord& pass)
{
    const KXSQLDigestHead& header = pass.HeaderDigest();
    // Places hold for one header only, so a different header drops those of every list.
    if (!m_placed || !(header == m_header))
    {
        m_header = header;
        m_placed = true;
        m_places.clear();
    }
    if (m_places.size() <= list)
        m_places.resize(list + 1);
    std::vector<int32>& places = m_places[list];
    const std::u16string_view headerText(pass.header.GetUTF16String());
    if (places.empty())
        for (const WideString& name : names)
            places.push_back(DorvelCore::ItemPosition(headerText, u'\r',
                                                      std::u16string_view(name.GetUTF16String())));
    // One walk over the record gives the values at the places, in the list's order.
    thread_local std::vector<std::u16string_view> values;
    // Places count from 1, so slot 0 stays unused and the walk can stop at the highest place
    // needed.
    const int32 last = places.empty() ? 0 : *std::max_element(places.begin(), places.end());
    values.assign(std::size_t(last) + 1, std::u16string_view());
    const std::u16string_view record(pass.record.GetUTF16String());
    // With the record "a\rb\rc" and last 2, place 1 takes "a" and place 2 takes "b". A record with
    // fewer values than the header leaves the rest empty.
    std::size_t from = 0;
    for (int32 place = 1; place <= last && from <= record.size(); ++place)
    {
        const std::size_t end = std::min(record.find(u'\r', from), record.size());
        values[std::size_t(place)] = record.substr(from, end - from);
        from = end + 1;
    }
    // Each value after a mark of whether the header names its field (a field it lacks is told
    // apart from an empty one); values hold no CR.
    std::u16string digested;
    // A field with value x, one the header lacks and an empty one give "+x\r-\r+\r".
    for (const int32 place : places)
    {
        digested += place < 1 ? u'-' : u'+';
        if (place >= 1)
            digested += values[std::size_t(place)];
        digested += u'\r';
    }
    // The header's text is left out, so reordering its columns does not change the digest.
    return DigestOfTexts(std::u16string_view(), digested);
}

void KXSQLCurrentItems::Update(const KXSQLCurrentItems& rechecked)
{
    std::unordered_map<UID, const KXSQLCurrentItem*> byUID;
    for (const KXSQLCurrentItem& item : rechecked.m_items)
        byUID[item.uid] = &item;
    for (KXSQLCurrentItem& item : m_items)
    {
        const auto found = byUID.find(item.uid);
        if (found == byUID.end())
            continue;
        const KXSQLCurrentItem* now = found->second;
        // Erased before the test below, so that a known item kept without its record is not added
        // again by the second loop.
        byUID.erase(found);
        if (item.key.empty()) // kept without its record
            continue;
        // Indexes in rechecked refer to its own tables, so settings and field lists are looked up
        // by content and indexed anew here.
        item.settings = SettingsIndex(rechecked.m_settings[now->settings]);
        item.key = now->key;
        item.fetched = now->fetched;
        item.fields = FieldsOf(rechecked, *now);
        item.digest = now->digest;
    }
    for (const KXSQLCurrentItem& now : rechecked.m_items)
    {
        if (!byUID.contains(now.uid))
            continue;
        Add(now.uid, now.key.empty() ? PMString() : rechecked.m_settings[now.settings], now.key);
        // Add drops the key once the list is full; such an item must not get a digest either.
        if (!m_items.back().key.empty())
        {
            m_items.back().fetched = now.fetched;
            m_items.back().fields = FieldsOf(rechecked, now);
            m_items.back().digest = now.digest;
        }
    }
}

// Fields 3 means the other's list 2; if that list is at index 0 here, the result is 1.
std::uint32_t KXSQLCurrentItems::FieldsOf(const KXSQLCurrentItems& other,
                                          const KXSQLCurrentItem& item)
{
    return item.fields == 0 ? 0 : FieldListIndex(other.m_fieldLists[item.fields - 1]) + 1;
}

// The order of the remaining items is kept.
void KXSQLCurrentItems::Remove(const std::vector<UID>& uids)
{
    const std::set<UID> gone(uids.begin(), uids.end());
    std::erase_if(m_items, [&](const KXSQLCurrentItem& item) { return gone.contains(item.uid); });
}

std::vector<KXSQLRecordCheck> CheckRecords(const KXSQLCurrentItems& current,
                                           const std::vector<PMString>& settings,
                                           KXSQLPassRecord& pass, const PMString& product,
                                           const std::vector<bool>& wanted,
                                           const std::atomic<bool>* cancelled)
{
    const std::vector<KXSQLCurrentItem>& items = current.Items();
    const std::vector<std::vector<WideString>>& lists = current.FieldLists();
    KXSQLFieldDigests fieldDigests;
    // Items that are not wanted, or not reached before a cancel, keep this value.
    std::vector<KXSQLRecordCheck> checks(items.size(), KXSQLRecordCheck::kNotChecked);
    std::size_t i = 0;
    // The callback holds references to locals, among them i, so it looks ahead from the item being
    // checked at the time it is called.
    pass.source.SetUpcomingKeys(
        [&](const PMString& askedSettings)
        {
            std::vector<PMString> keys;
            std::set<std::u16string> seen;
            // The window counts items, not keys: at i = 1200 it covers 1200 to 1699, including
            // those skipped. Repeated keys are listed once.
            for (std::size_t next = i; next < items.size() && next < i + kKeysFetchedAhead; ++next)
                if (wanted[next] && items[next].fetched &&
                    settings[items[next].settings] == askedSettings &&
                    seen.insert(items[next].key.GetUTF16String()).second)
                    keys.push_back(items[next].key);
            return keys;
        });
    for (; i < items.size(); ++i)
    {
        // Leaves the loop instead of returning, so that the callback is still taken off below.
        if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed))
            break;
        const KXSQLCurrentItem& item = items[i];
        if (!wanted[i])
            continue;
        // Without a stored digest there is nothing to compare, so no fetch is spent on it.
        if (!item.fetched)
        {
            checks[i] = KXSQLRecordCheck::kChanged;
            continue;
        }
        pass.Fetch(settings[item.settings], item.key, product);
        if (pass.NoColumns())
            checks[i] = KXSQLRecordCheck::kNoColumns;
        else if (pass.Unreadable())
            checks[i] = KXSQLRecordCheck::kUnreadable;
        else if (pass.record.NumUTF16TextChars() != 0 &&
                 !((item.fields == 0
                        ? DigestOfTexts(pass.HeaderDigest(), pass.record.GetUTF16String())
                        : fieldDigests.Of(item.fields - 1, lists[item.fields - 1], pass)) ==
                   item.digest))
            checks[i] = KXSQLRecordCheck::kChanged;
        else
            checks[i] = KXSQLRecordCheck::kSame;
    }
    // Has to happen before the return, as the callback refers to locals of this call.
    pass.source.SetUpcomingKeys(nullptr);
    return checks;
}

std::vector<UID> ChangedItemsOf(const KXSQLCurrentItems& current,
                                const std::vector<KXSQLRecordCheck>& checks,
                                std::vector<PMString>* unreadable)
{
    const std::vector<KXSQLCurrentItem>& items = current.Items();
    std::vector<UID> changed;
    for (std::size_t i = 0; i < items.size() && i < checks.size(); ++i)
    {
        if (checks[i] == KXSQLRecordCheck::kChanged || checks[i] == KXSQLRecordCheck::kNoColumns)
            changed.push_back(items[i].uid);
        else if (checks[i] == KXSQLRecordCheck::kUnreadable && unreadable != nullptr)
        {
            // Reports the settings the item is remembered with, not the ones CheckRecords was
            // given to fetch by.
            const PMString& source = current.Settings()[items[i].settings];
            if (std::find(unreadable->begin(), unreadable->end(), source) == unreadable->end())
                unreadable->push_back(source);
        }
    }
    return changed;
}

std::vector<UID> ItemsWithChangedRecords(const KXSQLCurrentItems& items, const PMString& product,
                                         std::vector<PMString>* unreadable)
{
    KXSQLPassRecord pass;
    const std::vector<bool> every(items.Items().size(), true);
    return ChangedItemsOf(items, CheckRecords(items, items.Settings(), pass, product, every),
                          unreadable);
}
