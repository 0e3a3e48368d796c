// File choosers answered by the responder; titles and filters recorded.

#include "CreateObject.h"
#include "FileChoosers.h"
#include "InterfacePtr.h"
#include "objectmodel/Host.h"
#include "ui/Choosers.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// GoogleTest builds the fixture anew for each test, so every test has its own Host. The chooser
// records lie outside the fixture and would carry over, which is why SetUp empties them before
// RecordedChoosers().back() is read.
class ChoosersTest : public ::testing::Test {
protected:
    void SetUp() override { ClearRecordedChoosers(); }
    Host m_host{HostOptions{}};
};

TEST_F(ChoosersTest, OpenChooserGivesTheAnsweredFileAndRecordsFilters)
{
    // The responder answers for as long as this object is in scope, so it has to exist before
    // ShowDialog() is called.
    ScopedChooserResponder answer([](const ChooserRecord&) { return std::optional<std::string>("/data/base.txt"); });
    SDKFileOpenChooser chooser;
    chooser.AddFilter(kTEXTFileTypeInfoID, "TEXT files");
    chooser.AddFilter(kCSVFileTypeInfoID, "CSV files");
    chooser.AddAllFiles();
    chooser.SetTitle("Text");
    chooser.ShowDialog();
    ASSERT_TRUE(chooser.IsChosen());
    EXPECT_EQ(chooser.GetIDFile().GetUTF8Path(), "/data/base.txt");
    const ChooserRecord& record = RecordedChoosers().back();
    EXPECT_EQ(record.kind, ChooserKind::OpenFile);
    EXPECT_EQ(record.title, "Text");
    // Filters keep the order of the AddFilter calls. AddAllFiles() sets the allFiles flag instead
    // of adding a third entry, so the size stays 2.
    ASSERT_EQ(record.filters.size(), 2u);
    EXPECT_EQ(record.filters[0].fileTypeID, 291);
    EXPECT_EQ(record.filters[1].name, "CSV files");
    EXPECT_TRUE(record.allFiles);
}

TEST_F(ChoosersTest, WithoutResponderEveryChooserIsCancelled)
{
    SDKFileOpenChooser chooser;
    chooser.ShowDialog();
    EXPECT_FALSE(chooser.IsChosen());
    InterfacePtr<ISelectFolderDialog> folder(
        static_cast<ISelectFolderDialog*>(CreateObject(kSelectFolderDialogBoss, IID_ISELECTFOLDERDIALOG)));
    ASSERT_NE(folder, nullptr);
    SysFileList chosen;
    const PMString title("Choose Folder..");
    // With nobody to answer, DoDialog returns kFalse and leaves the list empty. The question is
    // recorded all the same, with its title and an answer that holds no value.
    EXPECT_EQ(folder->DoDialog(nullptr, chosen, kTrue, nullptr, &title), kFalse);
    EXPECT_EQ(chosen.GetFileCount(), 0);
    EXPECT_EQ(RecordedChoosers().back().title, "Choose Folder..");
    EXPECT_FALSE(RecordedChoosers().back().answer.has_value());
}

TEST_F(ChoosersTest, SaveChooserRecordsDefaultFileAndFilter)
{
    // The answer is built from the record itself: "Catalog" comes back as "Catalog.chosen" only if
    // the proposed file was in the record before the responder was asked.
    ScopedChooserResponder answer([](const ChooserRecord& record) -> std::optional<std::string> {
        return record.defaultPath + ".chosen";
    });
    InterfacePtr<ISaveFileDialog> save(static_cast<ISaveFileDialog*>(CreateObject(kSaveFileDialogBoss, IID_ISAVEFILEDIALOG)));
    ASSERT_NE(save, nullptr);
    save->AddFilter("Dorvel Kestrix Catalog", MakeOSType("DKC4"), MakeOSType("DKC4"), "dkc");
    const IDFile proposed(PMString("Catalog"));
    const PMString title("Save file");
    const IDFile* chosen = save->SaveFile(&proposed, &title);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetUTF8Path(), "Catalog.chosen");
    const ChooserRecord& record = RecordedChoosers().back();
    EXPECT_EQ(record.kind, ChooserKind::SaveFile);
    ASSERT_EQ(record.filters.size(), 1u);
    EXPECT_EQ(record.filters[0].extension, "dkc");
    EXPECT_EQ(record.filters[0].name, "Dorvel Kestrix Catalog");
}

} // namespace
} // namespace kx
