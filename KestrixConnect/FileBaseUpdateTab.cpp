#include "FileBaseUpdateEdits.h"

#include "DorvelTableText.h"
#include "FileBaseSearch.h"
#include "FileBaseUpdateKept.h"
#include "FileBaseUpdateReadBack.h"
#include "FileBaseUpdateScanners.h"

#include <map>
#include <optional>

namespace FileUpdate
{

KXCOWriteResult UpdateTabFields(const Units& units, const DorvelTable::TableDecoder& decoder,
                                std::vector<FileEdit>& edits, const PMString& keyField,
                                const PMString& path, std::vector<Splice>& splices,
                                SplicedBytes& spliced)
{
    // Seeded with the wanted keys before the pass, so only lines that some edit needs are copied.
    // An edit without a key gets no entry and later ends as an edit without a record.
    std::map<std::u16string, std::vector<std::size_t>> linesOfKey;
    for (const FileEdit& edit : edits)
        if (!DorvelTable::IsNoKey(edit.edit.key.GetUTF16String()))
            linesOfKey.emplace(edit.edit.key.GetUTF16String(), std::vector<std::size_t>());
    int k = -1;
    std::vector<int> fields(edits.size(), -1);
    struct KeyLine
    {
        std::size_t record;
        std::u16string text;
        std::map<int, std::u16string> values; // the fields the edits set
    };
    std::vector<KeyLine> lines;
    ForEachDecodedLine(
        units.bytes,
        [&](std::size_t number, std::u16string_view line)
        {
            if (number == 0)
            {
                k = RealFieldIndex(line, u'\t', keyField.GetUTF16String());
                for (std::size_t i = 0; i < edits.size(); ++i)
                    fields[i] = RealFieldIndex(line, u'\t', edits[i].edit.field.GetUTF16String());
                return k >= 0 && !linesOfKey.empty();
            }
            const auto found = linesOfKey.find(std::u16string(DorvelTable::TableField(line, k)));
            if (found != linesOfKey.end())
            {
                // The index is taken before the push, so it is that of the line added next.
                // Several lines may share a key and are kept in file order.
                found->second.push_back(lines.size());
                lines.push_back({number, std::u16string(line), {}});
            }
            return true;
        });
    if (k < 0)
        return NoField(k, keyField, PMString());
    std::optional<std::vector<bool>> choices;
    const auto Choices = [&]() -> const std::vector<bool>&
    {
        if (!choices)
            choices = EightBitChoices(units);
        return *choices;
    };
    // The changes: a field of the lines of one key (the batch's later edits of a field judged
    // against its earlier ones, in lines[].values).
    std::vector<FieldChange> changes;
    std::map<std::pair<std::u16string, int>, std::size_t> changeOf;
    for (std::size_t i = 0; i < edits.size(); ++i)
    {
        FileEdit& edit = edits[i];
        const int f = fields[i];
        const auto found = linesOfKey.find(edit.edit.key.GetUTF16String());
        if (f < 0)
            edit.Tell(NoField(k, keyField, edit.edit.field));
        else if (found == linesOfKey.end() || found->second.empty())
            edit.Tell(NoRecord(edit.edit.key));
        else
        {
            // The first record of the key is the one the reader answers.
            const KeyLine& first = lines[found->second.front()];
            const auto set = first.values.find(f);
            // With "A" in the file, a first edit to "B" is judged against "A" and a second edit of
            // the same field against "B".
            if (!edit.Judge(set != first.values.end() ? std::u16string_view(set->second)
                                                      : DorvelTable::TableField(first.text, f)))
                continue;
            if (const auto refused = CannotHold(path, edit.value, units, Choices()))
            {
                edit.Tell(*refused);
                continue;
            }
            // The value goes to every line of the key, though only the first was judged.
            for (const std::size_t line : found->second)
                lines[line].values[f] = edit.value;
            // The size of changes is the index a new change will get; for a key and field already
            // there, emplace keeps the old index and the edit joins that change.
            const auto [change, added] =
                changeOf.emplace(std::pair(found->first, f), changes.size());
            if (added)
                changes.push_back({f, {}, found->second});
            // Changes point into edits, so that vector must not grow or shrink until they have
            // been made.
            changes[change->second].edits.push_back(&edit);
        }
    }
    if (changes.empty())
        return {};
    // Asked only once something is left to write, so a batch without changes is not refused for a
    // read-only file.
    if (IsReadOnly(path))
        return {kKXCOWriteRefused, Refusal(path, "the file is read-only")};

    // Where each changed line's fields are in the file, found once, in file order.
    std::vector<std::pair<std::vector<FieldSpan>, std::size_t>> spansOf(lines.size());
    {
        const DelimitedScanner scanner(units, u'\t');
        for (std::size_t l = 0; l < lines.size(); ++l)
            if (!lines[l].values.empty() &&
                !scanner.Find(lines[l].record, spansOf[l].first, spansOf[l].second))
                return {kKXCOWriteRefused,
                        Refusal(path, "a record could not be found in its text")};
    }
    // The update of the changes taken, in splices and spliced; why it cannot be written (nullptr
    // when it can): each changed line must read back as meant.
    const auto make = [&](const std::vector<bool>& taken, bool) -> const char*
    {
        // Rebuilt on each call, since the set of changes taken may differ; a line with none of
        // them gets no splice.
        std::vector<std::map<int, std::u16string>> valuesOf(lines.size());
        for (std::size_t c = 0; c < changes.size(); ++c)
            if (taken[c])
                for (const std::size_t line : changes[c].lines)
                    valuesOf[line][changes[c].field] = lines[line].values.at(changes[c].field);
        splices.clear();
        std::vector<ChangedLine> changed;
        for (std::size_t l = 0; l < lines.size(); ++l)
        {
            if (valuesOf[l].empty())
                continue;
            const auto& [spans, recordEnd] = spansOf[l];
            ChangedLine& cl = changed.emplace_back();
            cl.record = lines[l].record;
            cl.begin = spans.front().begin;
            cl.end = recordEnd;
            // LineEnd reads the unit at its index, hence the size test: a record ending at 40
            // before CR LF gives 42, one ending at the file's end gives that end.
            cl.next = recordEnd + (recordEnd < units.Size() ? units.LineEnd(recordEnd) : 0);
            cl.expected = ExpectedLine(lines[l].text, valuesOf[l]);
            cl.firstSplice = splices.size();
            RecordSplices(units, u'\t', spans, recordEnd, lines[l].text, valuesOf[l], splices);
            cl.lastSplice = splices.size();
        }
        // The first choice that both encodes and reads back wins, and spliced is left holding its
        // bytes.
        for (const bool utf8 : Choices())
            if (spliced.Make(units, splices, utf8) &&
                ChangedLinesReadBack(units, changed, splices, spliced, decoder))
                return nullptr;
        return kReadsBackOtherwise;
    };
    MakeEachAlone(path, changes, make);
    return {};
}

} // namespace FileUpdate
