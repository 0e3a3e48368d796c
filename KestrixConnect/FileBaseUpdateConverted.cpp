#include "FileBaseUpdateEdits.h"

#include "DorvelTableText.h"
#include "FileBaseSearch.h"
#include "FileBaseUpdateKept.h"
#include "FileBaseUpdateReadBack.h"
#include "FileBaseUpdateScanners.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace FileUpdate
{
namespace
{
// The table's lines (from 1) that an update changes, each with the number of its record as
// the file's scanners count records (blank lines, which the table does not number, included).
using RecordsOfLines = std::map<std::size_t, std::size_t>;

// Whether an XML text's declaration names UTF-8 or no encoding, so that its 8-bit text is UTF-8.
bool DeclaresUTF8(const Units& u)
{
    const std::size_t first = std::min<std::size_t>(u.Size(), 4096);
    const std::size_t end = u.Find(u"?>", 0, first);
    const std::size_t at = u.Find(u"encoding", 0, end == std::u16string_view::npos ? first : end);
    if (at == std::u16string_view::npos)
        return true;
    std::u16string name;
    std::size_t i = at + 8;
    while (i < first && (u[i] == u' ' || u[i] == u'=' || u[i] == u'"' || u[i] == u'\''))
        ++i;
    for (; i < first && u[i] != u'"' && u[i] != u'\'' && u[i] != u' '; ++i)
        name += u[i] >= u'A' && u[i] <= u'Z' ? char16_t(u[i] + (u'a' - u'A')) : u[i];
    return name == u"utf-8" || name == u"utf8";
}
} // namespace

KXCOWriteResult UpdateConvertedFields(std::string& bytes, const Units& units, bool xml,
                                      char16_t delimiter, std::vector<FileEdit>& edits,
                                      const PMString& keyField, const PMString& path,
                                      std::string& updated)
{
    DorvelTable::TableText table;
    if (!table.Decode(bytes))
    {
        return {kKXCOWriteRefused, Refusal(path, ("it " + table.Reason().GetUTF8String()).c_str())};
    }
    const std::u16string_view headerLine = table.Header();
    const int k = RealFieldIndex(headerLine, u'\t', keyField.GetUTF16String());
    if (k < 0)
        return NoField(k, keyField, PMString());
    // The records of each key, by the table's line and their number as the scanners count them
    // (blank lines, which the table does not number, included); a key of spaces names no record.
    std::map<std::u16string, RecordsOfLines> linesOfKey;
    for (const FileEdit& edit : edits)
        if (!DorvelTable::IsNoKey(edit.edit.key.GetUTF16String()))
            linesOfKey.emplace(edit.edit.key.GetUTF16String(), RecordsOfLines());
    std::map<std::size_t, std::size_t> recordOfLine;
    {
        const std::u16string_view text = table.Text();
        std::size_t counted = 0, record = 0;
        for (std::size_t i = 1; i < table.LineCount() && !linesOfKey.empty(); ++i)
        {
            const std::u16string_view line = table.Line(i);
            const auto found = linesOfKey.find(std::u16string(DorvelTable::TableField(line, k)));
            if (found == linesOfKey.end())
                continue;
            const std::size_t start = std::size_t(line.data() - text.data());
            record += std::size_t(std::count(text.begin() + std::ptrdiff_t(counted),
                                             text.begin() + std::ptrdiff_t(start), u'\r'));
            counted = start;
            found->second.emplace(i, record);
            recordOfLine.emplace(i, record);
        }
    }
    std::optional<XMLRowScanner> xmlScanner;
    if (xml)
    {
        xmlScanner.emplace(units);
        // A record in a comment or CDATA section reads as one, but is no data: it stays as it is.
        for (auto& [key, lines] : linesOfKey)
            std::erase_if(lines,
                          [&](const auto& entry) { return xmlScanner->Commented(entry.second); });
    }
    const std::vector<bool> choices = EightBitChoices(units, xml && DeclaresUTF8(units));
    // Well-formed XML must stay so; the old text is parsed only where that is in question.
    std::optional<bool> oldParses;
    const std::function<bool()> wellFormedXML =
        xml ? std::function<bool()>(
                  [&] { return oldParses ? *oldParses : *(oldParses = ParsesAsXML(bytes)); })
            : std::function<bool()>();
    // The value each changed field takes, by the table's line (the batch's later edits of a field
    // judged against its earlier ones), and the changes: a field of the records of one key.
    std::map<std::size_t, std::map<int, std::u16string>> values;
    std::vector<FieldChange> changes;
    std::map<std::pair<std::u16string, int>, std::size_t> changeOf;
    for (FileEdit& edit : edits)
    {
        const int f = RealFieldIndex(headerLine, u'\t', edit.edit.field.GetUTF16String());
        const auto found = linesOfKey.find(edit.edit.key.GetUTF16String());
        if (f < 0)
        {
            edit.Tell(NoField(k, keyField, edit.edit.field));
            continue;
        }
        if (found == linesOfKey.end() || found->second.empty())
        {
            edit.Tell(NoRecord(edit.edit.key));
            continue;
        }
        // The first real record of the key is the one the reader answers.
        const std::size_t first = found->second.begin()->first;
        const auto set = values[first].find(f);
        bool pending =
            edit.Judge(set != values[first].end() ? std::u16string_view(set->second)
                                                  : DorvelTable::TableField(table.Line(first), f));
        if (values[first].empty())
            values.erase(first);
        if (pending)
            if (const auto refused = CannotHold(path, edit.value, units, choices, wellFormedXML))
            {
                edit.Tell(*refused);
                pending = false;
            }
        if (!pending)
            continue;
        for (const auto& [line, record] : found->second)
            values[line][f] = edit.value;
        const auto [change, added] = changeOf.emplace(std::pair(found->first, f), changes.size());
        if (added)
            changes.push_back({f, {}, {}});
        FieldChange& made = changes[change->second];
        made.edits.push_back(&edit);
        made.lines.clear();
        for (const auto& [line, record] : found->second)
            made.lines.push_back(line);
    }
    if (changes.empty())
        return {};
    if (IsReadOnly(path))
        return {kKXCOWriteRefused, Refusal(path, "the file is read-only")};

    // Where each changed record and field is in the file's own text, found once, in file order.
    const std::vector<std::u16string_view> names = [&]
    {
        std::vector<std::u16string_view> fields;
        DorvelTable::SplitTableFields(headerLine, fields);
        return fields;
    }();
    std::map<std::size_t, std::pair<std::vector<FieldSpan>, std::size_t>> recordSpans;
    std::map<std::pair<std::size_t, int>, XMLFieldPlace> xmlPlaces;
    {
        const DelimitedScanner scanner(units, delimiter);
        for (const auto& [line, fields] : values)
        {
            const std::size_t record = recordOfLine.at(line);
            if (!xml)
            {
                auto& [spans, recordEnd] = recordSpans[line];
                if (!scanner.Find(record, spans, recordEnd))
                    return {kKXCOWriteRefused,
                            Refusal(path, "a record could not be found in its text")};
                continue;
            }
            for (const auto& [f, value] : fields)
            {
                XMLFieldPlace place{0, 0, false};
                if (std::size_t(f) > names.size() ||
                    xmlScanner->Find(record, names[std::size_t(f) - 1], place) !=
                        XMLRowScanner::Found::Field)
                    return {kKXCOWriteRefused,
                            Refusal(path, "a record could not be found in its XML")};
                xmlPlaces.emplace(std::pair(line, f), place);
            }
        }
    }
    xmlScanner.reset();

    // The update of the changes taken: the new bytes in updated, and why they cannot be written
    // (nullptr when they can): they must read back as the old table with only the new values,
    // and well-formed XML must stay well-formed (the old text is parsed only when the new one is
    // not). On the last try the old bytes are let go before its check reads the new ones.
    const auto make = [&](const std::vector<bool>& taken, bool last) -> const char*
    {
        std::map<std::size_t, std::map<int, std::u16string>> lines;
        for (std::size_t c = 0; c < changes.size(); ++c)
            if (taken[c])
                for (const std::size_t line : changes[c].lines)
                    lines[line][changes[c].field] = values.at(line).at(changes[c].field);
        std::vector<Splice> splices;
        for (const auto& [line, fields] : lines)
        {
            if (!xml)
            {
                const auto& [spans, recordEnd] = recordSpans.at(line);
                RecordSplices(units, delimiter, spans, recordEnd, table.Line(line), fields,
                              splices);
                continue;
            }
            for (const auto& [f, value] : fields)
            {
                const XMLFieldPlace& place = xmlPlaces.at({line, f});
                if (!place.present)
                {
                    const std::u16string name(names[std::size_t(f) - 1]);
                    splices.push_back({place.begin, place.end,
                                       u"<" + name + u">" + XMLValue(value) + u"</" + name + u">"});
                    continue;
                }
                // What the edit keeps of the element stays as the file holds it.
                const std::optional<std::vector<Splice>> kept = KeptFieldSplices(
                    units, FieldForm::XMLContent, delimiter, place.begin, place.end,
                    DorvelTable::TableField(table.Line(line), f), value);
                if (kept)
                    splices.insert(splices.end(), kept->begin(), kept->end());
                else
                    splices.push_back({place.begin, place.end, XMLValue(value)});
            }
        }
        std::stable_sort(splices.begin(), splices.end(),
                         [](const Splice& a, const Splice& b) { return a.begin < b.begin; });
        SplicedBytes spliced;
        bool exact = false, breaksXML = false;
        for (std::size_t c = 0; c < choices.size() && !(exact && !breaksXML); ++c)
        {
            if (!spliced.Make(units, splices, choices[c]))
                continue;
            updated = spliced.Whole();
            breaksXML = xml && !ParsesAsXML(updated) && wellFormedXML();
            if (last && c + 1 == choices.size())
                std::string().swap(bytes);
            DorvelTable::TableText check;
            check.Decode(updated);
            exact = ReadsBackAs(check.Text(), table, lines);
        }
        return !exact ? kReadsBackOtherwise : breaksXML ? kBreaksWellFormedXML : nullptr;
    };
    MakeEachAlone(path, changes, make);
    table.Release();
    return {};
}

} // namespace FileUpdate
