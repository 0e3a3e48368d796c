// A running host with the build's plug-ins (the settings dialog, Quillmark and the connector),
// a private user folder, and helpers for the project settings files and the dialog.
#pragma once

#include "objectmodel/BuildPlugInsWithout.h"

#include "ConnectorFixture.h"
#include "DorvelFilenameHandlers.h"
#include "IDialog.h"
#include "IQMSERemote.h"
#include "IWindow.h"
#include "QMSEID.h"
#include "objectmodel/Host.h"
#include "ui/AlertCenter.h"
#include "ui/Responders.h"
#include "ui/UIDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace qmse::test
{

namespace fs = std::filesystem;
using kxco::test::TempFolder;

inline const std::string kBOM = "\xEF\xBB\xBF";
inline const char* const kSuiteFile = "Dorvel Kestrix Prefs.xml";
inline const char* const kConnectFile = "Dorvel Connect Prefs.xml";

// A record as the settings dialog writes it: name, then the 23 values in file order.
struct Record
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> values; // key, value as written
};

// The build's plug-ins less the palette, whose presence the tests decide with a stand-in.
inline std::vector<fs::path> PlugInFolders(const fs::path& links)
{
    return {kx::test::BuildPlugInsWithout(links, {"KestrixUI.pln"})};
}

// The 24 lines of a record written fresh, with the values given (others empty) and "\r" ends.
inline std::string FreshRecord(const std::string& name,
                               const std::vector<std::pair<std::string, std::string>>& set = {})
{
    const char* keys[] = {"IPNumber",       "PortNumber",     "User",
                          "Password",       "Database",       "Datatable",
                          "DataID",         "DataDate",       "DataList",
                          "DesignPath",     "ImagePath",      "ImageExtention",
                          "SelectedConnection", "ODBCBase",   "FileBase",
                          "WordStylingFile", "InDesignTemplatePath", "GroupUsingListField",
                          "GroupContens",   "DataQuery",      "ScriptPath",
                          "PreScriptFile",  "PostScriptFile"};
    std::string out = "<BaseSettings>\r<BaseSettingName>" + name + "</BaseSettingName>\r";
    for (const char* key : keys)
    {
        std::string value;
        for (const auto& [k, v] : set)
            if (k == key)
                value = v;
        out += std::string("<") + key + ">" + value + "</" + key + ">\r";
    }
    return out + "</BaseSettings>\r";
}

// The text quoted for the shell, for the tests that run pagehost.
inline std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string Header(const std::string& selected, const std::string& sync)
{
    return kBOM + "<?xml>\r<SelectedBase>" + selected + "</SelectedBase>\r<SyncPrefs>" + sync +
           "</SyncPrefs>\r";
}

class QMSETest : public testing::Test
{
protected:
    TempFolder folder;
    kx::Host host{kx::HostOptions{PlugInFolders(folder.Path("plug-ins")), folder.Path("user")}};

    void SetUp() override
    {
        kx::ClearRecordedAlerts();
        kx::ClearRecordedDialogs();
    }

    static std::string PrefsPath(const std::string& file)
    {
        return PrefLocation().GetUTF8String() + file;
    }
    static void WritePrefs(const std::string& file, const std::string& bytes)
    {
        std::ofstream(PrefsPath(file), std::ios::binary) << bytes;
    }
    static std::string ReadPrefs(const std::string& file)
    {
        std::ifstream in(PrefsPath(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool Exists(const std::string& file) { return fs::exists(PrefsPath(file)); }
    static unsigned Mode(const std::string& file)
    {
        struct stat info{};
        return ::stat(PrefsPath(file).c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }
    static std::vector<std::string> Alerts()
    {
        std::vector<std::string> texts;
        for (const kx::AlertRecord& alert : kx::RecordedAlerts())
            texts.push_back(alert.message);
        return texts;
    }

    // Opens the settings dialog through IQMSERemote for the product; answer fills it.
    static void ShowDialog(const std::string& product, std::function<void(IDialog&)> answer)
    {
        kx::ScopedDialogResponder responder(
            [&](IDialog& dialog)
            {
                if (dialog.GetDialogPanel()->GetWidgetID() == kQMSEDialogWidgetID)
                    answer(dialog);
            });
        InterfacePtr<IQMSERemote> remote(
            CreateObject2<IQMSERemote>(ClassID(0x102C0A), PMIID(0x102C00)));
        ASSERT_NE(remote, nullptr);
        remote->ShowPrefsDialog(PMString(product));
        kx::ui::ForgetClosedDialogs();
    }
    static std::string Text(IDialog& dialog, const WidgetID& widget)
    {
        return kx::ui::GetText(dialog.GetDialogPanel(), widget).GetUTF8String();
    }
    // The entries of a drop-down, each followed by "|".
    static std::string Entries(IDialog& dialog, const WidgetID& widget);
    static bool Shown(IDialog& dialog, const WidgetID& widget)
    {
        IControlView* view = kx::ui::FindWidget(dialog.GetDialogPanel(), widget);
        return view != nullptr && view->IsVisible();
    }
    static PMRect Frame(IDialog& dialog, const WidgetID& widget)
    {
        IControlView* view = kx::ui::FindWidget(dialog.GetDialogPanel(), widget);
        return view != nullptr ? view->GetFrame() : PMRect();
    }
};

} // namespace qmse::test
