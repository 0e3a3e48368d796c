/*
 * Turns what is wrong with a file into text for a message. One function maps the outcome of
 * CheckTableFile to a whole sentence, the other reads the first bytes of the file itself and
 * returns a clause that follows a quoted path. An empty string means no objection in both. The
 * second also returns it for a file it could not open, so the question whether the file opens has
 * to be settled first.
 */
#include "DorvelFileCheck.h"

#include "DorvelFileBytes.h"
#include "DorvelTableText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace DorvelTable
{

std::string WhyFileCannotBeOpened(std::string_view subject, const PMString& path,
                                  std::string_view whose)
{
    int error = 0;
    // With the largest possible limit, no size is a reason to refuse here.
    const TableFileCheck check = CheckTableFile(path, error, std::numeric_limits<uint64_t>::max());
    const std::string named =
        std::string(subject) + " \"" + path.GetUTF8String() + "\"" + std::string(whose);
    switch (check)
    {
    // These outcomes concern the content or length of a file that did open, so they give no
    // sentence.
    case TableFileCheck::Readable:
    case TableFileCheck::TooShort:
    case TableFileCheck::TooLarge:
        return std::string();
    case TableFileCheck::Missing:
        return named + " does not exist.";
    case TableFileCheck::NotReadable:
        if (error == EACCES || error == EPERM)
            return named + " cannot be read: permission denied.";
        return named + " cannot be read: " + std::strerror(error) + ".";
    case TableFileCheck::Folder:
    case TableFileCheck::FIFO:
    case TableFileCheck::NotRegular:
        break;
    }
    return named + TableFileRefusal(check) + ".";
}

std::string WhyNoTextTable(const PMString& path)
{
    // The signatures of the files a file base is mistaken for most (their first bytes).
    static constexpr std::pair<std::string_view, std::string_view> kSignatures[] = {
        {"%PDF-", "a PDF document"},
        {"PK\x03\x04", "a ZIP archive (as an .xlsx or .ods spreadsheet is)"},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "an Office document (such as an .xls spreadsheet)"},
    };
    constexpr std::size_t kLooked = 4096;
    std::ifstream in(path.GetUTF8String(), std::ios::binary);
    std::string first(kLooked, '\0');
    in.read(first.data(), std::streamsize(kLooked));
    // Cut to the bytes really read: the NUL filler of a short file would otherwise count as
    // control bytes below. An unopened or empty file leaves nothing, which matches no test.
    first.resize(static_cast<std::size_t>(in.gcount()));
    std::string_view kind;
    for (const auto& [signature, name] : kSignatures)
        if (first.starts_with(signature))
            kind = name;
    // A byte-order mark, or NUL bytes that show UTF-16, make text as the reader decodes it.
    std::error_code failed;
    // GuessUTF16 needs the size of the whole file, since an odd size rules UTF-16 out; the bytes
    // read stand in when the size is unknown.
    const auto size = std::filesystem::file_size(path.GetUTF8String(), failed);
    const bool marked = first.starts_with("\xEF\xBB\xBF") || first.starts_with("\xFF\xFE") ||
                        first.starts_with("\xFE\xFF");
    // Text may hold a stray control byte (a NUL in a value); binary data holds them throughout.
    const auto controls = std::count_if(first.begin(), first.end(),
                                        [](char c)
                                        {
                                            const auto byte = static_cast<unsigned char>(c);
                                            return byte < 0x20 && byte != '\t' && byte != '\n' &&
                                                   byte != '\r' && byte != '\v' && byte != '\f';
                                        });
    // A full block of 4096 bytes needs at least 129 control bytes (129 * 32 = 4128), NULs
    // included, to count as binary; with 128 it still passes as text.
    if (kind.empty() && !marked && first.find('\0') != std::string::npos &&
        std::size_t(controls) * 32 > first.size() &&
        DorvelFileBytes::GuessUTF16(first, failed ? first.size() : std::size_t(size)) == nullptr)
        kind = "binary bytes, no text";
    if (kind.empty())
        return std::string();
    return " is not a text file base: it is " + std::string(kind) +
           ". A file base is a table saved as text (TAB-, comma- or semicolon-separated, or XML).";
}

} // namespace DorvelTable
