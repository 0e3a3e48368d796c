// The file base reader: bounded block reads, a one-pass decoder, the in-place delimited
// conversion and the line index (see DorvelTableText.h).
#include "DorvelTableText.h"

#include "DorvelFileBytes.h"
#include "DorvelTableDecoder.h"
#include "DorvelTableScan.h"
#include "DorvelTextCore.h"
#include "DorvelXMLEntities.h"
#include "XMLRule.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DorvelTable
{

namespace
{
constexpr std::size_t kBlockBytes = std::size_t(1) << 20;

// The start of every line but the blank ones after the first: after each CR that some text
// follows.
void IndexLines(std::u16string_view text, std::vector<uint32_t>& starts)
{
    starts.clear();
    if (text.empty())
        return;
    starts.push_back(0);
    const std::size_t n = text.size();
    for (std::size_t cr = FindUnit(text.data(), 0, n, u'\r'); cr + 1 < n;
         cr = FindUnit(text.data(), cr + 1, n, u'\r'))
        AddLineStart(starts, uint32_t(cr + 1));
}

// An XML row table's result text may take at most this many times the units of its text, and
// this many units more: beyond, its records hold elements that are not closed (values that
// run on over the rest of a record) or lack most of the first record's fields.
constexpr std::size_t kXMLTableGrowth = 2;
constexpr std::size_t kXMLTableSlackUnits = std::size_t(1) << 20;
constexpr const char* kTooLargeAsXMLTable =
    "is an XML table whose records would take more than twice its own size: their elements are "
    "not closed, or they lack most fields of the first record";

// A record value's character that would end its field or record, as a value marker.
std::u16string_view ValueMarker(char16_t c)
{
    return c == u'\r' ? u"<br>" : c == u'\n' ? u"<sr>" : c == u'\t' ? u"<tb>" : u"";
}

PMString SystemReason(const PMString& path, int error)
{
    PMString reason(path);
    reason.Append(" could not be read: ");
    reason.Append(std::strerror(error));
    return reason;
}
} // namespace

// Builds the text of a TableText: growable buffer, delimited conversion, XML rows, index.
struct TableBuilder
{
    TableText& table;

    void Assign(std::u16string_view text)
    {
        table._text.SetSize(0);
        std::memcpy(table._text.Reserve(text.size()), text.data(), text.size() * sizeof(char16_t));
        table._text.SetSize(text.size());
    }

    // Delimited text to result text in the buffer itself: the result is never longer than
    // what has been read, except for value markers, so the rest of the source moves aside
    // only if a marker would overtake the reading position.
    void ConvertDelimited(char16_t delimiter)
    {
        constexpr char16_t qualifier = u'"';
        std::u16string spill;
        UnitBuffer& buffer = table._text;
        const char16_t* source = buffer.Data();
        std::size_t size = buffer.Size(), pos = 0, written = 0;
        bool spilled = false;
        // Where the next n units go: the rest of the source moves aside first if they would
        // overtake the reading position.
        auto room = [&](std::size_t n)
        {
            if (!spilled && written + n > pos)
            {
                spill.assign(source + pos, size - pos);
                source = spill.data();
                size = spill.size();
                pos = 0;
                spilled = true;
            }
            if (spilled)
            {
                buffer.SetSize(written);
                buffer.Reserve(n);
            }
            char16_t* to = buffer.Data() + written;
            written += n;
            return to;
        };
        // Short texts (markers, single units), copied forwards.
        auto put = [&](std::u16string_view units)
        {
            char16_t* to = room(units.size());
            for (std::size_t k = 0; k < units.size(); ++k)
                to[k] = units[k];
        };
        std::vector<uint32_t>& starts = table._lineStarts;
        starts.assign(1, 0);
        auto endRecord = [&]
        {
            put(u"\r");
            AddLineStart(starts, uint32_t(written));
        };
        auto putValueChar = [&](char16_t c)
        {
            const std::u16string_view marker = ValueMarker(c);
            put(marker.empty() ? std::u16string_view(&c, 1) : marker);
        };
        // Copies the run of plain units up to the next of the four, which it returns. (A run
        // never moves the source aside: it takes no more room than it has read.)
        auto copyRun = [&](char16_t a, char16_t b, char16_t c, char16_t d)
        {
            const std::size_t stop = FindAnyOf(source, pos, size, a, b, c, d);
            const char16_t* from = source + pos;
            const std::size_t n = stop - pos;
            pos = stop;
            std::memmove(room(n), from, n * sizeof(char16_t));
            return stop;
        };
        while (pos < size)
        {
            if (source[pos] == qualifier)
            {
                if (pos + 1 == size)
                    break; // a qualifier that ends the text opens nothing
                ++pos;
                for (bool ended = false; pos < size && !ended;)
                {
                    if (copyRun(qualifier, u'\r', u'\n', u'\t') == size)
                        break;
                    const char16_t c = source[pos];
                    if (c != qualifier)
                    {
                        ++pos;
                        putValueChar(c);
                        continue;
                    }
                    if (pos + 1 == size)
                    {
                        pos = size;
                        ended = true;
                    }
                    else if (source[pos + 1] == delimiter || source[pos + 1] == u'\r')
                    {
                        const bool recordEnds = source[pos + 1] == u'\r';
                        pos += 2;
                        if (recordEnds)
                            endRecord();
                        else
                            put(u"\t");
                        ended = true;
                    }
                    else if (source[pos + 1] == qualifier)
                    {
                        pos += 2; // a doubled qualifier stands for one
                        put(u"\"");
                    }
                    else
                    {
                        ++pos;
                        put(u"\"");
                    }
                }
                continue;
            }
            // Unquoted field: up to the next delimiter or line end.
            while (copyRun(delimiter, u'\r', u'\n', u'\t') < size)
            {
                const char16_t c = source[pos++];
                if (c == delimiter)
                {
                    put(u"\t");
                    break;
                }
                if (c == u'\r')
                {
                    endRecord();
                    break;
                }
                putValueChar(c);
            }
        }
        buffer.SetSize(written);
    }

    // An XML row table to result text with its markers and entities decoded; false when the
    // result would be too large (the table is then empty).
    bool ConvertXML()
    {
        std::u16string text;
        {
            const std::u16string source = table._text.Take();
            // A record with no field is a blank line: no record, and no memory for its TABs.
            if (!DorvelCore::ParseXMLUnits<char16_t>(
                    source, text, kXMLTableGrowth * source.size() + kXMLTableSlackUnits, true))
                return false;
        }
        DorvelCore::CorrectMarkersInXMLUnits(text);
        // The entities and character references in one pass over the text, not one copy of it
        // per entity ("&#13;" a line end, as other XML writers write a CR).
        if (text.find(u'&') != std::u16string::npos)
            text = DorvelXMLEntities::DecodeTableText<char16_t>(text);
        table._text.Adopt(std::move(text));
        return true;
    }

    // After decoding: the line starts hold 0 and the position after each CR; a conversion
    // makes them again.
    // False when the table is refused (it is then empty): an XML row table against the XML rule
    // (it declares entities, an element has too many attributes), or one whose result would be
    // too large. The reason is then a sentence without
    // its subject ("declares the entity ..."), for the caller to name the file.
    bool Finish()
    {
        const std::u16string_view text = table.Text();
        const std::u16string_view firstLine = text.substr(0, text.find(u'\r'));
        if (firstLine.size() > 4 && firstLine.find(u"<?xml") != std::u16string_view::npos)
        {
            // Entities that a file declares are never expanded: such a table is not read.
            if (const std::string problem = kx::xml::RuleProblem(text); !problem.empty())
            {
                table.Release();
                table._reason = PMString(problem);
                return false;
            }
            if (!ConvertXML())
            {
                table.Release();
                table._reason = PMString(kTooLargeAsXMLTable);
                return false;
            }
            IndexLines(table.Text(), table._lineStarts);
        }
        else if (const char16_t delimiter = TableDelimiter(firstLine); delimiter != u'\t')
            ConvertDelimited(delimiter);
        std::vector<uint32_t>& starts = table._lineStarts;
        if (table.Text().empty())
            starts.clear();
        else if (starts.back() == table.Text().size())
            starts.pop_back(); // a CR that ends the text starts no line
        return true;
    }
};

char16_t TableDelimiter(std::u16string_view firstLine, char16_t whenNoneWins)
{
    int tabs = 0, commas = 0, semicolons = 0;
    for (char16_t c : firstLine)
    {
        tabs += c == u'\t';
        commas += c == u',';
        semicolons += c == u';';
    }
    if (commas > tabs && commas > semicolons)
        return u',';
    if (semicolons > tabs && semicolons > commas)
        return u';';
    if (tabs > commas && tabs > semicolons)
        return u'\t';
    return whenNoneWins;
}

std::u16string_view TableField(std::u16string_view line, int n)
{
    if (n < 1)
        return {};
    const std::size_t size = line.size();
    std::size_t start = 0;
    for (int i = 1; i < n; ++i)
    {
        const std::size_t tab = FindUnit(line.data(), start, size, u'\t');
        if (tab == size)
            return {};
        start = tab + 1;
    }
    return line.substr(start, FindUnit(line.data(), start, size, u'\t') - start);
}

void SplitTableFields(std::u16string_view line, std::vector<std::u16string_view>& fields)
{
    fields.clear();
    ForEachUnit(line.data(), line.size(), u'\t', [&](std::size_t start, std::size_t end)
                { fields.push_back(line.substr(start, end - start)); });
}

int KeyColumn(std::u16string_view headerLine, std::u16string_view keyField)
{
    if (keyField.empty())
        return 0;
    return std::max(0, int(DorvelCore::ItemPosition(headerLine, u'\t', keyField)));
}

bool IsNoKey(std::u16string_view key)
{
    return key.size() > kMaxKeyUnits ||
           key.find_first_not_of(std::u16string_view(u" \0", 2)) == std::u16string_view::npos;
}

bool IsBlankLine(std::u16string_view line)
{
    return line.find_first_not_of(u" \t") == std::u16string_view::npos;
}

bool HasNoKey(std::u16string_view line, int keyColumn)
{
    if (keyColumn < 1)
        return IsBlankLine(line);
    return IsNoKey(TableField(line, keyColumn));
}

KeylessLines FindKeylessLines(const TableText& table, std::u16string_view keyField,
                              std::size_t listed)
{
    KeylessLines keyless;
    const std::u16string_view text = table.Text();
    const int column = KeyColumn(table.Header(), keyField);
    std::size_t number = 0;
    ForEachUnit(text.data(), text.size(), u'\r',
                [&](std::size_t start, std::size_t end)
                {
                    ++number;
                    // The header, and the text after a last CR that ends the text, are no
                    // record lines.
                    const std::u16string_view line = text.substr(start, end - start);
                    if (number == 1 || start == text.size() || !HasNoKey(line, column))
                        return;
                    LineNumbers& lines =
                        column >= 1 && TableField(line, column).size() > kMaxKeyUnits
                            ? keyless.longKey
                            : keyless.noKey;
                    if (lines.first.size() < listed)
                        lines.first.push_back(number);
                    ++lines.count;
                });
    return keyless;
}

std::u16string_view TableText::Line(std::size_t i) const
{
    // Blank lines after it take no index entry, so the line ends at its own CR.
    const std::size_t start = _lineStarts[i];
    const std::size_t end = FindUnit(_text.Data(), start, _text.Size(), u'\r');
    return std::u16string_view(_text.Data() + start, end - start);
}

WideString TableText::TakeText()
{
    return WideString(TakeUnits());
}

std::u16string TableText::TakeUnits()
{
    std::u16string text = _text.Take();
    Release();
    return text;
}

void TableText::Release()
{
    _text.Release();
    std::vector<uint32_t>().swap(_lineStarts);
}

bool TableText::Decode(std::string_view bytes)
{
    Release();
    _reason.clear();
    TableDecoder decoder(bytes.substr(0, std::min<std::size_t>(bytes.size(), 4096)), bytes.size());
    const std::size_t skip = std::min(decoder.MarkLength(), bytes.size());
    _lineStarts.push_back(0);
    decoder.Feed(reinterpret_cast<const uint8_t*>(bytes.data()) + skip, bytes.size() - skip, true,
                 _text, _lineStarts);
    return TableBuilder{*this}.Finish();
}

namespace
{
// An open table file, checked to be a regular file within the size limit.
struct TableFile
{
    int fd = -1;
    uint64_t size = 0;
    TableFile() = default;
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    ~TableFile()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // What the file is, opened without waiting (a FIFO named as a file base never holds the
    // caller); error is errno for NotReadable.
    TableFileCheck Check(const PMString& path, uint64_t maxBytes, int& error)
    {
        error = 0;
        fd = ::open(path.GetUTF8String().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
        {
            error = errno;
            return error == ENOENT || error == ENOTDIR ? TableFileCheck::Missing
                                                       : TableFileCheck::NotReadable;
        }
        struct stat info
        {
        };
        if (::fstat(fd, &info) != 0)
        {
            error = errno;
            return TableFileCheck::NotReadable;
        }
        if (S_ISDIR(info.st_mode))
            return TableFileCheck::Folder;
        if (!S_ISREG(info.st_mode))
            return S_ISFIFO(info.st_mode) ? TableFileCheck::FIFO : TableFileCheck::NotRegular;
        size = uint64_t(info.st_size);
        if (size > maxBytes)
            return TableFileCheck::TooLarge;
        return size < 3 ? TableFileCheck::TooShort : TableFileCheck::Readable;
    }

    ReadStatus Open(const PMString& path, uint64_t maxBytes, PMString& reason)
    {
        int error = 0;
        const TableFileCheck check = Check(path, maxBytes, error);
        switch (check)
        {
        case TableFileCheck::Readable:
            return ReadStatus::Read;
        case TableFileCheck::Missing:
            return ReadStatus::Missing;
        case TableFileCheck::TooShort:
            return ReadStatus::TooShort;
        case TableFileCheck::NotReadable:
            reason = SystemReason(path, error);
            return ReadStatus::Unreadable;
        case TableFileCheck::Folder:
        case TableFileCheck::FIFO:
        case TableFileCheck::NotRegular:
        case TableFileCheck::TooLarge:
            break;
        }
        reason = path;
        reason.Append(TableFileRefusal(check, maxBytes));
        return ReadStatus::Refused;
    }

    // Up to n bytes; -1 with reason on an error.
    ssize_t ReadSome(char* into, std::size_t n, const PMString& path, PMString& reason)
    {
        for (;;)
        {
            const ssize_t got = ::read(fd, into, n);
            if (got >= 0)
                return got;
            if (errno != EINTR)
            {
                reason = SystemReason(path, errno);
                return -1;
            }
        }
    }
};

PMString ChangedWhileRead(const PMString& path)
{
    PMString reason(path);
    reason.Append(" changed while it was read");
    return reason;
}

PMString OutOfMemory(const PMString& path)
{
    PMString reason(path);
    reason.Append(" is too large for the memory there is");
    return reason;
}
} // namespace

TableFileCheck CheckTableFile(const PMString& path, int& error, uint64_t maxBytes)
{
    TableFile file;
    return file.Check(path, maxBytes, error);
}

std::string TableFileRefusal(TableFileCheck check, uint64_t maxBytes)
{
    switch (check)
    {
    case TableFileCheck::Folder:
        return " is a folder, not a file";
    case TableFileCheck::FIFO:
        return " is a FIFO, not a file";
    case TableFileCheck::NotRegular:
        return " is not a regular file";
    case TableFileCheck::TooLarge:
        return " is larger than the file base limit of " + std::to_string(maxBytes >> 20) + " MB";
    default:
        return std::string();
    }
}

ReadStatus ReadTableBytes(const PMString& path, std::string& bytes, PMString& reason,
                          uint64_t maxBytes)
try
{
    bytes.clear();
    TableFile file;
    const ReadStatus status = file.Open(path, maxBytes, reason);
    if (status != ReadStatus::Read)
        return status;
    ReserveBytes(bytes, std::size_t(file.size));
    bytes.resize(std::size_t(file.size));
    std::size_t total = 0;
    while (total < bytes.size())
    {
        const ssize_t got = file.ReadSome(bytes.data() + total, bytes.size() - total, path, reason);
        if (got < 0)
            return ReadStatus::Unreadable;
        if (got == 0)
            break;
        total += std::size_t(got);
    }
    if (total != bytes.size())
    {
        reason = ChangedWhileRead(path);
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Read;
}
catch (const std::bad_alloc&)
{
    bytes = std::string();
    reason = OutOfMemory(path);
    return ReadStatus::Refused;
}

ReadStatus TableText::Read(const PMString& path, uint64_t maxBytes,
                          const std::function<bool()>& goOn)
try
{
    Release();
    _reason.clear();
    TableFile file;
    if (const ReadStatus status = file.Open(path, maxBytes, _reason); status != ReadStatus::Read)
        return status;
    const uint64_t fileSize = file.size;

    std::unique_ptr<char[]> block(new char[kBlockBytes + TableDecoder::kCarryBytes]);
    std::size_t held = 0; // bytes carried over from the previous block
    uint64_t total = 0;
    std::optional<TableDecoder> decoder;
    for (;;)
    {
        if (goOn && !goOn())
        {
            _reason = ChangedWhileRead(path);
            Release();
            return ReadStatus::Unreadable;
        }
        const ssize_t got = file.ReadSome(block.get() + held, kBlockBytes, path, _reason);
        if (got < 0)
        {
            Release();
            return ReadStatus::Unreadable;
        }
        total += uint64_t(got);
        if (total > fileSize)
            break;
        const bool last = got == 0 || total == fileSize;
        const std::size_t available = held + std::size_t(got);
        const auto* p = reinterpret_cast<const uint8_t*>(block.get());
        std::size_t start = 0;
        if (!decoder)
        {
            // The first block holds the mark and the sample that tell the encoding.
            decoder.emplace(std::string_view(block.get(), std::min<std::size_t>(available, 4096)),
                            fileSize);
            start = std::min(decoder->MarkLength(), available);
            _text.Expect(std::size_t(decoder->GetCoding() == TableDecoder::Coding::UTF16LE ||
                                              decoder->GetCoding() == TableDecoder::Coding::UTF16BE
                                          ? fileSize / 2
                                          : fileSize));
            _lineStarts.push_back(0);
        }
        const std::size_t used =
            decoder->Feed(p + start, available - start, last, _text, _lineStarts);
        held = available - start - used;
        std::memmove(block.get(), block.get() + start + used, held);
        if (last)
            break;
    }
    if (total != fileSize)
    {
        _reason = ChangedWhileRead(path);
        Release();
        return ReadStatus::Unreadable;
    }
    if (!TableBuilder{*this}.Finish())
    {
        _reason = PMString(path.GetUTF8String() + " " + _reason.GetUTF8String());
        return ReadStatus::Refused;
    }
    return ReadStatus::Read;
}
catch (const std::bad_alloc&)
{
    Release();
    _reason = OutOfMemory(path);
    return ReadStatus::Refused;
}

} // namespace DorvelTable
