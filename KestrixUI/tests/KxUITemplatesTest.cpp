// The palette's template list driven by scripts as a person drives it, with the real build
// engine, input-output and upload plug-ins: a template (".indt") opens as a new untitled
// document that builds, saves and the upload never write over; a file that cannot be opened
// is told with its cause and create then builds nowhere; a document chosen again is shown.
#include "KxUIFixture.h"

#include "scripting/CardsScript.h"
#include "scripting/ScriptEngine.h"

namespace kxui::test
{
namespace
{

// Script helpers: the palette, the alerts shown (answered with the default button) and cards().
const std::string kPrelude = std::string(kx::test::kCardsScript) + R"(
var palette = app.ui.panel(0xAFE00);
var alerts = [];
app.ui.setAlertResponder(function (message) { alerts.push(message); return 1; });
)";

class KxUITemplatesTest : public KxUITest
{
protected:
    fs::path base = folder.Path("base.txt");
    std::string pageTemplate = templates + "page.indt";

    void SetUp() override
    {
        KxUITest::SetUp();
        WriteBytes(base, "Code\tName\rR1\tChair\rR2\tTable\r");
        WriteFileBaseShop(base, false);
        WriteNameBoxDesign();
        // The template and a document of the template folder, each with a frame of its own.
        SaveDocument(pageTemplate, "From the template");
        SaveDocument(templates + "T.indd", "The document T");
        WriteBytes(templates + "junk.indt", "not a document");
        WriteBytes(templates + "empty.indt", "");
        ShowPalette();
    }
    void SaveDocument(const std::string& path, const char* text)
    {
        NewDocumentInWindow();
        AddTextFrame(PMRect(20, 20, 300, 60), text);
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(PMString(path))), kSuccess);
        Utils<IDocumentCommands>()->Close(document);
        document = UIDRef();
    }
    static std::string Run(const std::string& script)
    {
        kx::ScriptRunOptions options;
        options.name = "palette.jsx";
        const kx::ScriptOutcome outcome = kx::RunJavaScript(kPrelude + script, options);
        EXPECT_EQ(outcome.result, kSuccess)
            << outcome.errorMessage.GetUTF8String() << " (line " << outcome.errorLine << ")";
        return outcome.value.GetUTF8String();
    }
    static std::vector<std::string> Split(const std::string& text)
    {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('~', start)) != std::string::npos; start = end + 1)
            parts.push_back(text.substr(start, end - start));
        parts.push_back(text.substr(start));
        return parts;
    }
};

// The template's document builds twice from the lists shown, and the upload between the builds
// finds the design shown; neither the builds nor a save write the template.
TEST_F(KxUITemplatesTest, ATemplateOpensAsAnUntitledDocumentThatNothingWritesOver)
{
    const std::string before = ReadBytes(pageTemplate);
    const std::vector<std::string> got = Split(Run(R"(
palette.chooseEntry(0xAFE23, 'page.indt');
var doc = app.activeDocument;
var out = [doc.name, '[' + doc.filePath + ']', doc.modified, doc.allPageItems[0].contents];
palette.chooseEntry(0xAFE02, 'Box.inds');
palette.typeText(0xAFE06, '1');
palette.typeText(0xAFE05, '2');
palette.click(0xAFE1B);
out.push(cards(doc), palette.getText(0xAFE02), palette.getText(0xAFE23));
var job = 'no dialog';
app.ui.setDialogResponder(function (dialog) { job = dialog.getText(0x90209); dialog.pressCancel(); });
app.ui.runAction(0x90204);
out.push(job);
palette.click(0xAFE1B);
out.push(cards(doc));
try { doc.save(); out.push('saved'); } catch (refused) { out.push(refused.message); }
out.push(alerts.join('|'));
out.join('~');
)"));
    ASSERT_EQ(got.size(), 11u) << ::testing::PrintToString(got);
    EXPECT_TRUE(got[0].starts_with("Untitled-")) << got[0];
    EXPECT_EQ(got[1], "[]");
    EXPECT_EQ(got[2], "false");
    EXPECT_EQ(got[3], "From the template");
    EXPECT_EQ(got[4], "Chair,Table");
    EXPECT_EQ(got[5], "Box.inds");
    EXPECT_EQ(got[6], "page.indt");
    EXPECT_EQ(got[7], "Box"); // the upload's job is named after the design shown
    EXPECT_EQ(got[8], "Chair,Chair,Table,Table");
    EXPECT_EQ(got[9], "the document has no file yet: save(path) names one");
    // The second build's cards join the first's on page 1, which the build tells.
    EXPECT_EQ(got[10], "The catalogue was built with these problems:\r1 page that already held "
                       "cards of an earlier build got this build's cards too: 1");
    EXPECT_EQ(ReadBytes(pageTemplate), before);
}

// A template file that is no document is told with its cause when chosen; create then builds
// in no document (not in the one opened from the template before); a template that opens
// lets it build again.
TEST_F(KxUITemplatesTest, ATemplateThatCannotBeOpenedIsToldAndNothingIsBuilt)
{
    const std::vector<std::string> got = Split(Run(R"(
palette.chooseEntry(0xAFE23, 'page.indt');
var before = app.activeDocument;
palette.chooseEntry(0xAFE02, 'Box.inds');
var out = [];
var names = ['junk.indt', 'empty.indt'];
for (var i = 0; i < names.length; i++) {
    alerts = [];
    var documents = app.documents.length;
    palette.chooseEntry(0xAFE23, names[i]);
    palette.click(0xAFE1B);
    out.push(alerts.join('|'), cards(before), app.documents.length - documents);
}
alerts = [];
palette.chooseEntry(0xAFE23, 'page.indt');
palette.click(0xAFE1B);
out.push(alerts.join('|'), app.activeDocument.name != before.name, cards(app.activeDocument));
out.join('~');
)"));
    ASSERT_EQ(got.size(), 9u) << ::testing::PrintToString(got);
    for (const auto& [at, name, cause] :
         {std::tuple{0, "junk.indt", "not a document: "},
          std::tuple{3, "empty.indt", "not a document (the file is empty): "}})
    {
        EXPECT_EQ(got[at], "The document could not be opened. " + std::string(cause) + templates +
                               name + "|The template \"" + name +
                               "\" could not be opened: nothing was built.");
        EXPECT_EQ(got[at + 1], "") << name;
        EXPECT_EQ(got[at + 2], "0") << name;
    }
    EXPECT_EQ(got[6], "");
    EXPECT_EQ(got[7], "true");
    EXPECT_EQ(got[8], "Chair,Table");
}

// A document (".indd") of the template list opens as itself; chosen again while open, the one
// open comes to the front instead of a second copy.
TEST_F(KxUITemplatesTest, ADocumentChosenAgainIsShownNotOpenedTwice)
{
    const std::vector<std::string> got = Split(Run(R"(
var documents = app.documents.length;
palette.chooseEntry(0xAFE23, 'T.indd');
var opened = app.activeDocument;
var out = [opened.name, opened.filePath];
var other = app.documents.add();
app.ui.openLayoutWindow(other);
palette.chooseEntry(0xAFE23, 'None');
palette.chooseEntry(0xAFE23, 'T.indd');
out.push(app.activeDocument.name, app.documents.length - documents, alerts.join('|'));
out.join('~');
)"));
    EXPECT_EQ(got, (std::vector<std::string>{"T.indd", templates + "T.indd", "T.indd", "2", ""}));
}

} // namespace
} // namespace kxui::test
