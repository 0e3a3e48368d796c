/*
 * Checks an update by decoding it: the new bytes must read as the old table with only the changed
 * fields different. One path compares the whole decoded text piece by piece. The other, for TAB
 * tables, puts together the new bytes of each changed line alone and decodes just those. Nothing
 * here writes; a mismatch comes back as false.
 */
#include "FileBaseUpdateReadBack.h"

#include "XMLDocumentRead.h"

namespace FileUpdate
{

std::u16string ExpectedLine(std::u16string_view line, const std::map<int, std::u16string>& values)
{
    std::vector<std::u16string_view> fields;
    DorvelTable::SplitTableFields(line, fields);
    // The map is ordered, so its last key is the highest field: a line of two values given one for
    // field 4 grows to four, the third empty. Keys must start at 1, as each is used less one as an
    // index.
    if (!values.empty() && fields.size() < std::size_t(values.rbegin()->first))
        fields.resize(std::size_t(values.rbegin()->first));
    for (const auto& [field, value] : values)
        fields[std::size_t(field) - 1] = value;
    std::u16string expected;
    for (std::size_t k = 0; k < fields.size(); ++k)
    {
        if (k > 0)
            expected += u'\t';
        expected += fields[k];
    }
    return expected;
}

bool ReadsBackAs(std::u16string_view text, const DorvelTable::TableText& table,
                 const std::map<std::size_t, std::map<int, std::u16string>>& lines)
{
    const std::u16string_view old = table.Text();
    std::size_t copied = 0, at = 0;
    const auto follows = [&](std::u16string_view piece)
    {
        if (text.substr(at, piece.size()) != piece)
            return false;
        at += piece.size();
        return true;
    };
    for (const auto& [number, values] : lines)
    {
        const std::u16string_view line = table.Line(number);
        // The line is a view into the old text, so the pointer difference is its offset there.
        const std::size_t begin = std::size_t(line.data() - old.data());
        if (!follows(old.substr(copied, begin - copied)) || !follows(ExpectedLine(line, values)))
            return false;
        copied = begin + line.size();
    }
    return follows(old.substr(copied)) && at == text.size();
}

bool ChangedLinesReadBack(const Units& u, const std::vector<ChangedLine>& changed,
                          const std::vector<Splice>& splices, const SplicedBytes& spliced,
                          const DorvelTable::TableDecoder& oldDecoder)
{
    const std::string first = spliced.First(4096);
    const DorvelTable::TableDecoder decoder(first, spliced.size);
    if (decoder.GetCoding() != oldDecoder.GetCoding() ||
        decoder.MarkLength() != oldDecoder.MarkLength())
        return false;
    for (const ChangedLine& line : changed)
    {
        std::string window;
        std::size_t from = u.ByteOffset(line.begin);
        for (std::size_t s = line.firstSplice; s < line.lastSplice; ++s)
        {
            window.append(u.bytes.substr(from, u.ByteOffset(splices[s].begin) - from));
            window += spliced.encoded[s];
            from = u.ByteOffset(splices[s].end);
        }
        window.append(u.bytes.substr(from, u.ByteOffset(line.next) - from));
        // Built from the whole new file's first bytes and size, not the window's, so the line is
        // decoded with the coding checked above.
        DorvelTable::TableDecoder lineDecoder(first, spliced.size);
        DorvelTable::UnitBuffer read;
        std::vector<uint32_t> starts;
        lineDecoder.Feed(reinterpret_cast<const uint8_t*>(window.data()), window.size(), true, read,
                         starts);
        // A line end of the file reads as one CR; a last line without a line end has none to
        // expect.
        if (std::u16string_view(read.Data(), read.Size()) !=
            (line.next > line.end ? line.expected + u'\r' : line.expected))
            return false;
    }
    return true;
}

bool ParsesAsXML(const std::string& bytes)
{
    std::string error;
    return kx::xml::IsWellFormed(bytes, error);
}

} // namespace FileUpdate
