// The remote interface as other plug-ins reach it: CreateObject(0x7C20C, 0x7C203).
#include "KxMainFixture.h"

#include "DocumentInUse.h"
#include "IKxMainPrefs.h"
#include "IWorkspace.h"

using namespace kxmain::test;

namespace
{

// Calls the remote interface directly and checks what it answers, what it logs or alerts, and what
// it leaves unchanged. Refusals are tested from several sides: operations that do nothing, a
// document already being updated, a missing calculation type, and bad build arguments. In these
// tests the return value is checked together with the document, the recorded alerts or the log.
// The last test concerns the tag flags, which must outlive a save, a close and a reopening.
class KxMainRemoteTest : public KxMainTest
{
};

TEST_F(KxMainRemoteTest, TheRemoteIsCreatedByItsNumbers)
{
    InterfacePtr<IPMUnknown> remote(CreateObject(ClassID(0x7C20C), PMIID(0x7C203)));
    EXPECT_NE(remote, nullptr);
}

TEST_F(KxMainRemoteTest, OperationsWithoutWorkAnswerEmptyAndChangeNothing)
{
    const UIDRef document = NewDocument();
    const std::vector<uint8> before = Image(document);
    InterfacePtr<IKxMainRemote> main = Main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->CreateItemPreview("x"), PMString());
    EXPECT_EQ(main->GetGrid(), PMString());
    main->DoOpenCmd("x");
    main->SetData(1, 2, 3, 4);
    main->UpdateKestrixDroplist();
    main->SaveCalcStyle("a", "b");
    // The string starts with content because an empty one could not show whether the export had
    // cleared it or left it alone.
    WideString text(u"kept");
    main->ExportTextAllFrames(Doc(document), text);
    EXPECT_EQ(text, WideString(u"kept"));
    EXPECT_EQ(Image(document), before);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KxMainRemoteTest, ShowMsgAlertsEveryTime)
{
    // Two calls are needed to show that a repeated message is neither suppressed nor merged with
    // the first.
    EXPECT_EQ(Main()->ShowMsg(), 0);
    EXPECT_EQ(Main()->ShowMsg(), 0);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Hello brave world!", "Hello brave world!"}));
}

TEST_F(KxMainRemoteTest, UpdateCatalogAnswersZeroAndLeavesAnUnlinkedDocument)
{
    const UIDRef document = NewDocument();
    NewFrame(document, PMRect(50, 50, 150, 150));
    const std::vector<uint8> before = Image(document);
    EXPECT_EQ(Main()->UpdateCatalog(Doc(document), "log", "layer", false, ""), 0);
    EXPECT_EQ(Main()->UpdateCatalog(Doc(document), "other", "", true, "x.txt"), 0);
    EXPECT_EQ(Image(document), before);
}

// Asked while the refresh pass (or a build) holds the document, from one of its scripts.
TEST_F(KxMainRemoteTest, UpdateCatalogOfAHeldDocumentIsRefused)
{
    const UIDRef document = NewDocument();
    // A named local keeps the document held until the test ends, so the call below meets it while
    // it is still marked as being updated.
    const DocumentUpdating refreshing(document.GetDataBase());
    EXPECT_EQ(Main()->UpdateCatalog(Doc(document), LogPath(), "", false, ""), 1);
    EXPECT_NE(LogText().find("Error:the document is being built or updated already"),
              std::string::npos);
}

// Called as the palette calls it (showProgress 1), the request is told as the build's refusal:
// the palette's Calculate would otherwise change nothing and say nothing.
TEST_F(KxMainRemoteTest, CalculationWithoutTypeAsksForOneAlsoWhenThePaletteCalls)
{
    const UIDRef document = NewDocument();
    // Twelve TABs leave twelve empty fields in front, so the type appended below becomes the
    // thirteenth field of the style.
    std::string style(12, '\t');
    // An empty type and the prompt text of the palette's list both count as no choice.
    for (const std::string& type : {std::string(), std::string("Select a Calculation Type")})
    {
        // Alerts accumulate, so they are cleared before each call; otherwise the second comparison
        // would see two messages instead of one.
        kx::ClearRecordedAlerts();
        EXPECT_NE(Main()->CalcCatalog(Doc(document), 0, 1, (style + type).c_str(), "", 100, 100,
                                      nullptr, Settings().c_str()),
                  0);
        EXPECT_EQ(Alerts(), (std::vector<std::string>{"Please select a calculation type!"}));
        kx::ClearRecordedAlerts();
        EXPECT_NE(Main()->CalcCatalog(Doc(document), 1, 1, (style + type).c_str(), LogPath(), 100,
                                      100, nullptr, Settings().c_str()),
                  0);
        EXPECT_EQ(Alerts(), (std::vector<std::string>{"Please select a calculation type!"}));
        EXPECT_NE(LogText().find("Error:No CalcStyle define"), std::string::npos);
    }
}

TEST_F(KxMainRemoteTest, BuildsRefusedForBadArgumentsAnswerNonZero)
{
    const UIDRef document = NewDocument();
    // The data and the design are valid, so each refusal below must come from the one bad
    // argument: no rows, a negative column count, a missing catalogue file, and 1000000 where the
    // other calls pass 1.
    WriteFileBase(3);
    WriteDesign("Box.inds", 100, 40);
    const std::string settings = Settings();
    InterfacePtr<IKxMainRemote> main = Main();
    EXPECT_NE(main->CreateCatalogWithGrid(Doc(document), 1, 0, 2, 0, 0, "Box", 1, true, "", 100,
                                          100, settings.c_str()),
              0);
    EXPECT_NE(main->CreateCatalogWithGrid(Doc(document), 1, 2, -1, 0, 0, "Box", 1, true, "", 100,
                                          100, settings.c_str()),
              0);
    EXPECT_NE(main->CreateCatalog(Doc(document), 1, folder.Text("missing.dkc").c_str(), 1, "",
                                  100, 100, settings.c_str()),
              0);
    EXPECT_NE(main->CreateCatalogFromCalc(Doc(document), 1, "Box\t0\t0\t0\t0\t1\r",
                                          WideString(u"Code\tName\rR1\tA\r"), 1000000, "", 100,
                                          100, settings.c_str()),
              0);
    // The page count shows that the refusals came before the document was extended.
    EXPECT_EQ(PageCount(document), 1);
}

TEST_F(KxMainRemoteTest, TagFlagsLiveOnTheWorkspaceAndSurviveSaving)
{
    const UIDRef document = NewDocument();
    InterfacePtr<IKxMainPrefs> prefs(Doc(document)->GetDocWorkSpace(), UseDefaultIID());
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetTagDisplayed(), 0);
    EXPECT_EQ(prefs->GetTagHilited(), 0);
    // The two values differ, so flags stored in each other's place would be noticed, and the
    // negative one shows that the sign is kept.
    prefs->SetTagDisplayed(1);
    prefs->SetTagHilited(-2);
    const std::string path = folder.Text("prefs.indd");
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(PMString(path.c_str()))), kSuccess);
    // Closing the document first forces the later read to come from the file and not from the
    // workspace still in memory.
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
    UIDRef reopened;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&reopened, IDFile(PMString(path.c_str()))), kSuccess);
    InterfacePtr<IKxMainPrefs> read(Doc(reopened)->GetDocWorkSpace(), UseDefaultIID());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTagDisplayed(), 1);
    EXPECT_EQ(read->GetTagHilited(), -2);
}

} // namespace
