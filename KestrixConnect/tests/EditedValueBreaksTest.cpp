// A line break typed on the page (Return) at the start, the end or in the middle of a line of a
// value, beside a "<", a ">", an inline code or a marker (a TAB), given the record's form as the
// write-back gives it and put back onto the value: the value afterwards is the one before with
// its own line end (CR LF, LF, CR, "<br>" as text; a file base's VT, quoted line end, XML line
// end or "<br>" as text) where the break was typed, every other byte as it was: on a MySQL or
// ODBC row and in a TAB, comma and XML file base.
#include "EditedValuePage.h"

#include "KXCOEditedValue.h"
#include "KXCOText.h"

using namespace kxco::test;

namespace
{

// A part of a value as its source holds it, with the number of the page's characters it shows.
struct Part
{
    std::string raw;
    std::size_t shown = 1;
};
using Parts = std::vector<Part>;

// What the break is typed beside: the parts before the character the page shows, that
// character's, and those after it (a code's).
struct Neighbour
{
    const char* what;
    Parts opens, shows, closes;
};

struct LineEnd
{
    const char* what;
    Part part;
};

// A value of two lines, the neighbour at the place where the break is typed: before and after
// the break.
struct Placed
{
    std::string what;
    Parts before, after;
};

Parts Join(std::initializer_list<Parts> lists)
{
    Parts joined;
    for (const Parts& list : lists)
        joined.insert(joined.end(), list.begin(), list.end());
    return joined;
}

std::string Raw(const Parts& parts)
{
    std::string raw;
    for (const Part& part : parts)
        raw += part.raw;
    return raw;
}

std::size_t Shown(const Parts& parts)
{
    std::size_t shown = 0;
    for (const Part& part : parts)
        shown += part.shown;
    return shown;
}

// Return typed at a line's start before the neighbour, at a line's end after it, and in a line's
// middle before and after it (after a code's character: inside its run, as typing styles it).
std::vector<Placed> Placements(const LineEnd& end, const Neighbour& n)
{
    const Part a{"Aa", 2}, b{"Bb", 2}, b1{"B", 1}, b2{"b", 1};
    const std::string at = std::string(" beside ") + n.what + ", " + end.what + " value";
    return {
        {"at a line's start" + at, {a, end.part}, Join({n.opens, n.shows, n.closes, {b}})},
        {"at a line's end" + at, Join({{a}, n.opens, n.shows}), Join({n.closes, {end.part, b}})},
        {"in a line's middle before it" + at, {a, end.part, b1},
         Join({n.opens, n.shows, n.closes, {b2}})},
        {"in a line's middle after it" + at, Join({{a, end.part, b1}, n.opens, n.shows}),
         Join({n.closes, {b2}})},
    };
}

} // namespace

TEST(EditedValueBreaks, ABreakTypedIsTheValuesOwnLineEndOnARow)
{
    for (const bool lf : {false, true})
    {
        SCOPED_TRACE(lf ? "ODBC" : "MySQL");
        const LineEnd ends[] = {{"a CR LF", {"\r\n", 1}},
                                {"an LF", {"\n", 1}},
                                {"a CR", {"\r", 1}},
                                {"a \"<br>\"", {"<br>", 1}}};
        const Neighbour neighbours[] = {{"a \"<\"", {}, {{"<"}}, {}},
                                        {"a \">\"", {}, {{">"}}, {}},
                                        {"a code", {{"<b>", 0}}, {{"x"}}, {{"</b>", 0}}},
                                        {"a TAB", {}, {{"\t"}}, {}}};
        for (const LineEnd& end : ends)
            for (const Neighbour& n : neighbours)
                for (const Placed& placed : Placements(end, n))
                {
                    SCOPED_TRACE(placed.what);
                    const std::u16string raw = Utf16(Raw(placed.before) + Raw(placed.after));
                    const std::u16string entry = KXCOText::EscapeValue(raw, true, lf);
                    ASSERT_EQ(ShownOfEntry(entry).text.size(),
                              Shown(placed.before) + Shown(placed.after));
                    const std::size_t at = Shown(placed.before);
                    const std::optional<std::u16string> edited =
                        EditInRecordForm(entry, at, at, u"\r");
                    ASSERT_TRUE(edited);
                    EXPECT_EQ(Utf8(KXCOEditedValue::RawValueOfEdit(raw, *edited, lf)),
                              Raw(placed.before) + end.part.raw + Raw(placed.after));
                }
    }
}

// A "<br>" the value holds as text, followed by a line feed: a Return typed between the two goes
// before the "<br>" in the value's own line end (between the two it would have to be a CR LF, so
// as not to join the LF).
TEST(EditedValueBreaks, ABreakTypedBetweenABreakHeldAsTextAndItsLineFeedIsTheValuesOwn)
{
    for (const bool lf : {false, true})
        for (const std::string lineEnd : {"\r", "\r\n"})
        {
            SCOPED_TRACE(std::string(lf ? "ODBC" : "MySQL") +
                         (lineEnd == "\r" ? ", CR" : ", CR LF"));
            const std::u16string raw = Utf16("X" + lineEnd + "A<br>\nB");
            const std::u16string entry = KXCOText::EscapeValue(raw, true, lf);
            ASSERT_EQ(ShownOfEntry(entry).text, u"X\rA\r\nB");
            const std::optional<std::u16string> edited = EditInRecordForm(entry, 4, 4, u"\r");
            ASSERT_TRUE(edited);
            EXPECT_EQ(Utf8(KXCOEditedValue::RawValueOfEdit(raw, *edited, lf)),
                      "X" + lineEnd + "A" + lineEnd + "<br>\nB");
        }
}

namespace
{

// A file base's line ends, neighbours and values, as its file spells them.
struct FileForms
{
    const NoteFile& file;
    std::vector<LineEnd> ends;
    std::vector<Neighbour> neighbours;
};

class EditedValueBreaksInFiles : public ConnectorTest
{
};

} // namespace

TEST_F(EditedValueBreaksInFiles, ABreakTypedIsTheFieldsOwnLineEnd)
{
    const FileForms forms[] = {
        {kNoteFiles[0],
         {{"a \"<br>\"", {"<br>", 1}}, {"a VT", {"\v", 1}}},
         {{"a \"<\"", {}, {{"<"}}, {}},
          {"a \">\"", {}, {{">"}}, {}},
          {"a code", {{"<b>", 0}}, {{"x"}}, {{"</b>", 0}}},
          {"a \"<tb>\"", {}, {{"<tb>"}}, {}}}},
        {kNoteFiles[1],
         {{"a CR LF", {"\r\n", 1}},
          {"an LF", {"\n", 1}},
          {"a CR", {"\r", 1}},
          {"a \"<br>\"", {"<br>", 1}}},
         {{"a \"<\"", {}, {{"<"}}, {}},
          {"a \">\"", {}, {{">"}}, {}},
          {"a code", {{"<b>", 0}}, {{"x"}}, {{"</b>", 0}}},
          {"a TAB", {}, {{"\t"}}, {}}}},
        {kNoteFiles[2],
         {{"a CR LF", {"\r\n", 1}}, {"an LF", {"\n", 1}}, {"a \"<br>\"", {"&lt;br&gt;", 1}}},
         {{"a \"<\"", {}, {{"&lt;"}}, {}},
          {"a \">\"", {}, {{"&gt;"}}, {}},
          {"a code", {{"&lt;b&gt;", 0}}, {{"x"}}, {{"&lt;/b&gt;", 0}}},
          {"a TAB", {}, {{"\t"}}, {}}}},
    };
    for (const FileForms& form : forms)
    {
        SCOPED_TRACE(form.file.kind);
        std::vector<Placed> cases;
        for (const LineEnd& end : form.ends)
            for (const Neighbour& n : form.neighbours)
                for (Placed& placed : Placements(end, n))
                {
                    placed.after.insert(placed.after.begin(), end.part); // the break typed
                    cases.push_back(std::move(placed));
                }
        std::vector<std::string> before, after;
        for (const Placed& placed : cases)
        {
            Parts untyped = placed.after;
            untyped.erase(untyped.begin());
            before.push_back(Raw(placed.before) + Raw(untyped));
            after.push_back(Raw(placed.before) + Raw(placed.after));
        }
        folder.Write("notes.txt", form.file.Text(before));
        const std::vector<std::u16string> held =
            NotesOf(Remote(), folder.Text("notes.txt"), cases.size());
        std::vector<KXCOFieldEdit> edits;
        for (std::size_t r = 0; r < cases.size(); ++r)
        {
            SCOPED_TRACE(cases[r].what);
            const std::size_t at = Shown(cases[r].before);
            ASSERT_EQ(ShownOfEntry(held[r]).text.size(), at + Shown(cases[r].after) - 1);
            const std::optional<std::u16string> edited = EditInRecordForm(held[r], at, at, u"\r");
            ASSERT_TRUE(edited);
            edits.emplace_back(PMString(std::to_string(r + 1)), PMString("Note"),
                               WideString(held[r]), WideString(*edited));
        }
        UpdateFieldsFile("ID", folder.Path("notes.txt").c_str(), edits);
        const std::string written = folder.Read("notes.txt");
        for (std::size_t r = 0; r < cases.size(); ++r)
        {
            SCOPED_TRACE(cases[r].what);
            EXPECT_EQ(edits[r].outcome, kKXCOWritten) << edits[r].reason.GetUTF8String();
            EXPECT_EQ(form.file.Note(written, std::to_string(r + 1)), after[r]);
        }
    }
}

// A field's edit that differs in more units than the comparison follows (a long paragraph
// deleted at its start, a word retyped near its end) keeps the bytes of the line ends between
// its parts: a quoted field's CR LF among LF ends stays CR LF.
TEST_F(EditedValueBreaksInFiles, AnEditOfManyDifferencesKeepsTheLineEndsItDidNotTouch)
{
    const NoteFile& file = kNoteFiles[1];
    const std::string rest = "First\r\nSecond\nLast word";
    folder.Write("notes.txt", file.Text({std::string(600, 'A') + "\n" + rest}));
    const std::vector<std::u16string> held = NotesOf(Remote(), folder.Text("notes.txt"), 1);
    ASSERT_EQ(held.size(), 1u);
    ASSERT_EQ(held.front(), std::u16string(600, u'A') + u"<br>First<br>Second<br>Last word");
    std::vector<KXCOFieldEdit> edits{{PMString("1"), PMString("Note"), WideString(held.front()),
                                      WideString(u"First<br>Second<br>Last words")}};
    UpdateFieldsFile("ID", folder.Path("notes.txt").c_str(), edits);
    EXPECT_EQ(edits.front().outcome, kKXCOWritten) << edits.front().reason.GetUTF8String();
    EXPECT_EQ(file.Note(folder.Read("notes.txt"), "1"), rest + "s");
}
