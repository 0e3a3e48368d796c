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
    bool anyPending = false;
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
            if (!edit.Judge(set != first.values.end() ? std::u16string_view(set->second)
                                                      : DorvelTable::TableField(first.text, f)))
                continue;
            if (const auto refused = CannotHold(path, edit.value, units, Choices()))
            {
                edit.Tell(*refused);
                continue;
            }
            anyPending = true;
            for (const std::size_t line : found->second)
                lines[line].values[f] = edit.value;
        }
    }
    if (!anyPending)
        return {};
    if (IsReadOnly(path))
        return {kKXCOWriteRefused, Refusal(path, "the file is read-only")};

    const DelimitedScanner scanner(units, u'\t');
    std::vector<FieldSpan> spans;
    std::vector<ChangedLine> changed;
    for (const KeyLine& line : lines)
    {
        if (line.values.empty())
            continue;
        std::size_t recordEnd = 0;
        if (!scanner.Find(line.record, spans, recordEnd))
            return {kKXCOWriteRefused, Refusal(path, "a record could not be found in its text")};
        ChangedLine& cl = changed.emplace_back();
        cl.record = line.record;
        cl.begin = spans.front().begin;
        cl.end = recordEnd;
        cl.next = recordEnd + (recordEnd < units.Size() ? units.LineEnd(recordEnd) : 0);
        cl.expected = ExpectedLine(line.text, line.values);
        cl.firstSplice = splices.size();
        RecordSplices(units, u'\t', spans, recordEnd, line.text, line.values, splices);
        cl.lastSplice = splices.size();
    }
    for (const bool utf8 : Choices())
        if (spliced.Make(units, splices, utf8) &&
            ChangedLinesReadBack(units, changed, splices, spliced, decoder))
            return {};
    return {kKXCOValueRefused, Refusal(path, kWouldNotReadBack)};
}

} // namespace FileUpdate
