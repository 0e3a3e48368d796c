// A running host with the build's plug-ins (KestrixUI, Quillmark, KestrixIO, the connector),
// a private user folder with the suite's preference file, a design, template and script folder,
// the palette shown, and helpers for documents and page items.
#pragma once

#include "objectmodel/BuildPlugInsWithout.h"

#include "CreateObject.h"
#include "DorvelFilenameHandlers.h"
#include "FileBaseSaves.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXSQLData.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "IPageItems.h"
#include "IPanelControlData.h"
#include "ISpreadList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"
#include "Utils.h"
#include "objectmodel/Host.h"
#include "ui/AlertCenter.h"
#include "ui/Choosers.h"
#include "ui/UIDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace kxui::test
{
namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Written whole and dated back (kxco::test::DateBack): a test's file base is at rest once written.
inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    kxco::test::DateBack(path);
}

class TempFolder
{
public:
    TempFolder()
    {
        std::random_device seed;
        m_path = fs::temp_directory_path() /
                 ("kxui-test-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    fs::path Path(const std::string& name = {}) const
    {
        return name.empty() ? m_path : m_path / name;
    }
    // The folder's path text as the palette holds folders: ending with "/".
    std::string Folder(const std::string& name) const
    {
        fs::create_directories(m_path / name);
        return (m_path / name).string() + "/";
    }

private:
    fs::path m_path;
};

inline std::vector<fs::path> BuildPlugInFolders()
{
    std::vector<fs::path> folders;
    if (const char* plugins = std::getenv("KX_PLUGINS_DIR"))
        folders.emplace_back(plugins);
    return folders;
}

class KxUITest : public testing::Test
{
protected:
    // extraPlugIns: folders of test-only plug-ins loaded besides the build's; leftOut: the
    // file name of a build plug-in not to load.
    explicit KxUITest(const std::vector<fs::path>& extraPlugIns = {}, const std::string& leftOut = {})
        : host(kx::HostOptions{WithExtra(leftOut.empty() ? BuildPlugInFolders()
                                                         : std::vector<fs::path>{kx::test::BuildPlugInsWithout(folder.Path("plug-ins"), {leftOut})},
                                         extraPlugIns),
                               folder.Path("user")})
    {
    }
    static std::vector<fs::path> WithExtra(std::vector<fs::path> folders,
                                           const std::vector<fs::path>& extra)
    {
        folders.insert(folders.end(), extra.begin(), extra.end());
        return folders;
    }

    TempFolder folder;
    kx::Host host;
    std::string designs = folder.Folder("designs");
    std::string templates = folder.Folder("templates");
    std::string scripts = folder.Folder("scripts");
    UIDRef document;

    void SetUp() override
    {
        kx::ClearRecordedAlerts();
        kx::ClearRecordedChoosers();
        WriteSuitePrefs("Shop", designs, templates, scripts);
        // This test program's own copy of the palette state, as the plug-in's starts.
        DesignPath = PMString(designs);
        InDesignTemplatePath = PMString(templates);
        ScriptPath = PMString(scripts);
        PopItemSelection = "Select an Item Design";
        PopPageSelection = "Select a Page Design";
        PopTemplateSelection = PopCalcSelection = CalcSelection = PageList = PMString();
        myImageNameAndPath = myImageName = myImageExt = PMString();
    }
    void TearDown() override
    {
        if (document.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(document);
    }

    // The suite's preference file with one base setting, selected.
    static void WriteSuitePrefs(const std::string& name, const std::string& designFolder,
                                const std::string& templateFolder, const std::string& scriptFolder)
    {
        WriteBytes(PrefLocation().GetUTF8String() + "Dorvel Kestrix Prefs.xml",
                   "\xEF\xBB\xBF<?xml>\r<SelectedBase>" + name +
                       "</SelectedBase>\r<SyncPrefs>kFalse</SyncPrefs>\r<BaseSettings>\r"
                       "<BaseSettingName>" +
                       name + "</BaseSettingName>\r<DesignPath>" + designFolder +
                       "</DesignPath><InDesignTemplatePath>" + templateFolder +
                       "</InDesignTemplatePath><ScriptPath>" + scriptFolder +
                       "</ScriptPath></BaseSettings>\r\r");
    }

    static InterfacePtr<IPanelControlData> ShowPalette()
    {
        EXPECT_TRUE(kx::ui::ShowPanel(kKxUIPanelWidgetID));
        return kx::ui::QueryPanel(kKxUIPanelWidgetID);
    }
    // Shows widgets of a group that the palette's start hides (the mode switch's work).
    static void ShowWidgets(IPanelControlData* panel, std::initializer_list<WidgetID> widgets);
    // The entries of a drop-down and the index of its chosen one.
    static std::vector<std::string> Entries(IPanelControlData* panel, WidgetID widget);
    static int32 Chosen(IPanelControlData* panel, WidgetID widget);

    static std::vector<std::string> Alerts()
    {
        std::vector<std::string> texts;
        for (const kx::AlertRecord& alert : kx::RecordedAlerts())
            texts.push_back(alert.message);
        return texts;
    }

    // The selected base setting "Shop" over the tab-separated file `base`, keyed by "Code" (and
    // dated by "Date" when `dated`), with this test's folders.
    void WriteFileBaseShop(const fs::path& base, bool dated);
    // "Box.inds": one text frame showing the record's Name at its page's margin corner, so that
    // its cards stand in the cells of the grid.
    void WriteNameBoxDesign() const;

    // A new one-page document (600 x 800) in the front layout window.
    UIDRef NewDocumentInWindow();
    UIDRef SpreadLayer() const;
    UIDRef AddRectangle(const PMRect& bounds) const;
    UIDRef AddTextFrame(const PMRect& bounds, const char* text) const;
    static InterfacePtr<ITextModel> Story(const UIDRef& frame);
    static std::string Text(const UIDRef& frame);
    // The text frame on the first page of the front document that shows `text`; none without.
    UIDRef FrameShowing(const std::string& text) const;
    static std::string RawData(const UIDRef& item)
    {
        InterfacePtr<IKXSQLData> data(item, UseDefaultIID());
        return data != nullptr ? data->Get().GetUTF8String() : std::string("<none>");
    }
};

} // namespace kxui::test
