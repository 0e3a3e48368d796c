// Status lines, error alert, placeholders and page texts.
#include "Globale.h"

#include "MainWIN.h"
#include "gui/Date.h"
#include "gui/Dialogs.h"
#include "gui/SpecialFolder.h"
#include "gui/Text.h"
#include "gui/TextFile.h"

namespace Globale
{

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

void Status(const std::string& line)
{
    // Get() creates the wizard window if there is none yet, so a status line can be written at any
    // time.
    MainWIN& window = MainWIN::Get();
    window.InfoFLD.AppendText(line + "\n");
    const int endLine =
        window.InfoFLD.LineNumAtCharPos(static_cast<int>(window.InfoFLD.Text().size()));
    window.ScrollBar1.Maximum(endLine - 21);
    window.ScrollBar1.Value(window.ScrollBar1.Maximum());
    window.Refresh();
    // The log collects the same line with a CR LF ending, while the text area gets a bare LF.
    StatusLog += line + "\r\n";
}

void ShowError(const std::string& message, const std::string& explanation)
{
    gui::MessageDialog dialog;
    dialog.Icon = gui::DialogIcon::Caution;
    dialog.Message = message;
    dialog.Explanation = explanation;
    dialog.ActionButtonCaption = "Close";
    dialog.CancelButtonVisible = false;
    dialog.AlternateButtonVisible = false;
    dialog.ShowModal();
}

std::string ReplacePlaceholders(const std::string& text)
{
    // The product name goes in first and the second pass runs over that result, so an
    // Adobe_Software inside DorvelSoftware would be replaced too. Both values are read by
    // MainWIN::InfoFLD_Open; text prepared before that gets whatever they held until then.
    return gui::ReplaceAll(gui::ReplaceAll(text, "Dorvel_Software", DorvelSoftware),
                           "Adobe_Software", IDversion);
}

std::optional<FolderItem> InstallerFiles()
{
    auto program = gui::SpecialFolder::ProgramFolder();
    if (!program)
        return std::nullopt;
    return program->Child("Installer Files");
}

std::optional<FolderItem> ReadMeFile(const std::string& fileName)
{
    auto files = InstallerFiles();
    if (!files)
        return std::nullopt;
    // Only the path is built here. A value does not mean that the file is there, so callers test
    // Exists() themselves.
    return files->Child("Read Me").Child(fileName);
}

// On false the text area keeps its old text, which ShowPage relies on when it leaves the scroll
// bar alone.
bool PageText(const std::string& fileName)
{
    auto file = ReadMeFile(fileName);
    if (!file || !file->Exists())
        return false;
    auto in = gui::TextInputStream::Open(*file);
    if (!in)
        return false;
    // The text area shows UTF-8: a page text in another encoding is converted once here.
    const std::string bytes = in->ReadAll();
    const std::string text = gui::DecodeToUtf8(bytes, gui::DetectEncoding(bytes));
    MainWIN::Get().InfoFLD.Text(ReplacePlaceholders(text));
    return true;
}

std::string LogFileName()
{
    // The day is read at each call: two runs on one day get the same name, and a call after
    // midnight gets a new one.
    return gui::Date::Now().SQLDate() + " Installation Log.txt";
}

} // namespace Globale
