// Edits made on the page as a user makes them, for the tests of an edited value put back onto
// its source: the edit in its record's own form as the write-back gives it (Quillmark's
// KXSQLRecordForm.h), and file bases of one text field per record whose field bytes are found
// again after an update.
#pragma once

#include "ConnectorFixture.h"

#include "FileBase.h"
#include "KXSQLRecordForm.h"

#include <optional>
#include <string>
#include <vector>

namespace kxco::test
{

// The page's text of entry with [from, to) replaced by typed, in the record's form; the typed
// characters take the styles of the first they replace, else of the one before them (at the
// value's start, of the one after), as typing does. nullopt where no form says what the page
// shows.
inline std::optional<std::u16string> EditInRecordForm(std::u16string_view entry, std::size_t from,
                                                      std::size_t to, std::u16string_view typed)
{
    const KXSQLShownEntry shown = ShownOfEntry(entry);
    std::u16string edited = shown.text;
    edited.replace(from, to - from, typed);
    const KXSQLShownStyle typing = from < to                   ? shown.styles[from]
                                   : from > 0                  ? shown.styles[from - 1]
                                   : to < shown.styles.size() ? shown.styles[to]
                                                               : KXSQLShownStyle{};
    std::vector<KXSQLShownStyle> styles(shown.styles.begin(),
                                        shown.styles.begin() + std::ptrdiff_t(from));
    styles.insert(styles.end(), typed.size(), typing);
    styles.insert(styles.end(), shown.styles.begin() + std::ptrdiff_t(to), shown.styles.end());
    return ValueInRecordForm(entry, shown.text, edited, styles);
}

// A file base whose records are a key and one text field, "Note", each written as the file
// spells it: the field's bytes stand between Before(key) and After(key).
struct NoteFile
{
    const char* kind;
    std::string head, tail;
    std::string (*before)(const std::string& key);
    std::string (*after)(const std::string& key);

    std::string Text(const std::vector<std::string>& notes) const
    {
        std::string text = head;
        for (std::size_t r = 0; r < notes.size(); ++r)
            text += before(std::to_string(r + 1)) + notes[r] + after(std::to_string(r + 1));
        return text + tail;
    }
    // The field of record key in the file's text; nullopt where it cannot be found.
    std::optional<std::string> Note(const std::string& text, const std::string& key) const
    {
        const std::string opens = before(key), closes = after(key);
        const std::size_t from = text.find(opens);
        if (from == std::string::npos)
            return std::nullopt;
        const std::size_t to = text.find(closes, from + opens.size());
        if (to == std::string::npos)
            return std::nullopt;
        return text.substr(from + opens.size(), to - from - opens.size());
    }
};

// A TAB table (a field holds line breaks as "<br>" or a VT), a comma table (fields between
// quotes, line ends raw) and an XML table (entities, line ends raw).
inline const NoteFile kNoteFiles[] = {
    {"TAB", "ID\tNote\n", "", [](const std::string& key) { return key + "\t"; },
     [](const std::string&) { return std::string("\n"); }},
    {"comma", "ID,Note,End\n", "", [](const std::string& key) { return key + ",\""; },
     [](const std::string& key) { return "\",E" + key + "\n"; }},
    {"XML", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROWS>\n", "</ROWS>\n",
     [](const std::string& key) { return "<ROW><ID>" + key + "</ID><Note>"; },
     [](const std::string&) { return std::string("</Note></ROW>\n"); }},
};

// The record text of the field Note of each record (keys 1 to count) of the file base at path.
inline std::vector<std::u16string> NotesOf(IKXCORemote* remote, const std::string& path,
                                           std::size_t count)
{
    SettingsValues s;
    s[7] = "ID";
    s[10] = "File";
    s[12] = path;
    std::vector<std::u16string> notes;
    for (std::size_t r = 1; r <= count; ++r)
    {
        WideString record;
        remote->GetSpecificRecord(s.Text().c_str(), std::to_string(r).c_str(), WideString(),
                                  record);
        // The record's values, each followed by CR: the key, then the note.
        const std::u16string& values = record.GetUTF16String();
        const std::size_t key = values.find(u'\r');
        notes.push_back(key == std::u16string::npos
                            ? std::u16string()
                            : values.substr(key + 1, values.find(u'\r', key + 1) - key - 1));
    }
    return notes;
}

inline std::string Utf8(std::u16string_view text)
{
    return WideString(std::u16string(text)).GetUTF8String();
}

inline std::u16string Utf16(const std::string& text)
{
    return WideString(PMString(text)).GetUTF16String();
}

} // namespace kxco::test
