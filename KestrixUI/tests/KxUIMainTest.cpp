// IKxUIMain as the other plug-ins reach it: the plug-in's own palette state, loaded from the
// suite's preference file.
#include "KxUIFixture.h"

#include "IKxUIMain.h"
#include "KxUIMain.h"

using namespace kxui::test;

namespace
{

InterfacePtr<IKxUIMain> Service()
{
    return InterfacePtr<IKxUIMain>(CreateObject2<IKxUIMain>(kKxUIMainBoss));
}

using KxUIMainTest = KxUITest;

TEST(KxUIMainAlone, WithoutThePlugInNothingAnswersAndRedrawPalReturnsQuietly)
{
    TempFolder folder;
    kx::Host host{kx::HostOptions{{}, folder.Path("user")}};
    EXPECT_EQ(Service(), nullptr);
    redrawPal(); // the companion palette is not installed
    EXPECT_TRUE(kx::RecordedAlerts().empty());
}

TEST_F(KxUIMainTest, RedrawLoadsTheSelectedSettingAndUpdateListsNewFiles)
{
    // The palette loads the selected setting (empty folders) when it is shown; then another
    // setting with designs is selected in the preference file.
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    designs = folder.Folder("designs2");
    templates = folder.Folder("templates2");
    WriteSuitePrefs("Shop2", designs, templates, scripts);
    WriteBytes(fs::path(designs) / "A.dkp", "x");
    WriteBytes(fs::path(templates) / "T.indd", "x");
    InterfacePtr<IKxUIMain> service = Service();
    ASSERT_NE(service, nullptr);

    // Until the new setting is loaded the plug-in's design folder is the empty one: heads only.
    EXPECT_EQ(service->UpdateDropLists(), 0);
    EXPECT_EQ(Entries(panel, kKxUIPageDesignWidgetID).size(), 4u);

    EXPECT_EQ(service->RedrawPalette(), 200);
    EXPECT_EQ(
        Entries(panel, kKxUIPageDesignWidgetID),
        (std::vector<std::string>{"Select a Page Design", "-", "New Page Design", "-", "A.dkp"}));
    EXPECT_EQ(Entries(panel, kKxUITemplateWidgetID).back(), "T.indd");

    WriteBytes(fs::path(designs) / "N.dkc", "x");
    WriteBytes(fs::path(designs) / "I.inds", "x");
    EXPECT_EQ(service->UpdateDropLists(), 0);
    EXPECT_EQ(Entries(panel, kKxUIPageDesignWidgetID),
              (std::vector<std::string>{"Select a Page Design", "-", "New Page Design", "-",
                                        "A.dkp", "-", "N.dkc"}));
    EXPECT_EQ(Entries(panel, kKxUIPageQueueWidgetID).back(), "N.dkc");
    EXPECT_EQ(Entries(panel, kKxUIItemDesignWidgetID).back(), "I.inds");
    EXPECT_EQ(Chosen(panel, kKxUIPageDesignWidgetID), 0);
    // The script list is not refreshed by the service.
    EXPECT_EQ(Entries(panel, kKxUIScriptWidgetID), (std::vector<std::string>{"None", "-"}));

    // Another project selected in the preference file is loaded by the next redraw.
    const std::string other = folder.Folder("other");
    WriteBytes(fs::path(other) / "O.dkp", "x");
    WriteSuitePrefs("Other", other, templates, scripts);
    EXPECT_EQ(service->RedrawPalette(), 200);
    EXPECT_EQ(Entries(panel, kKxUIPageDesignWidgetID).back(), "O.dkp");
}

TEST_F(KxUIMainTest, UploadDataGivesTheChosenDesignsAsPathsAndThePalettesGrid)
{
    WriteBytes(fs::path(designs) / "Q.idms", "x");
    WriteBytes(fs::path(designs) / "Q.inds", "x");
    WriteBytes(fs::path(templates) / "Catalogue.indd", "x");
    InterfacePtr<IPanelControlData> panel = ShowPalette();
    InterfacePtr<IKxUIMain> service = Service();
    ASSERT_NE(service, nullptr);
    service->RedrawPalette();

    PMString item("?"), templatePath("?"), scriptFolder("?");
    int32 rows = -1, columns = -1;
    PMReal horizontalGap = -1, verticalGap = -1;
    // Nothing chosen: the paths are built from the prompts; the caller tests them.
    EXPECT_EQ(service->GetUploadData(item, templatePath, rows, columns, horizontalGap, verticalGap,
                                     scriptFolder),
              0);
    EXPECT_EQ(item.GetUTF8String(), designs + "Select an Item Design");
    EXPECT_EQ(templatePath.GetUTF8String(), templates + "Select an InDesign Template.indd");
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 3);

    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUIItemDesignWidgetID, PMString("Q.inds")));
    ASSERT_TRUE(kx::ui::ChooseEntry(panel, kKxUITemplateWidgetID, PMString("Catalogue.indd")));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIRowsWidgetID, "2.9"));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIColumnsWidgetID, "-1.5"));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIHorizontalGapWidgetID, "12.5"));
    ASSERT_TRUE(kx::ui::TypeText(panel, kKxUIVerticalGapWidgetID, "4"));
    EXPECT_EQ(service->GetUploadData(item, templatePath, rows, columns, horizontalGap, verticalGap,
                                     scriptFolder),
              0);
    EXPECT_EQ(item.GetUTF8String(), designs + "Q.inds");
    EXPECT_EQ(templatePath.GetUTF8String(), templates + "Catalogue.indd");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, -1);
    EXPECT_EQ(horizontalGap, 12.5);
    EXPECT_EQ(verticalGap, 4);
    EXPECT_EQ(scriptFolder.GetUTF8String(), scripts);
}

} // namespace
