// A running host with the build's plug-ins (KestrixMain, Quillmark and the connector among
// them), a private user folder with a design folder, a file base and trusted scripts, and
// helpers for the engine's remote object, labels and the pages of built documents.
#pragma once

#include "QuillmarkFixture.h"

#include "DorvelLayoutHandlers.h"
#include "DorvelTrustedScripts.h"
#include "IGeometry.h"
#include "IKestrixLblData.h"
#include "IKxMainRemote.h"
#include "ILayoutControlData.h"
#include "IPageItems.h"
#include "ui/Choosers.h"
#include "ui/Responders.h"

#include <algorithm>

namespace kxmain::test
{

using namespace kxsql::test;

struct Label
{
    std::string text;
    int32 width = 0;
    int32 size = 0;
    int16 visibility = 0;
    friend bool operator==(const Label&, const Label&) = default;
};

class KxMainTest : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        std::filesystem::create_directories(folder.Path("designs"));
        std::filesystem::create_directories(folder.Path("scripts"));
    }

    static InterfacePtr<IKxMainRemote> Main()
    {
        return InterfacePtr<IKxMainRemote>(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
    }
    static IDocument* Doc(const UIDRef& document)
    {
        InterfacePtr<IDocument> doc(document, UseDefaultIID());
        return doc.get(); // the document keeps it
    }
    static Label LabelOf(const UIDRef& item)
    {
        InterfacePtr<IKestrixLblData> data(item, UseDefaultIID());
        if (data == nullptr)
            return {"<none>"};
        return {data->GetString().GetUTF8String(), data->GetWidth(), data->GetSize(),
                data->GetVisibility()};
    }
    static PMRect Bounds(const UIDRef& item)
    {
        return Utils<IGeometryFacade>()->GetItemsBounds(UIDList(item));
    }
    // The item's path (its frame without the stroke) in pasteboard coordinates.
    static PMRect PathBounds(const UIDRef& item)
    {
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        return geometry->GetPathBoundingBox(InnerToPasteboardMatrix(geometry));
    }
    static int32 PageCount(const UIDRef& document)
    {
        InterfacePtr<IPageList> pages(document, UseDefaultIID());
        return pages->GetPageCount();
    }
    // The top-level page items of the spread's first layer, in creation order.
    static std::vector<UIDRef> ItemsOf(const UIDRef& document, int32 spreadIndex = 0)
    {
        InterfacePtr<IHierarchy> layer(SpreadLayer(document, spreadIndex), UseDefaultIID());
        std::vector<UIDRef> items;
        for (int32 i = 0; i < layer->GetChildCount(); ++i)
            items.emplace_back(document.GetDataBase(), layer->GetChildUID(i));
        return items;
    }
    // The margin box of the page (from 1) in pasteboard coordinates.
    static PMRect MarginBox(const UIDRef& document, int32 page)
    {
        PMReal top = 0, left = 0, height = 0, width = 0;
        GetCurrentPagePos(Doc(document), page, top, left, height, width);
        return PMRect(left, top, left + width, top + height);
    }
    static std::string StoryText(const UIDRef& frame)
    {
        InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
        if (story == nullptr)
            return "<no story>";
        WideString text;
        story->CopyRange(0, story->TotalLength() - 1, text);
        return text.GetUTF8String();
    }
    static void OpenWindow(const UIDRef& document)
    {
        Utils<ILayoutUIUtils>()->OpenLayoutWindow(Doc(document));
    }

    // A settings file that trusts the scripts folder.
    void TrustScripts() const
    {
        const std::string prefs = TrustedScriptsPrefFolder().GetUTF8String();
        std::filesystem::create_directories(prefs);
        std::ofstream(prefs + "Dorvel Kestrix Prefs.xml", std::ios::binary)
            << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<BaseSettings>\r"
               "<BaseSettingName>One</BaseSettingName>\r<ScriptPath>"
            << folder.Text("scripts") + "/" << "</ScriptPath>\r</BaseSettings>\r";
    }

    // A file base of n records "R1".."Rn" with a Code and a Name column.
    void WriteFileBase(int32 records, const std::string& name = "base.txt") const
    {
        std::string text = "Code\tName\r";
        for (int32 i = 1; i <= records; ++i)
            text += "R" + std::to_string(i) + "\tName " + std::to_string(i) + "\r";
        folder.Write(name, text);
    }
    std::string Settings(const std::string& preScript = "", const std::string& postScript = "",
                         const std::string& type = "File", const std::string& base = "base.txt",
                         const std::string& scriptFolder = "") const
    {
        SettingsValues s;
        s[7] = "Code";
        s[10] = type;
        s[12] = folder.Text(base);
        s[17] = folder.Text("designs") + "/";
        s[18] = scriptFolder;
        s[19] = preScript;
        s[20] = postScript;
        return s.Text();
    }
    // An item design: one text frame of width x height saved at (dx, dy) from the margin corner
    // of its page.
    void WriteDesign(const std::string& name, PMReal width, PMReal height, PMReal dx = 0,
                     PMReal dy = 0, const char* text = "[Name]")
    {
        const UIDRef source = NewDocument();
        const PMRect margin = MarginBox(source, 1);
        const UIDRef frame =
            NewFrame(source, PMRect(margin.Left() + dx, margin.Top() + dy,
                                    margin.Left() + dx + width, margin.Top() + dy + height),
                     IPathUtils::kTextFrame, 0, text);
        Remote()->RemoteExportToFile(UIDList(frame), (folder.Text("designs") + "/" + name).c_str(),
                                     false);
    }
    std::string LogText(const std::string& name = "log.txt") const { return folder.Read(name); }
    PMString LogPath(const std::string& name = "log.txt") const
    {
        return folder.Text(name).c_str();
    }
};

} // namespace kxmain::test
