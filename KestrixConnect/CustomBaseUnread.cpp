#include "CustomBaseUnread.h"

#include "DorvelTableText.h"
#include "TextExcerpt.h"
#include "WideString.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace
{

struct DataTail
{
    std::u16string header;
    std::u16string firstLine; // the first line after the last record end that is not blank
    std::size_t lines = 0;    // lines that are not blank
    // A LF ends a line of the tail: the data holds a CR, so a LF alone is part of a value (else
    // the tail is a last line without a line end).
    bool lineFeeds = false;
};

// By script path; only scripts whose latest run left a tail (a handful of scripts at most).
std::map<std::string, DataTail>& Tails()
{
    static std::map<std::string, DataTail> tails;
    return tails;
}

std::string Utf8(std::u16string_view text)
{
    return PMString(WideString(std::u16string(text))).GetUTF8String();
}

} // namespace

void NoteScriptDataTail(const PMString& scriptPath, const std::u16string& header,
                        const std::u16string& records)
{
    const std::string path = scriptPath.GetUTF8String();
    const std::size_t lastEnd = records.rfind(u'\r');
    const std::u16string_view tail = lastEnd == std::u16string::npos
                                         ? std::u16string_view(records)
                                         : std::u16string_view(records).substr(lastEnd + 1);
    DataTail found;
    // The tail's lines as the script wrote them: a LF left in it ends one.
    for (std::size_t start = 0; start <= tail.size();)
    {
        const std::size_t end = std::min(tail.find(u'\n', start), tail.size());
        const std::u16string_view line = tail.substr(start, end - start);
        if (!DorvelTable::IsBlankLine(line) && found.lines++ == 0)
            found.firstLine = line;
        start = end + 1;
    }
    if (found.lines == 0)
    {
        Tails().erase(path);
        return;
    }
    found.header = header;
    found.lineFeeds = tail.find(u'\n') != std::u16string_view::npos;
    Tails()[path] = std::move(found);
}

PMString ScriptDataTailSentence(const PMString& scriptPath, const PMString& keyField)
{
    const auto found = Tails().find(scriptPath.GetUTF8String());
    if (found == Tails().end())
        return PMString();
    const DataTail& tail = found->second;
    const int column = DorvelTable::KeyColumn(tail.header, keyField.GetUTF16String());
    const std::u16string_view key = DorvelTable::TableField(tail.firstLine, std::max(column, 1));
    const bool one = tail.lines == 1;
    const std::string first = one ? "with " : "the first with ";
    const std::string keyText = DorvelTable::IsNoKey(key)
                                    ? (one ? "without a key" : "the first without a key")
                                    : first + "the key \"" + kx::Excerpt(Utf8(key)) + "\"";
    return PMString(std::to_string(tail.lines) + (one ? " line" : " lines") +
                    " of the data script \"" + scriptPath.GetUTF8String() + "\" " +
                    (one ? "comes" : "come") + " after the last record end of its data and " +
                    (one ? "is no record" : "are no records") + ", " + keyText + ": " +
                    (tail.lineFeeds ? "the data holds a CR, so a record ends at a CR (or CR LF) "
                                      "and a LF alone is part of a value."
                                    : "a record ends at a line end, which its last line lacks."));
}
