#include "KXSQLCurrentItems.h"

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
    if (m_items.size() < kMaxItemsWithRecord)
    {
        item.settings = SettingsIndex(settings);
        item.key = key;
    }
    m_items.push_back(std::move(item));
}

void KXSQLCurrentItems::SetRecordOfLast(const KXSQLDigestHead& header, const WideString& record)
{
    if (m_items.empty() || m_items.size() > kMaxItemsWithRecord)
        return;
    m_items.back().fetched = true;
    m_items.back().digest = DigestOfTexts(header, record.GetUTF16String());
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
        byUID.erase(found);
        if (item.key.empty()) // kept without its record
            continue;
        item.settings = SettingsIndex(rechecked.m_settings[now->settings]);
        item.key = now->key;
        item.fetched = now->fetched;
        item.digest = now->digest;
    }
    for (const KXSQLCurrentItem& now : rechecked.m_items)
    {
        if (!byUID.contains(now.uid))
            continue;
        Add(now.uid, now.key.empty() ? PMString() : rechecked.m_settings[now.settings], now.key);
        if (!m_items.back().key.empty())
        {
            m_items.back().fetched = now.fetched;
            m_items.back().digest = now.digest;
        }
    }
}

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
    std::vector<KXSQLRecordCheck> checks(items.size(), KXSQLRecordCheck::kNotChecked);
    std::size_t i = 0;
    pass.source.SetUpcomingKeys(
        [&](const PMString& askedSettings)
        {
            std::vector<PMString> keys;
            std::set<std::u16string> seen;
            for (std::size_t next = i; next < items.size() && next < i + kKeysFetchedAhead; ++next)
                if (wanted[next] && items[next].fetched &&
                    settings[items[next].settings] == askedSettings &&
                    seen.insert(items[next].key.GetUTF16String()).second)
                    keys.push_back(items[next].key);
            return keys;
        });
    for (; i < items.size(); ++i)
    {
        if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed))
            break;
        const KXSQLCurrentItem& item = items[i];
        if (!wanted[i])
            continue;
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
                 !(DigestOfTexts(pass.HeaderDigest(), pass.record.GetUTF16String()) ==
                   item.digest))
            checks[i] = KXSQLRecordCheck::kChanged;
        else
            checks[i] = KXSQLRecordCheck::kSame;
    }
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
