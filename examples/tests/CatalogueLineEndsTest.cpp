// A description's line ends of every form (CR LF, LF, CR, "<br>" as text; a TAB table's VT, an
// XML table's "&lt;br&gt;" and its CR LF as "&#13;" and the file's line end, as other XML writers
// write it) on every road, and every way a user makes a line break in it: Return at the start,
// the end and the middle of a line, alone and with text typed after or before it, typed over the
// line end selected and over a selection across lines, a forced line break and a line end pasted
// (CR LF). The page prints each line end as one line step, before the edits and
// after them; the base then holds the value with each line end in the value's own form, every
// other byte as before; a second write-back finds nothing to write, the refresh changes nothing
// and makes no undo step, and the page shows the value's lines.
#include "CatalogueDescriptionEdits.h"

#include <algorithm>
#include <regex>
#include <sstream>

using namespace catalogue::test;

namespace
{

// A way of making a line break: [start, end) of the page's text "AlphaNN one" CR "two BetaNN"
// replaced by typed.
struct Typing
{
    std::size_t start, end;
    const char* typed;
};
constexpr Typing kTypings[] = {
    {12, 12, "\r"},    // Return at the start of a line
    {11, 11, "\r"},    // Return at the end of a line
    {8, 8, "\r"},      // Return in the middle of a line
    {11, 11, "\rNew"}, // Return and text at the end of a line
    {12, 12, "New\r"}, // text and Return at the start of a line
    {9, 9, "\rNew"},   // Return and text in the middle of a line
    {11, 12, "\r"},    // Return typed over the line end selected
    {9, 14, "\r"},     // Return typed over a selection across the line end
    {8, 8, "\n"},      // a forced line break
    {8, 8, "\r\n"},    // a line end pasted from another program
};
constexpr std::size_t kTypingCount = std::size(kTypings);

// A form of line end: as the base holds it, and as the page shows it (a paragraph end; a forced
// line break for a server's LF, which its record text gives as such).
struct LineEnd
{
    std::string bytes;
    char shown = '\r';
};

std::string Numbered(const char* word, std::size_t n)
{
    return word + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// The page's text after the typing, each line end as the page shows the form once written (a CR
// LF pasted is one paragraph end).
std::string PageAfter(const std::string& shown, const Typing& t, char lineEnd)
{
    std::string page = shown;
    page.replace(t.start, t.end - t.start, std::regex_replace(t.typed, std::regex("\r\n"), "\r"));
    std::replace_if(
        page.begin(), page.end(), [](char c) { return c == '\r' || c == '\n'; }, lineEnd);
    return page;
}

// Every typing on a value of each form, a record each (KX001 on).
Edits LineEndEdits(const std::vector<LineEnd>& ends, bool quoted)
{
    Edits edits;
    for (std::size_t f = 0; f < ends.size(); ++f)
        for (std::size_t t = 0; t < kTypingCount; ++t)
        {
            const std::size_t n = f * kTypingCount + t + 1;
            const std::string first = Numbered("Alpha", n) + " one",
                              second = "two " + Numbered("Beta", n);
            const std::string shown = first + ends[f].shown + second;
            std::string after;
            for (const char c : PageAfter(shown, kTypings[t], '\r'))
                after += c == '\r' ? ends[f].bytes : std::string(1, c);
            const std::string quote = quoted ? "\"" : "";
            edits.push_back({Numbered("KX0", n), quote + first + ends[f].bytes + second + quote,
                             shown, kTypings[t].start, kTypings[t].end, kTypings[t].typed,
                             quote + after + quote});
        }
    return edits;
}

// The page's text of the edit's value once written.
std::string PageAfter(const Edit& e, std::size_t n)
{
    return PageAfter(e.shown, kTypings[n % kTypingCount], e.shown[11]);
}

// How many of the edits change the page's text (Return typed over a paragraph end selected does
// not).
std::size_t Changing(const Edits& edits)
{
    std::size_t changing = 0;
    for (const Edit& e : edits)
    {
        std::string page = e.shown;
        page.replace(e.start, e.end - e.start,
                     std::regex_replace(e.typed, std::regex("\r\n"), "\r"));
        changing += page != e.shown;
    }
    return changing;
}

// Where the PDF prints each word: its page and the top of its box.
std::map<std::string, std::pair<int, double>> WordTops(const std::string& pdf)
{
    std::string boxes;
    RunTool("pdftotext -bbox " + Quoted(pdf) + " -", &boxes, false);
    std::map<std::string, std::pair<int, double>> tops;
    int page = 0;
    const std::regex word("<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\"[^>]*>([^<]*)</word>");
    std::istringstream lines(boxes);
    for (std::string line; std::getline(lines, line);)
    {
        page += line.find("<page ") != std::string::npos;
        std::smatch m;
        if (std::regex_search(line, m, word))
            tops[m[2]] = {page, std::stod(m[1])};
    }
    return tops;
}

// The distance the PDF prints between the first and the last line of each edit's value; nullopt
// where either is not printed or they stand on different pages.
std::vector<std::optional<double>> LineDistances(const std::string& pdf, std::size_t values)
{
    const auto tops = WordTops(pdf);
    std::vector<std::optional<double>> distances;
    for (std::size_t n = 1; n <= values; ++n)
    {
        const auto alpha = tops.find(Numbered("Alpha", n)), beta = tops.find(Numbered("Beta", n));
        distances.push_back(alpha == tops.end() || beta == tops.end() ||
                                    alpha->second.first != beta->second.first
                                ? std::nullopt
                                : std::optional(beta->second.second - alpha->second.second));
    }
    return distances;
}

// Each value printed one line step between its lines before the edits, and as many steps as the
// page's line ends between its first and its last line after them.
void ExpectLineSteps(CatalogueBuild& build, const Edits& edits)
{
    const std::vector<std::optional<double>> before = LineDistances(build.Pdf(), edits.size());
    ASSERT_TRUE(before.front()) << "the first value is not printed";
    const double step = *before.front();
    EXPECT_GT(step, 5.0);
    for (std::size_t i = 0; i < edits.size(); ++i)
    {
        ASSERT_TRUE(before[i]) << edits[i].key;
        EXPECT_NEAR(*before[i], step, 0.01) << edits[i].key;
    }
    const std::string edited = build.folder.Text("out/edited.pdf");
    std::string said;
    ASSERT_EQ(RunScript(build.folder, std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/export.jsx",
                        {build.Document(), edited}, &said),
              0)
        << said;
    const std::vector<std::optional<double>> after = LineDistances(edited, edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i)
    {
        const Edit& e = edits[i];
        const std::string page = PageAfter(e, i);
        const std::size_t alpha = page.find("Alpha"), beta = page.find("Beta");
        const auto steps = std::count(page.begin() + std::ptrdiff_t(alpha),
                                      page.begin() + std::ptrdiff_t(beta), e.shown[11]);
        ASSERT_TRUE(after[i]) << e.key;
        EXPECT_NEAR(*after[i], double(steps) * step, 0.01) << e.key << ": " << Json(page);
    }
}

// The steps after the write-back: a second one, and the texts of each edited record's frames.
std::string SecondPassAndShows(const Edits& edits)
{
    std::string steps = ",\n{\"writeBack\": true}";
    for (const Edit& e : edits)
        steps += ",\n{\"shows\": \"" + e.key + "\"}";
    return steps;
}

// What the steps said: the edits written, the second write-back with nothing to write, and each
// record's frames showing the value's lines as the page gives them after the edit.
void ExpectWrittenOnceAndShown(const std::string& said, const Edits& edits,
                               const std::string& source)
{
    EXPECT_EQ(said.substr(0, said.find("alert: No linked value")),
              WrittenBack(Changing(edits), source));
    EXPECT_NE(said.find("alert: No linked value was edited: nothing was written back.\n"
                        "writeback: true\n"),
              std::string::npos)
        << said;
    for (std::size_t i = 0; i < edits.size(); ++i)
    {
        const std::string page = PageAfter(edits[i], i);
        EXPECT_NE(said.find("shows " + edits[i].key + ": "), std::string::npos);
        EXPECT_NE(said.find(page), std::string::npos) << edits[i].key << ": " << Json(page);
    }
}

// The refresh after the write-back changes nothing and makes no undo step.
void ExpectRefreshChangesNothing(CatalogueBuild& build)
{
    std::string said;
    ASSERT_EQ(build.Refresh(&said), 0) << said;
    EXPECT_NE(said.find("refresh: 0 items changed, 200 unchanged; undo steps: 0"),
              std::string::npos)
        << said;
}

// CR LF, LF, CR and "<br>" as text.
const std::vector<LineEnd> kServerEnds = {{"\r\n"}, {"\n", '\n'}, {"\r"}, {"<br>"}};

class CatalogueLineEnds : public CatalogueMariaDB
{
};

} // namespace

TEST_F(CatalogueLineEnds, EachLineEndIsOneLineStepAndGoesBackInTheValuesOwnForm)
{
    const Edits edits = LineEndEdits(kServerEnds, false);
    std::string said;
    ASSERT_EQ(Load("--table products", &said), 0) << said;
    const std::string sqlite = server->Folder() + "/test.db";
    for (const ServerRoad& road : ServerRoads(
             ServerSetting(), [&] { return Rows("SELECT * FROM products ORDER BY ID"); }, sqlite))
    {
        SCOPED_TRACE(road.road);
        ASSERT_TRUE(HoldDescriptions(*server, sqlite, RowsWith(edits, false)));
        ASSERT_EQ(road.table(), Joined(RowsWith(edits, false)));
        CatalogueBuild build(road.setting);
        ASSERT_EQ(build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
            << said;
        ExpectWrittenOnceAndShown(EditAndWriteBack(build, edits, SecondPassAndShows(edits)), edits,
                                  road.toldSource);
        EXPECT_EQ(road.table(), Joined(RowsWith(edits, true)));
        ExpectRefreshChangesNothing(build);
        ExpectLineSteps(build, edits);
    }
}

TEST(CatalogueRecordBytes, EachLineEndIsOneLineStepAndGoesBackInTheFieldsOwnForm)
{
    for (const FileBaseEdits& kind :
         EditsOfFileBases(LineEndEdits({{"<br>"}, {"\v"}}, false),
                          LineEndEdits({{"\r\n"}, {"\n"}, {"\r"}, {"<br>"}}, true),
                          LineEndEdits({{"\r\n"}, {"\n"}, {"&lt;br&gt;"}, {"&#13;\n"}}, false)))
    {
        SCOPED_TRACE(kind.kind);
        CatalogueBuild build;
        BuildFromFileBase(build, kind);
        ExpectWrittenOnceAndShown(
            EditAndWriteBack(build, kind.edits, SecondPassAndShows(kind.edits)), kind.edits,
            "the file base \"" + build.FileBase() + "\"");
        EXPECT_EQ(build.folder.Read("products.txt"), kind.file(RowsWith(kind.edits, true)));
        ExpectRefreshChangesNothing(build);
        ExpectLineSteps(build, kind.edits);
    }
}
