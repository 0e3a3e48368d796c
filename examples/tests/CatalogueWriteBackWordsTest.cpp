// The demo's catalogue written back as its users work (app.ui typing, the palette menu's "Write
// Linked Text Back"), where the write-back refuses or meets something of someone else's: what it
// says leads somewhere. After a colleague's change the refusal says how the user's value gets in,
// and that way writes it; the same file open in two windows of one session writes the user's
// values from either window, the other's writes being the user's own; a file base another
// pagehost holds locked is named so.
#include "CatalogueBuildFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace catalogue::test;

namespace
{

const std::string kStepsScriptOfWords =
    std::string(KX_EXAMPLE_TESTS_DIR) + "/scripts/write-back-steps.jsx";

std::string StepsTold(CatalogueBuild& build, const std::string& steps)
{
    std::string said, errors;
    EXPECT_EQ(
        RunScript(build.folder, kStepsScriptOfWords, {build.Document(), steps}, &said, &errors), 0)
        << said << errors;
    return said;
}

// KX001's card after its name: its description and price.
const std::string kKX001Card = " | Cahier ligné, 96 pages, papier recyclé | 39.13 EUR\n";

std::string WrittenToFileBase(CatalogueBuild& build)
{
    return "alert: 1 edit was written back to the file base \"" + build.FileBase() +
           "\".\nwriteback: true\n";
}

} // namespace

// A colleague renames KX001 after the build; the user's edit of the name is refused with the
// colleague's value and what puts the user's value in: made again over that value once the
// refresh shows it, it is written.
TEST(CatalogueWriteBackWords, AColleaguesChangeIsToldWithTheWayToPutTheEditIn)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string theirs =
        WithValue(build.folder.Read("products.txt"), "KX001", 1, "Notebook B5");
    build.folder.Write("products.txt", theirs);
    EXPECT_EQ(StepsTold(build, R"([{"text": "Notebook A5", "start": 9, "end": 11,
                                         "typed": "A4"}, {"writeBack": true}, {"idle": true},
                                        {"shows": "KX001"},
                                        {"text": "Notebook B5", "start": 9, "end": 11,
                                         "typed": "A4"}, {"writeBack": true}])"),
              "alert: No edit was written back; 1 edit was not written back:\n"
              "alert: page 1, record \"KX001\", field \"Name\": the base holds \"Notebook B5\", "
              "changed by someone else since the page showed its value: the edit was not "
              "written; the next refresh shows that value, and the edit made again over it is "
              "written back\nwriteback: false\nshows KX001: Notebook B5" +
                  kKX001Card + WrittenToFileBase(build));
    EXPECT_EQ(build.folder.Read("products.txt"), WithValue(theirs, "KX001", 1, "Notebook A4"));
}

// The catalogue open in two windows of one pagehost: the name written from the first window is
// the user's own in the second, which still shows the name it was merged from. A retype there is
// written over it; the first window's retype over its older value is kept by the refresh (which
// merges the record the second window changed) and written too.
TEST(CatalogueWriteBackWords, TheSameFileInTwoWindowsWritesTheUsersValuesFromEither)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string before = build.folder.Read("products.txt");
    EXPECT_EQ(StepsTold(build, R"([
        {"text": "Notebook A5", "start": 9, "end": 11, "typed": "A4"}, {"writeBack": true},
        {"window": 2}, {"shows": "KX001"},
        {"text": "Notebook A5", "start": 9, "end": 11, "typed": "A3"}, {"writeBack": true},
        {"window": 1}, {"text": "Notebook A4", "start": 9, "end": 11, "typed": "A2"},
        {"idle": true}, {"shows": "KX001"}, {"writeBack": true},
        {"window": 2}, {"idle": true}, {"shows": "KX001"}])"),
              WrittenToFileBase(build) + "window 2: 2 documents open\nshows KX001: Notebook A5" +
                  kKX001Card + WrittenToFileBase(build) +
                  "window 1: 2 documents open\nshows KX001: Notebook A2" + kKX001Card +
                  WrittenToFileBase(build) +
                  "window 2: 2 documents open\nshows KX001: Notebook A2" + kKX001Card);
    EXPECT_EQ(build.folder.Read("products.txt"), WithValue(before, "KX001", 1, "Notebook A2"));
}

// Another pagehost's update holds the suite's lock on the file base (the lock file beside it) and
// the user cancels the wait: the edit is named as waiting for another pagehost's lock, not
// another user's, and the file base stays as it was.
TEST(CatalogueWriteBackWords, AFileBaseAnotherPagehostHoldsLockedIsNamedSo)
{
    CatalogueBuild build;
    std::string said;
    ASSERT_EQ(build.Build(&said), 0) << said;
    const std::string before = build.folder.Read("products.txt");
    const int held = ::open(build.folder.Text(".products.txt.kxlock").c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    said = StepsTold(build, R"([{"text": "Notebook A5", "start": 9, "end": 11,
                                      "typed": "A4"}, {"writeBack": true, "cancelWait": true}])");
    ::close(held);
    EXPECT_EQ(said, "alert: No edit was written back; 1 edit was not written back:\n"
                    "alert: page 1, record \"KX001\", field \"Name\": the wait for another "
                    "pagehost's lock on the file base was cancelled (The file base " +
                        build.FileBase() +
                        " was not updated: another update held it locked; the wait for the lock "
                        "was cancelled): write back again once the lock is released\nwriteback: "
                        "false\n");
    EXPECT_EQ(build.folder.Read("products.txt"), before);
}
