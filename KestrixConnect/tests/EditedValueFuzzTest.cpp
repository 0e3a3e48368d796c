// Random values (text, "<", ">", "&", codes, markers, TABs, line ends of every kind) and random
// edits made on the page (text deleted, text typed, Return typed alone or with text, a selection
// over a line end typed over), from fixed seeds: the value
// written reads back as the page's text (a typed break as a line end of the value), holds as
// many line ends as the edit leaves, and keeps as its source held them every byte of what the
// edit did not touch: on a MySQL and an ODBC row and in TAB, comma and XML file bases.
// KX_EDIT_FUZZ_ROUNDS=N runs N times as many values, from other seeds.
#include "EditedValuePage.h"

#include "KXCOEditedValue.h"
#include "KXCOText.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <tuple>
#include <utility>

using namespace kxco::test;

namespace
{

// A piece of a value: as its source holds it, the page's text it shows, whether it is a line
// end.
struct Piece
{
    std::string raw;
    std::u16string shown;
    bool lineEnd = false;
};
using Pieces = std::vector<Piece>;
// What a value is made of: groups of pieces (a code's run is one).
using Alphabet = std::vector<Pieces>;

const Alphabet kRowAlphabet = {
    {{"x", u"x"}},          {{"y", u"y"}},
    {{" ", u" "}},          {{"<", u"<"}},
    {{">", u">"}},          {{"&", u"&"}},
    {{"\xC3\xA9", u"\u00E9"}}, {{"\t", u"\t"}},
    {{"\r", u"\r", true}},  {{"\n", u"\n", true}},
    {{"\r\n", u"\r", true}}, {{"<br>", u"\r", true}},
    {{"<b>", u""}, {"z", u"z"}, {"</b>", u""}},
};
const Alphabet kTabAlphabet = {
    {{"x", u"x"}},         {{"y", u"y"}},         {{" ", u" "}},
    {{"<", u"<"}},         {{">", u">"}},         {{"&", u"&"}},
    {{"<tb>", u"\t"}},     {{"<br>", u"\r", true}}, {{"\v", u"\r", true}},
    {{"<b>", u""}, {"z", u"z"}, {"</b>", u""}},
};
const Alphabet kCommaAlphabet = {
    {{"x", u"x"}},          {{"y", u"y"}},         {{" ", u" "}},
    {{"<", u"<"}},          {{">", u">"}},         {{"&", u"&"}},
    {{",", u","}},          {{"\"\"", u"\""}},     {{"\t", u"\t"}},
    {{"\r", u"\r", true}},  {{"\n", u"\r", true}}, {{"\r\n", u"\r", true}},
    {{"<br>", u"\r", true}}, {{"<b>", u""}, {"z", u"z"}, {"</b>", u""}},
};
const Alphabet kXMLAlphabet = {
    {{"x", u"x"}},          {{"y", u"y"}},
    {{" ", u" "}},          {{"&lt;", u"<"}},
    {{"&gt;", u">"}},       {{"&amp;", u"&"}},
    {{"\t", u"\t"}},        {{"\n", u"\r", true}},
    {{"\r\n", u"\r", true}}, {{"&lt;br&gt;", u"\r", true}},
    {{"&lt;b&gt;", u""}, {"z", u"z"}, {"&lt;/b&gt;", u""}},
};

// Up to eight groups; none where a CR of one piece and an LF of the next would be one line end.
Pieces RandomValue(std::mt19937& random, const Alphabet& alphabet)
{
    for (;;)
    {
        Pieces value;
        for (std::size_t n = random() % 9; n > 0; --n)
        {
            const Pieces& group = alphabet[random() % alphabet.size()];
            value.insert(value.end(), group.begin(), group.end());
        }
        bool joined = false;
        for (std::size_t i = 1; i < value.size(); ++i)
            joined = joined || (value[i - 1].raw.ends_with('\r') && value[i].raw.starts_with('\n'));
        if (!joined)
            return value;
    }
}

// An edit of the page: [from, to) replaced by typed.
struct Edit
{
    std::size_t from = 0, to = 0;
    std::u16string typed;
};

// Text typed: one to three characters, "<", ">", "&" among them.
std::u16string RandomText(std::mt19937& random)
{
    std::u16string text;
    for (std::size_t n = 1 + random() % 3; n > 0; --n)
        text += u"xy<> &"[random() % 6];
    return text;
}

// Return alone, or with text typed after it or before it.
std::u16string RandomBreak(std::mt19937& random)
{
    switch (random() % 4)
    {
    case 0:
        return u"\r" + RandomText(random);
    case 1:
        return RandomText(random) + u"\r";
    default:
        return u"\r";
    }
}

Edit RandomEdit(std::mt19937& random, const Pieces& value)
{
    std::size_t length = 0;
    std::vector<std::pair<std::size_t, std::size_t>> lineEnds; // where each shows on the page
    for (const Piece& piece : value)
    {
        if (piece.lineEnd)
            lineEnds.emplace_back(length, length + piece.shown.size());
        length += piece.shown.size();
    }
    Edit edit;
    const auto upTo = [&](std::size_t most) { return std::size_t(random() % (most + 1)); };
    switch (random() % 4)
    {
    case 3: // a selection over a line end (the line end alone, or across lines) typed over
        if (!lineEnds.empty())
        {
            const auto [start, end] = lineEnds[random() % lineEnds.size()];
            edit.from = start - upTo(std::min<std::size_t>(2, start));
            edit.to = end + upTo(std::min<std::size_t>(2, length - end));
            edit.typed = random() % 3 ? RandomBreak(random) : RandomText(random);
            return edit;
        }
        [[fallthrough]];
    case 0: // deleted
        if (length > 0)
        {
            edit.from = random() % length;
            edit.to = edit.from + 1 + upTo(std::min<std::size_t>(2, length - edit.from - 1));
            return edit;
        }
        [[fallthrough]];
    case 1: // typed, over a selection or not
        edit.from = upTo(length);
        edit.to = edit.from + (random() % 2 ? 0 : upTo(std::min<std::size_t>(3, length - edit.from)));
        edit.typed = RandomText(random);
        return edit;
    default: // Return, with text or without
        edit.from = upTo(length);
        edit.to = edit.from + (random() % 4 ? 0 : upTo(std::min<std::size_t>(2, length - edit.from)));
        edit.typed = RandomBreak(random);
        return edit;
    }
}

std::size_t LineEndsIn(std::string_view raw)
{
    std::size_t ends = 0;
    for (std::size_t at = 0; at < raw.size();)
    {
        std::size_t length = 0;
        for (const std::string_view end : {"\r\n", "\r", "\n", "\v", "<br>", "&lt;br&gt;"})
            if (raw.substr(at).starts_with(end))
            {
                length = end.size();
                break;
            }
        ends += length > 0;
        at += std::max<std::size_t>(length, 1);
    }
    return ends;
}

// How many line ends the page's edit leaves: those of what it leaves of the value (a CR LF pair
// shows as one line end, which the edit keeps or deletes whole) and those typed; with the codes of
// the value's runs, or without them (the write may drop or move a code between a CR and an LF);
// each piece on its own, as the reader reads each line end the page shows (a CR and an LF that
// the edit brings together stay two).
std::size_t LineEndsLeft(const Pieces& value, const Edit& edit, bool codes)
{
    const std::string between = "\x01";
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    for (const Piece& piece : value)
        starts.push_back(std::exchange(at, at + piece.shown.size()));
    // Each typed break apart, so that it joins no line end beside it.
    std::string left;
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const std::size_t start = starts[i], end = start + value[i].shown.size();
        if (!codes && start == end)
            continue;
        if (end <= edit.from && start < edit.from)
            left += value[i].raw + between;
    }
    for (const char16_t c : edit.typed)
        left += c == u'\r' ? "\x01" : Utf8(std::u16string(1, c));
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const std::size_t start = starts[i];
        if (!codes && value[i].shown.empty())
            continue;
        if (start >= edit.to)
            left += value[i].raw + between;
    }
    return LineEndsIn(left) +
           std::size_t(std::count(edit.typed.begin(), edit.typed.end(), u'\r'));
}

const std::string_view kCodes[] = {"<b>", "</b>", "&lt;b&gt;", "&lt;/b&gt;"};

std::string WithoutCodes(std::string raw)
{
    for (const std::string_view code : kCodes)
        for (std::size_t at = raw.find(code); at != std::string::npos; at = raw.find(code, at))
            raw.erase(at, code.size());
    return raw;
}

// The edit with what it typed over the same characters kept (Return typed over a selected line
// end keeps that line end).
Edit Reduced(std::u16string_view page, Edit edit)
{
    while (edit.from < edit.to && !edit.typed.empty() && page[edit.from] == edit.typed.front())
        ++edit.from, edit.typed.erase(0, 1);
    while (edit.from < edit.to && !edit.typed.empty() && page[edit.to - 1] == edit.typed.back())
        --edit.to, edit.typed.pop_back();
    return edit;
}

std::u16string WithoutBreaks(std::u16string text)
{
    std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    return text;
}

// A source's forms: what a value is made of, a typed character as the source holds it, and the
// line end a typed break takes in a value (the first it holds, or the source's own).
struct Source
{
    const Alphabet& alphabet;
    std::string (*typed)(char16_t c);
    std::string (*lineEnd)(const Pieces& value);
};

std::string AsTyped(char16_t c)
{
    return Utf8(std::u16string(1, c));
}

std::string AsXML(char16_t c)
{
    return c == u'<' ? "&lt;" : c == u'>' ? "&gt;" : c == u'&' ? "&amp;" : AsTyped(c);
}

// The first line end a value holds raw; a file's field without one: its "<br>" as text if it
// holds one, else fallback.
std::string FirstLineEnd(const Pieces& value, bool text, const std::string& fallback)
{
    for (const Piece& piece : value)
        if (piece.lineEnd && (text || piece.raw.find_first_of("\r\n\v") != std::string::npos))
            return piece.raw;
    for (const Piece& piece : value)
        if (piece.lineEnd)
            return piece.raw;
    return fallback;
}

const Source kRow{kRowAlphabet, AsTyped,
                  [](const Pieces& value) { return FirstLineEnd(value, true, "\r"); }};
const Source kFileSources[] = {
    {kTabAlphabet, AsTyped, [](const Pieces& value) { return FirstLineEnd(value, false, "<br>"); }},
    {kCommaAlphabet, AsTyped, [](const Pieces& value) { return FirstLineEnd(value, false, "\n"); }},
    {kXMLAlphabet, AsXML, [](const Pieces& value) { return FirstLineEnd(value, false, "\n"); }},
};

// Whether the value written (raw, showing shown) is the edit of value made on the page. Outside
// the edit's window (the pieces it touched, with the line ends and codes beside them, where a
// break typed could stand as well) every byte is kept; inside it stand only the window's own
// pieces (kept, in part or deleted) and the typed characters in the source's form, a typed break
// in the value's line end, as CR LF or as a line end it was typed over; the value holds the line ends the edit leaves; and it
// shows the page's text but for the form of its breaks.
bool IsTheEdit(const Source& source, const Pieces& value, const Edit& edit,
               const std::string& raw, std::u16string_view shown);

// Whether the value written is the edit as the page tells it: as made, or with what it typed
// over the same characters kept, at any place where it gives the same text (deleting one of two
// equal characters is deleting either).
bool IsEitherEdit(const Source& source, const Pieces& value, const Edit& made,
                  const std::string& raw, std::u16string_view shown)
{
    std::u16string page;
    for (const Piece& piece : value)
        page += piece.shown;
    std::u16string edited = page;
    edited.replace(made.from, made.to - made.from, made.typed);
    for (const Edit& edit : {made, Reduced(page, made)})
        for (std::size_t from = 0; from + (edit.to - edit.from) <= page.size(); ++from)
        {
            const Edit moved{from, from + (edit.to - edit.from),
                             edited.substr(from, edit.typed.size())};
            if (page.substr(0, moved.from) + moved.typed + page.substr(moved.to) == edited &&
                IsTheEdit(source, value, moved, raw, shown))
                return true;
        }
    return false;
}

bool IsTheEdit(const Source& source, const Pieces& value, const Edit& edit,
               const std::string& raw, std::u16string_view shown)
{
    std::u16string page;
    std::vector<std::size_t> starts; // each piece's place on the page
    for (const Piece& piece : value)
    {
        starts.push_back(page.size());
        page += piece.shown;
    }
    std::size_t first = value.size(), last = 0; // the window's pieces: [first, last)
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const std::size_t start = starts[i], end = start + value[i].shown.size();
        const bool touched = start == end ? start >= edit.from && start <= edit.to
                                          : (start < edit.to && end > edit.from) ||
                                                (start < edit.from && edit.from < end);
        if (touched)
            first = std::min(first, i), last = i + 1;
    }
    if (first > last) // typed between two pieces
    {
        first = last = std::size_t(std::upper_bound(starts.begin(), starts.end(), edit.from) -
                                   starts.begin());
        while (first > 0 && starts[first - 1] == edit.from)
            --first; // codes ending at the place typed at
        last = first;
    }
    const auto beside = [&](std::size_t i) { return value[i].lineEnd || value[i].shown.empty(); };
    while (first > 0 && beside(first - 1))
        --first;
    while (last < value.size() && beside(last))
        ++last;
    std::string before, after;
    for (std::size_t i = 0; i < first; ++i)
        before += value[i].raw;
    for (std::size_t i = last; i < value.size(); ++i)
        after += value[i].raw;
    if (raw.size() < before.size() + after.size() || !raw.starts_with(before) ||
        !raw.ends_with(after))
        return false;
    const std::string window = raw.substr(before.size(), raw.size() - before.size() - after.size());

    // The window's pieces.
    std::vector<std::string> own;
    for (std::size_t i = first; i < last; ++i)
        own.push_back(value[i].raw);
    // A typed break may also keep the bytes of a line end it was typed over (one of a value of
    // several forms).
    std::vector<std::string> breaks{source.lineEnd(value), "\r\n"};
    for (std::size_t i = first; i < last; ++i)
        if (value[i].lineEnd && starts[i] >= edit.from && starts[i] < edit.to)
            breaks.push_back(value[i].raw);
    std::vector<std::vector<std::string>> typed;
    for (const char16_t c : edit.typed)
        typed.push_back(c == u'\r' ? breaks : std::vector<std::string>{source.typed(c)});
    std::map<std::tuple<std::size_t, std::size_t, std::size_t>, bool> seen;
    const std::function<bool(std::size_t, std::size_t, std::size_t)> made =
        [&](std::size_t at, std::size_t p, std::size_t t)
    {
        if (at == window.size() && t == typed.size())
            return true;
        const auto key = std::tuple(at, p, t);
        if (const auto known = seen.find(key); known != seen.end())
            return known->second;
        bool found = false;
        if (p < own.size())
            found = made(at, p + 1, t) || (window.compare(at, own[p].size(), own[p]) == 0 &&
                                          made(at + own[p].size(), p + 1, t));
        // A line end that the edit brings next to another may be written as a break of
        // the source's own, so that both stay breaks.
        if (p < own.size() && (own[p] == "\n" || own[p] == "\r"))
            for (const std::string& form : breaks)
                found = found || (window.compare(at, form.size(), form) == 0 &&
                                  made(at + form.size(), p + 1, t));
        // The codes of the value's runs may go anywhere in it: they show nothing.
        for (const std::string_view code : kCodes)
            found = found || (window.compare(at, code.size(), code) == 0 &&
                              made(at + code.size(), p, t));
        if (t < typed.size())
            for (const std::string& form : typed[t])
                found = found ||
                        (window.compare(at, form.size(), form) == 0 && made(at + form.size(), p, t + 1));
        return seen[key] = found;
    };
    if (!made(0, 0, 0))
        return false;
    std::u16string edited = page;
    edited.replace(edit.from, edit.to - edit.from, edit.typed);
    return (LineEndsIn(raw) == LineEndsLeft(value, edit, true) ||
            LineEndsIn(WithoutCodes(raw)) == LineEndsLeft(value, edit, false)) &&
           WithoutBreaks(std::u16string(shown)) == WithoutBreaks(edited);
}

std::string Escaped(std::u16string_view text)
{
    std::string out;
    for (const char c : Utf8(text))
        out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\v' ? "\\v" : std::string(1, c);
    return out;
}

std::string Escaped(const std::string& text)
{
    return Escaped(Utf16(text));
}

int Rounds()
{
    const char* rounds = std::getenv("KX_EDIT_FUZZ_ROUNDS");
    return rounds != nullptr && std::atoi(rounds) > 0 ? std::atoi(rounds) : 1;
}

// What a failed value was, to be replayed.
std::string Told(unsigned seed, const std::string& raw, const Edit& edit,
                 const std::optional<std::u16string>& form, const std::string& written,
                 std::u16string_view shown)
{
    std::ostringstream told;
    told << "seed " << seed << ": \"" << Escaped(raw) << "\", [" << edit.from << ", " << edit.to
         << ") typed \"" << Escaped(edit.typed) << "\", written in record form \""
         << (form ? Escaped(*form) : "(none)") << "\" as \"" << Escaped(written)
         << "\", showing \"" << Escaped(shown) << "\"";
    return told.str();
}

std::string Raw(const Pieces& value)
{
    std::string raw;
    for (const Piece& piece : value)
        raw += piece.raw;
    return raw;
}

std::u16string Shown(const Pieces& value)
{
    std::u16string shown;
    for (const Piece& piece : value)
        shown += piece.shown;
    return shown;
}

} // namespace

TEST(EditedValueFuzz, AnEditOfARowKeepsWhatItDidNotTouch)
{
    for (const bool lf : {false, true})
    {
        SCOPED_TRACE(lf ? "ODBC" : "MySQL");
        std::vector<std::string> failed;
        std::size_t tried = 0, values = 0;
        for (unsigned seed = 1; seed <= unsigned(1000 * Rounds()); ++seed, ++values)
        {
            std::mt19937 random(seed);
            const Pieces value = RandomValue(random, kRow.alphabet);
            const std::u16string raw = Utf16(Raw(value));
            const std::u16string entry = KXCOText::EscapeValue(raw, true, lf);
            ASSERT_EQ(ShownOfEntry(entry).text, Shown(value)) << Escaped(Raw(value));
            const Edit edit = RandomEdit(random, value);
            const std::optional<std::u16string> form =
                EditInRecordForm(entry, edit.from, edit.to, edit.typed);
            if (!form)
                continue; // typed text the merge would read as a code: not written
            ++tried;
            const std::u16string written = KXCOEditedValue::RawValueOfEdit(raw, *form, lf);
            const std::u16string shown =
                ShownOfEntry(KXCOText::EscapeValue(written, true, lf)).text;
            if (!IsEitherEdit(kRow, value, edit, Utf8(written), shown) &&
                failed.size() < 10)
                failed.push_back(Told(seed, Raw(value), edit, form, Utf8(written), shown));
        }
        EXPECT_GT(tried, values * 3 / 4);
        for (const std::string& f : failed)
            ADD_FAILURE() << f;
    }
}

namespace
{

class EditedValueFuzzInFiles : public ConnectorTest
{
};

} // namespace

TEST_F(EditedValueFuzzInFiles, AnEditOfAFieldKeepsWhatItDidNotTouch)
{
    constexpr std::size_t kRecords = 60, kFiles = 3;
    for (std::size_t k = 0; k < std::size(kNoteFiles); ++k)
    {
        const NoteFile& file = kNoteFiles[k];
        SCOPED_TRACE(file.kind);
        std::vector<std::string> failed;
        std::size_t tried = 0, values = 0;
        for (std::size_t f = 0; f < kFiles * std::size_t(Rounds()); ++f)
        {
            // One file of kRecords values, each edited once, written back in one update.
            std::vector<Pieces> notes;
            std::vector<Edit> edits;
            std::vector<std::string> raws;
            for (std::size_t r = 0; r < kRecords; ++r)
            {
                std::mt19937 random(unsigned(f * kRecords + r + 1));
                notes.push_back(RandomValue(random, kFileSources[k].alphabet));
                edits.push_back(RandomEdit(random, notes.back()));
                raws.push_back(Raw(notes.back()));
            }
            folder.Write("fuzz.txt", file.Text(raws));
            const std::vector<std::u16string> held =
                NotesOf(Remote(), folder.Text("fuzz.txt"), kRecords);
            std::vector<KXCOFieldEdit> changes;
            std::vector<std::optional<std::u16string>> forms;
            for (std::size_t r = 0; r < kRecords; ++r, ++values)
            {
                ASSERT_EQ(ShownOfEntry(held[r]).text, Shown(notes[r])) << Escaped(raws[r]);
                forms.push_back(
                    EditInRecordForm(held[r], edits[r].from, edits[r].to, edits[r].typed));
                if (forms.back() == held[r])
                    forms.back().reset(); // typed over the same characters: nothing to write
                if (forms.back())
                    changes.emplace_back(PMString(std::to_string(r + 1)), PMString("Note"),
                                         WideString(held[r]), WideString(*forms.back()));
            }
            UpdateFieldsFile("ID", folder.Path("fuzz.txt").c_str(), changes);
            if (std::any_of(changes.begin(), changes.end(),
                            [](const KXCOFieldEdit& c) { return c.outcome != kKXCOWritten; }))
            {
                // The update refused: each edit alone, to name those it refuses.
                for (KXCOFieldEdit& change : changes)
                {
                    folder.Write("fuzz.txt", file.Text(raws));
                    std::vector<KXCOFieldEdit> alone{
                        KXCOFieldEdit(change.key, change.field, change.held, change.value)};
                    UpdateFieldsFile("ID", folder.Path("fuzz.txt").c_str(), alone);
                    change.outcome = alone[0].outcome;
                    change.reason = alone[0].reason;
                }
                // The others together again.
                std::vector<std::size_t> others;
                std::vector<KXCOFieldEdit> again;
                for (std::size_t c = 0; c < changes.size(); ++c)
                    if (changes[c].outcome == kKXCOWritten)
                    {
                        others.push_back(c);
                        again.emplace_back(changes[c].key, changes[c].field, changes[c].held,
                                           changes[c].value);
                    }
                folder.Write("fuzz.txt", file.Text(raws));
                UpdateFieldsFile("ID", folder.Path("fuzz.txt").c_str(), again);
                for (std::size_t c = 0; c < others.size(); ++c)
                    changes[others[c]].outcome = again[c].outcome;
            }
            const std::string text = folder.Read("fuzz.txt");
            const std::vector<std::u16string> now = NotesOf(Remote(), folder.Text("fuzz.txt"), kRecords);
            std::size_t change = 0;
            for (std::size_t r = 0; r < kRecords; ++r)
            {
                if (!forms[r])
                    continue;
                ++tried;
                const unsigned seed = unsigned(f * kRecords + r + 1);
                const KXCOFieldEdit& made = changes[change++];
                const std::string written = file.Note(text, std::to_string(r + 1)).value_or("?");
                const std::u16string shown = ShownOfEntry(now[r]).text;
                if ((made.outcome != kKXCOWritten ||
                     !IsEitherEdit(kFileSources[k], notes[r], edits[r], written, shown)) &&
                    failed.size() < 10)
                    failed.push_back(Told(seed, raws[r], edits[r], forms[r], written, shown) +
                                     (made.outcome != kKXCOWritten
                                          ? ", not written: " + made.reason.GetUTF8String()
                                          : ""));
            }
        }
        EXPECT_GT(tried, values * 3 / 4);
        for (const std::string& f : failed)
            ADD_FAILURE() << f;
    }
}
