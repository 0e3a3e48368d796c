/*
 * Compares text whose line ends are a CR with an LF after it against text where the CR stands
 * alone, and rebuilds a record entry that gives the paired form. The path starts at the values
 * kept in an item's data tags: a value that differs from today's merge just by those LFs leads to
 * its entry being rewritten with an LF after the matching "<br>". The rewritten entry counts once
 * merging it gives the tag's value exactly. Two further functions work on edited text, finding and
 * erasing the LFs that belong to such pairs.
 */
#include "KXSQLEarlierLineEnds.h"

#include "DorvelUniCode.h"
#include "IKXSQLDataTagTextAttr.h"
#include "ITextModel.h"
#include "ITextStrand.h"
#include "KXSQLID.h"
#include "KXSQLItemIsCurrent.h"
#include "KXSQLRecordForm.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{

constexpr std::u16string_view kBreak = u"<br>";

// The record with its entry (a view into it) replaced by written.
WideString WithEntry(const WideString& record, std::u16string_view entry,
                     std::u16string_view written)
{
    // The offset is measured in the record's own buffer and applied to this copy, so entry has to
    // be a view into that same record, not into a copy of it.
    std::u16string text = record.GetUTF16String();
    text.replace(std::size_t(entry.data() - record.GetUTF16String().data()), entry.size(), written);
    return WideString(text);
}

// The data tags of key in the story: each merge field's name with the value its tag keeps.
void TaggedValues(ITextModel* story, const PMString& key, std::map<std::u16string, WideString>& out)
{
    if (story == nullptr)
        return;
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    if (strand == nullptr)
        return;
    // The story's closing paragraph end is left out of the walk.
    const int32 end = story->TotalLength() - 1;
    for (int32 p = 0; p < end;)
    {
        int32 count = 0;
        const AttributeBossList* overrides = strand->GetLocalOverrides(p, &count);
        // A run without length would keep p where it is and loop forever, so the walk ends here.
        if (overrides == nullptr || count <= 0)
            return;
        p += count;
        if (!overrides->ContainsAttribute(kKXSQLDataTagTextAttrBoss))
            continue;
        InterfacePtr<IKXSQLDataTagTextAttr> tag(static_cast<IKXSQLDataTagTextAttr*>(
            overrides->QueryByClassID(kKXSQLDataTagTextAttrBoss, IID_IKXSQLDATATAGTEXTATTR)));
        if (tag == nullptr || tag->GetKey() != key)
            continue;
        const std::u16string field = WideString(tag->GetField()).GetUTF16String();
        // The name is kept without its brackets, "[City]" as "City". emplace keeps the first value
        // met for a field, so later tags of the same field change nothing.
        if (field.size() >= 2 && field.front() == u'[' && field.back() == u']')
            out.emplace(field.substr(1, field.size() - 2), WideString(tag->GetValue()));
    }
}

} // namespace

// Drops one LF after each CR or "<br>", and a "<sr>" directly after a "<br>": "a\r\n\nb" becomes
// "a\r\nb", the second LF staying as text.
std::u16string WithPairedLineEnds(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        out += text[i];
        const bool cr = text[i] == u'\r', br = text.substr(i, kBreak.size()) == kBreak;
        if (br)
        {
            out += kBreak.substr(1);
            i += kBreak.size() - 1;
        }
        if (!cr && !br)
            continue;
        if (text.substr(i + 1, 1) == u"\n")
            ++i;
        else if (br && text.substr(i + 1, 4) == u"<sr>")
            i += 4;
    }
    return out;
}

std::vector<std::size_t> PairedLineFeeds(std::u16string_view merged, std::u16string_view edited)
{
    const KXSQLSharedEnds shared = SharedEnds(merged, edited);
    const std::size_t prefix = shared.start, suffix = shared.end;
    const std::size_t typedEnd = edited.size() - suffix;
    // Where a unit of edited stands in merged; npos for a typed one.
    const auto inMerged = [&](std::size_t at)
    {
        // With merged "a\r\nb" and edited "a\r\nXb", prefix is 3 and suffix 1: the X at 3 is
        // typed, and the b at 4 maps back to 3.
        return at < prefix     ? at
               : at < typedEnd ? std::u16string_view::npos
                               : at - typedEnd + (merged.size() - suffix);
    };
    std::vector<std::size_t> feeds;
    for (std::size_t at = 1; at < edited.size(); ++at)
    {
        if (edited[at] != u'\n' || edited[at - 1] != u'\r')
            continue;
        // A pair's LF that still follows a CR (its own, or one typed where the text before it
        // and the typing read alike), or an LF typed with the CR before it.
        const std::size_t lf = inMerged(at), cr = inMerged(at - 1);
        // A typed LF after a merged CR fits neither case and stays, as does a merged LF that had
        // no CR before it in merged, even if a CR was typed there.
        const bool typedPair = lf == std::u16string_view::npos && cr == std::u16string_view::npos;
        const bool mergedPair = lf != std::u16string_view::npos && lf > 0 && merged[lf - 1] == u'\r';
        if (typedPair || mergedPair)
            feeds.push_back(at);
    }
    return feeds;
}

std::u16string WithoutPairedLineFeeds(std::u16string_view merged, std::u16string_view edited)
{
    std::u16string text(edited);
    const std::vector<std::size_t> feeds = PairedLineFeeds(merged, edited);
    // Erasing from the back keeps the positions still to come valid.
    for (auto at = feeds.rbegin(); at != feeds.rend(); ++at)
        text.erase(*at, 1);
    return text;
}

bool OfEarlierLineEnds(const WideString& merged, const WideString& now)
{
    const std::u16string& value = merged.GetUTF16String();
    // Without a CR LF pair in merged, a difference has another cause and the answer is false.
    return merged != now && value.find(u"\r\n") != std::u16string::npos &&
           WithPairedLineEnds(value) == now.GetUTF16String();
}

std::optional<std::u16string> EntryOfEarlierLineEnds(const WideString& header,
                                                     const WideString& record,
                                                     const WideString& name,
                                                     const WideString& merged)
{
    const std::u16string_view entry = RecordEntry(header, record, name);
    if (entry.data() == nullptr)
        return std::nullopt;
    // Each CR of merged stands for a "<br>" of the entry, in order.
    const std::u16string& value = merged.GetUTF16String();
    // One flag per CR, true where an LF follows: "a\r\nb\rc" gives true, false, and turns the
    // entry "a<br>b<br>c" into "a<br>\nb<br>c".
    std::vector<bool> paired;
    for (std::size_t i = value.find(u'\r'); i != std::u16string::npos; i = value.find(u'\r', i + 1))
        paired.push_back(i + 1 < value.size() && value[i + 1] == u'\n');
    std::u16string written;
    std::size_t n = 0, copied = 0;
    for (std::size_t at = entry.find(kBreak); at != std::u16string_view::npos;
         at = entry.find(kBreak, at + kBreak.size()))
    {
        // More breaks in the entry than CRs in merged, or fewer as checked after the loop, means
        // they can't be matched by order.
        if (n == paired.size())
            return std::nullopt;
        const std::size_t after = at + kBreak.size();
        written.append(entry.substr(copied, after - copied));
        copied = after;
        if (paired[n++])
            written += u'\n';
    }
    if (n != paired.size())
        return std::nullopt;
    written.append(entry.substr(copied));
    // Equal counts don't prove that the right breaks were matched, so the new entry is merged
    // again and has to reproduce merged to the unit.
    if (MergedFieldValue(header, WithEntry(record, entry, written), name) != merged)
        return std::nullopt;
    return written;
}

std::optional<WideString> RecordOfEarlierLineEnds(const UIDRef& item, const WideString& header,
                                                  const WideString& record, const PMString& key)
{
    std::map<std::u16string, WideString> tagged;
    TaggedValues(GetTextModelFromFrame(item), key, tagged);
    // Text on the item's path adds fields the frame's story lacks; for a field in both, the
    // story's value stands.
    if (hasTextOnPath(item))
        TaggedValues(GetTextModelFromTOP(item), key, tagged);
    // Each entry written in the earlier form, the last in the record first.
    std::map<std::size_t, std::pair<std::size_t, std::u16string>, std::greater<>> written;
    for (const auto& [field, merged] : tagged)
    {
        const WideString name(field);
        if (!OfEarlierLineEnds(merged, MergedFieldValue(header, record, name)))
            continue;
        if (std::optional<std::u16string> entry =
                EntryOfEarlierLineEnds(header, record, name, merged))
        {
            const std::u16string_view now = RecordEntry(header, record, name);
            written[std::size_t(now.data() - record.GetUTF16String().data())] = {
                now.size(), std::move(*entry)};
        }
    }
    if (written.empty())
        return std::nullopt;
    std::u16string text = record.GetUTF16String();
    // The map runs from the highest offset down, so an entry that grows by its LFs doesn't shift
    // those still to be replaced.
    for (const auto& [at, entry] : written)
        text.replace(at, entry.first, entry.second);
    return WideString(text);
}
