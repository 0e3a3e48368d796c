// The scripting property of the barcode data string, driven by a .jsx through `pagehost run`
// on a document that holds a barcode drawn by the engine.
#include "BarsHost.h"

#include "IKxBarsLblData.h"

#include "IDocument.h"
#include "Utils.h"
#include "objectmodel/ProcessOutput.h"

#include <fstream>

namespace
{

using BarsHost::Settings;
using kx::test::ShellQuote;

class KxBarsScriptTest : public BarsHost::BarsHostTest
{
protected:
    // The script runs in a separate process, so it sees the document only as it was last saved to
    // disk, and its results come back as exit code and captured output.
    kx::test::CommandResult RunScript(const std::string& source)
    {
        // The temporary stream closes at the end of its statement, so the script is completely
        // written before the command starts.
        const std::filesystem::path script = m_folder / "bars.jsx";
        std::ofstream(script) << source;
        return kx::test::RunCommand(ShellQuote(KX_PAGEHOST_PROGRAM) + " --plugins " +
                                    ShellQuote(std::getenv("KX_PLUGINS_DIR")) + " --user-folder " +
                                    ShellQuote((m_folder / "user").string()) + " run " +
                                    ShellQuote(script.string()));
    }
};

TEST_F(KxBarsScriptTest, AScriptReadsAndWritesTheDataStringAndNoBarChanges)
{
    // The data string is these settings with the digits directly behind them, so the expected
    // output joins the two without a separator.
    const std::string settings = Settings("EAN-13");
    InterfacePtr<IKxBarsRemote> remote = Remote();
    UIDRef barcode;
    UIDRef where = Layer();
    remote->CreateBarCode(PMString(settings.c_str()), "400638133393", 100, 100, 195, 160, barcode,
                          where, 1, "");
    ASSERT_NE(barcode.GetDataBase(), nullptr);
    // Taken before the script runs, as the reference for the comparison after reopening.
    const auto bars = PasteboardPaths(barcode);
    const std::filesystem::path in = m_folder / "in.pgdoc", out = m_folder / "out.pgdoc";
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_document, IDFile(in)), kSuccess);

    // Each writeln yields one line of the expected output. The undo and redo lines print the
    // call's result before the string, and the brackets make the empty string of a plain rectangle
    // visible.
    const kx::test::CommandResult run = RunScript(
        "var doc = app.open(" + ShellQuote(in.string()) + ");\n"
        "var item = doc.allPageItems[0];\n"
        "$.writeln(item.kxBarsData);\n"
        "item.kxBarsData = 'Code 39;;;kFalse;kFalse;kFalse;kFalse;kFalse;100;ABC';\n"
        "$.writeln(item.kxBarsData);\n"
        "$.writeln(doc.undo() + ' ' + item.kxBarsData);\n"
        "$.writeln(doc.redo() + ' ' + item.kxBarsData);\n"
        "var plain = doc.pages[0].rectangles.add({geometricBounds: [10, 10, 40, 40]});\n"
        "$.writeln('[' + plain.kxBarsData + ']');\n"
        "doc.save(" + ShellQuote(out.string()) + ");\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, settings + "400638133393\n"
                       "Code 39;;;kFalse;kFalse;kFalse;kFalse;kFalse;100;ABC\n"
                       "true " + settings + "400638133393\n"
                       "true Code 39;;;kFalse;kFalse;kFalse;kFalse;kFalse;100;ABC\n"
                       "[]\n");

    UIDRef saved;
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&saved, IDFile(out)), kSuccess);
    // The barcode keeps its UID through both saves, so the old UID is paired with the database of
    // the reopened document.
    const UIDRef reread(saved.GetDataBase(), barcode.GetUID());
    InterfacePtr<IKxBarsLblData> data(reread, UseDefaultIID());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetString(), PMString("Code 39;;;kFalse;kFalse;kFalse;kFalse;kFalse;100;ABC"));
    // The script assigned only the string; the values stored beside it must come through the
    // write, undo, redo and save.
    EXPECT_EQ(data->GetWidth(), 160);
    EXPECT_EQ(data->GetSize(), 12);
    EXPECT_EQ(data->GetVisibility(), 0);
    // Releases the interface into the reopened document before that document is closed.
    data.reset();
    EXPECT_EQ(PasteboardPaths(reread), bars); // writing the property redraws nothing
    Utils<IDocumentCommands>()->Close(saved);
}

} // namespace
