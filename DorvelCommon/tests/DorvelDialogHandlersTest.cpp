// The suite's file dialogs, answered by the host's chooser responder.

#include "DorvelDialogHandlers.h"
#include "TempFolder.h"
#include "objectmodel/Host.h"
#include "ui/AlertCenter.h"
#include "ui/Choosers.h"

#include <gtest/gtest.h>

namespace {

using kx::ChooserKind;
using kx::ChooserRecord;
using kx::RecordedChoosers;
using kx::ScopedChooserResponder;

// An empty optional is the responder's way to say that the user cancelled.
std::optional<std::string> Cancel(const ChooserRecord&)
{
    return std::nullopt;
}

// The host is a member, so it exists before SetUp and through the test body. Clearing the records
// first lets a test index them from 0.
class DorvelDialogHandlers : public ::testing::Test {
protected:
    void SetUp() override { kx::ClearRecordedChoosers(); }
    kx::Host m_host{kx::HostOptions{}};
};

TEST_F(DorvelDialogHandlers, SelectFileOffersTheKindsFiltersAndTitle)
{
    ScopedChooserResponder answer([](const ChooserRecord&) { return std::optional<std::string>("/images/a.jpg"); });
    struct Case {
        const char* kind;
        std::vector<int32> filters;
        bool allFiles;
        const char* title;
    };
    // The filters are compared in order. An unknown kind gets no filters, no "all files" and no
    // title, while SCRIPT has no filters either but keeps the other two. The title repeats the
    // kind as the caller spelled it.
    const Case cases[] = {
        {"IMAGE", {282, 281, 280, 284, 286}, true, "IMAGE"},
        {"Text", {291, 289}, true, "Text"},
        {"SCRIPT", {}, true, "SCRIPT"},
        {"Other", {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PMString path;
        DorvelSelectFile(path, c.kind);
        EXPECT_EQ(path, PMString("/images/a.jpg"));
        // The newest record belongs to the call just made; earlier cases leave theirs in the list.
        const ChooserRecord& record = RecordedChoosers().back();
        std::vector<int32> filters;
        for (const auto& filter : record.filters)
            filters.push_back(filter.fileTypeID);
        EXPECT_EQ(filters, c.filters);
        EXPECT_EQ(record.allFiles, c.allFiles);
        EXPECT_EQ(record.title, c.title);
    }
    // Record 0 is that of the IMAGE case, the first call after SetUp cleared the list.
    EXPECT_EQ(RecordedChoosers()[0].filters[0].name, "JPEG files");
}

// A cancel does not mean the same everywhere: selecting a file leaves the caller's path as it was,
// while the folder and both save dialogs empty it. Callers of those must take an empty path as a
// cancel.
TEST_F(DorvelDialogHandlers, CancelledChoosers)
{
    ScopedChooserResponder answer(Cancel);
    PMString file("/kept.txt");
    DorvelSelectFile(file, "TEXT");
    EXPECT_EQ(file, PMString("/kept.txt"));
    PMString folder("/old/");
    DorvelSelectFolder(folder);
    EXPECT_EQ(folder, PMString(""));
    // Checked before the save dialogs run, because they would add newer records.
    EXPECT_EQ(RecordedChoosers().back().title, "Choose Folder..");
    PMString saved("Catalog");
    DorvelSaveFileDialog("text", "DKC4", saved);
    EXPECT_EQ(saved, PMString(""));
    PMString chosen("Report");
    DorvelSaveDialog(chosen, "INDD");
    EXPECT_EQ(chosen, PMString(""));
}

// The chooser answers without a trailing separator, and the dialog adds it, so callers can append
// a file name directly.
TEST_F(DorvelDialogHandlers, FolderGetsItsSeparator)
{
    ScopedChooserResponder answer([](const ChooserRecord&) { return std::optional<std::string>("/designs"); });
    PMString folder;
    DorvelSelectFolder(folder);
    EXPECT_EQ(folder, PMString("/designs/"));
}

TEST_F(DorvelDialogHandlers, SaveFileDialogWritesTheTypedFile)
{
    TempFolder folder;
    const std::string chosen = folder.Path("Spring").string();
    ScopedChooserResponder answer([&](const ChooserRecord&) { return std::optional<std::string>(chosen); });
    PMString path("Catalog");
    DorvelSaveFileDialog("line 1\rline 2\r", "DKC4", path);
    // The path goes both ways: "Catalog" goes in as the proposal, and the file really written
    // comes back, here "Spring" with the extension of DKC4 added.
    EXPECT_EQ(std::string(path.GrabCString()), chosen + ".dkc");
    // The text must reach the disk with its CR line ends unchanged.
    EXPECT_EQ(folder.Read("Spring.dkc"), "line 1\rline 2\r");
    const ChooserRecord& record = RecordedChoosers().back();
    EXPECT_EQ(record.kind, ChooserKind::SaveFile);
    EXPECT_EQ(record.title, "Save file");
    EXPECT_EQ(record.defaultPath, "Catalog");
    // An assertion that stops the test, as the lines below read element 0.
    ASSERT_EQ(record.filters.size(), 1u);
    EXPECT_EQ(record.filters[0].name, "Dorvel Kestrix Catalog");
    EXPECT_EQ(record.filters[0].extension, "dkc");
}

// A chosen file that cannot be written (read-only, in a folder that is not there) is told with
// the host's reason; the path comes back empty, as after a cancel, so that no caller lists or
// reads a file that was not saved, and a read-only file keeps its bytes.
TEST_F(DorvelDialogHandlers, SaveFileDialogTellsAFileItCannotWrite)
{
    TempFolder folder;
    folder.Write("Locked.dkc", "earlier");
    // Replaces all permissions with read for the owner, so the file can still be read back at the
    // end but is not writable.
    std::filesystem::permissions(folder.Path("Locked.dkc"), std::filesystem::perms::owner_read);
    const std::string locked = folder.Path("Locked.dkc").string();
    // The folder "gone" is never created, which makes this the case of a missing parent.
    const std::string missing = folder.Path("gone/Spring.dkc").string();
    const struct
    {
        std::string chosen;
        std::string alert;
    } cases[] = {
        {locked, "The file was not saved: \"" + locked + "\" is read-only."},
        {missing, "The file was not saved: Cannot create a file beside \"" + missing +
                      "\": No such file or directory."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        // Cleared for each case, so that the count of 1 below is this case's alert alone.
        kx::ClearRecordedAlerts();
        ScopedChooserResponder answer([&](const ChooserRecord&)
                                      { return std::optional<std::string>(c.chosen); });
        PMString path("Catalog");
        DorvelSaveFileDialog("new", "DKC4", path);
        EXPECT_EQ(path, PMString(""));
        ASSERT_EQ(kx::RecordedAlerts().size(), 1u);
        EXPECT_EQ(kx::RecordedAlerts().back().message, c.alert);
    }
    // Checked after both attempts: the locked file still holds its first text, and the failed save
    // did not create the missing folder.
    EXPECT_EQ(folder.Read("Locked.dkc"), "earlier");
    EXPECT_FALSE(std::filesystem::exists(folder.Path("gone")));
}

TEST_F(DorvelDialogHandlers, SaveDialogsAppendTheExtensionOnlyWhenTheNameLacksIt)
{
    struct Case {
        const char* function;
        const char* kind;
        const char* chosen;
        const char* expected;
    };
    // The extension is matched without regard to case, so "Catalogue.indd" stays for INDD, but an
    // added one is written as INDD. An unknown kind falls back to ".txt". In the last row a name
    // that merely contains "dkc" is left alone.
    const Case cases[] = {
        {"save", "INDD", "/out/Report", "/out/Report.INDD"},
        {"save", "INDD", "/out/Catalogue.indd", "/out/Catalogue.indd"},
        {"save", "SNIPPETINDS", "/out/Item", "/out/Item.inds"},
        {"save", "DKI4", "/out/Item", "/out/Item.idms"},
        {"save", "XYZ", "/out/Notes", "/out/Notes.txt"},
        {"file", "INDD", "/out/Report", "/out/Report.txt"}, // not a kind of the writing dialog
        {"file", "DKC4", "/out/dkc-list", "/out/dkc-list"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.kind);
        // DorvelSaveFileDialog writes the file, so its cases need a real folder: + 5 skips "/out/"
        // and leaves "Report" to be placed in the temporary one. The "save" cases use the path as
        // listed, since only the returned text is checked.
        const std::string chosen = std::string(c.function) == "file" ? folder.Path(c.chosen + 5).string() : c.chosen;
        ScopedChooserResponder answer([&](const ChooserRecord&) { return std::optional<std::string>(chosen); });
        PMString path("proposed");
        if (std::string(c.function) == "save") {
            DorvelSaveDialog(path, c.kind);
            EXPECT_EQ(path, PMString(c.expected));
        } else {
            DorvelSaveFileDialog("x", c.kind, path);
            EXPECT_EQ(std::string(path.GrabCString()), folder.Path(c.expected + 5).string());
            // The file must exist under the returned name, added extension included.
            EXPECT_TRUE(std::filesystem::exists(folder.Path(c.expected + 5)));
        }
    }
}

} // namespace
