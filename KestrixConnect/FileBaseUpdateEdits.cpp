/*
 * Judges each edit against the file's current text, words the outcomes, and settles which changes
 * can be written together. An edit's value is escaped on construction, so that Judge can compare
 * it with text as the file holds it. Judge then either leaves the edit pending or settles it
 * through Tell, which writes into the caller's own edit. MakeEachAlone runs afterwards on the
 * pending changes and settles those whose bytes its callback rejects.
 */
#include "FileBaseUpdateEdits.h"

#include "KXCOText.h"
#include "StringUtils.h"

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace FileUpdate
{

PMString Refusal(const PMString& path, const char* why)
{
    PMString text("The file base ");
    text.Append(path);
    text.Append(" was not updated: ");
    text.Append(why);
    return text;
}

KXCOWriteResult NoRecord(const PMString& keyValue)
{
    return {kKXCONoSuchRecord, PMString("The file base has no record ") + keyValue};
}

// A negative keyIndex means the key field itself is missing, so no record can be looked up and the
// outcome is a refusal naming keyField; otherwise only the edit's own field is unknown.
KXCOWriteResult NoField(int keyIndex, const PMString& keyField, const PMString& field)
{
    return {keyIndex < 0 ? kKXCOWriteRefused : kKXCONoSuchField,
            PMString("The file base has no field ") + (keyIndex < 0 ? keyField : field)};
}

bool IsReadOnly(const PMString& path)
{
    struct stat info
    {
    };
    // A failed stat counts as read-only, and being tested first it keeps the unfilled info from
    // being read.
    const std::string file = path.GetUTF8String();
    // A file that nobody may write counts as read-only also for a user who could override it.
    return ::stat(file.c_str(), &info) != 0 || (info.st_mode & 0222) == 0 ||
           ::access(file.c_str(), W_OK) != 0;
}

namespace
{
std::string CodePoint(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
    return text;
}
} // namespace

std::optional<KXCOWriteResult> CannotHold(const PMString& path, std::u16string_view value,
                                          const Units& units, const std::vector<bool>& choices,
                                          const std::function<bool()>& wellFormedXML)
{
    std::string why;
    // wellFormedXML may parse the whole old text, so it is called only once the value is known to
    // contain a character XML cannot hold. An empty function skips this branch, and XML that was
    // already malformed falls through to the encoding test.
    if (const std::optional<char32_t> c =
            wellFormedXML ? FirstNonXMLCharacter(value) : std::nullopt;
        c && wellFormedXML())
        why = "its XML would no longer be well-formed: XML text cannot hold the character " +
              CodePoint(*c) + ".";
    else if (const std::optional<char32_t> c = FirstUnwritable(value, units, choices))
    {
        WideString character;
        character.Append(UTF32TextChar(*c));
        why = "its Windows-1252 text has no \"" + StringUtils::ConvertWideStringToUTF8(character) +
              "\" (" + CodePoint(*c) + ").";
    }
    else
        return std::nullopt;
    return CannotHoldValue(path, why);
}

KXCOWriteResult CannotHoldValue(const PMString& path, const std::string& why)
{
    PMString text("The file base ");
    text.Append(path);
    text.Append(" cannot hold the value: ");
    text.Append(PMString(why));
    return KXCOWriteResult{kKXCOValueRefused, text};
}

void MakeEachAlone(const PMString& path, std::vector<FieldChange>& changes,
                   const std::function<const char*(const std::vector<bool>&, bool)>& make)
{
    const std::size_t n = changes.size();
    if (n == 0)
        return;
    // A single change has no halves to try, so its first try is also its last and make may let go
    // of what it needs only for another.
    const char* whyAll = make(std::vector<bool>(n, true), n == 1);
    if (whyAll == nullptr)
        return;
    std::vector<const char*> refused(n, nullptr);
    if (n == 1)
        refused[0] = whyAll;
    // [from, to) cannot be made together: each half apart, down to a change alone.
    std::function<void(std::size_t, std::size_t)> apart = [&](std::size_t from, std::size_t to)
    {
        // With four changes of which only number 2 fails, [0,2) passes, [2,4) fails and splits,
        // [2,3) is refused and [3,4) passes; the final call then takes 0, 1 and 3.
        const std::size_t middle = from + (to - from) / 2;
        for (const auto& [begin, end] : {std::pair(from, middle), std::pair(middle, to)})
        {
            std::vector<bool> taken(n, false);
            std::fill(taken.begin() + std::ptrdiff_t(begin), taken.begin() + std::ptrdiff_t(end),
                      true);
            if (const char* why = make(taken, false); why != nullptr)
            {
                if (end - begin == 1)
                    refused[begin] = why;
                else
                    apart(begin, end);
            }
        }
    };
    if (n > 1)
        apart(0, n);
    std::vector<bool> taken(n, false);
    for (std::size_t c = 0; c < n; ++c)
    {
        taken[c] = refused[c] == nullptr;
        if (!taken[c])
            for (FileEdit* edit : changes[c].edits)
                edit->Tell(CannotHoldValue(path, refused[c]));
    }
    // Stops here when nothing is left, which for a lone refused change also keeps make from
    // running after its last call.
    if (std::none_of(taken.begin(), taken.end(), [](bool t) { return t; }))
        return;
    // Changes that pass in separate halves can still fail combined, so this result is checked too.
    if (const char* why = make(taken, true); why != nullptr)
        for (std::size_t c = 0; c < n; ++c)
            if (taken[c])
                for (FileEdit* edit : changes[c].edits)
                    edit->Tell(CannotHoldValue(path, why));
}

FileEdit::FileEdit(KXCOFieldEdit& edit_, bool compare_)
    : edit(edit_), compare(compare_),
      value(KXCOText::EscapeValue(edit_.value.GetUTF16String(), true, true))
{
}

void FileEdit::Tell(const KXCOWriteResult& result)
{
    edit.outcome = result.outcome;
    edit.reason = result.reason;
    pending = false;
}

bool FileEdit::Judge(std::u16string_view current)
{
    // Tested before held: with held "A" and both value and current "B", the edit is already held,
    // not a conflict.
    if (current == value)
    {
        Tell({kKXCOAlreadyHeld});
        return false;
    }
    if (compare && current != edit.held.GetUTF16String())
    {
        // The caller gets the text found in the file only on this conflict.
        edit.now = WideString(std::u16string(current));
        Tell({kKXCORecordChanged, PMString("The record was changed by someone else.")});
        return false;
    }
    pending = true;
    return true;
}

} // namespace FileUpdate
