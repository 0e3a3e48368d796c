// What the pages of a catalogue show, to compare one refreshed after its user's edits with one
// built fresh: each card as it shows and every item standing on the pages; and the folder a
// catalogue an earlier version saved is opened in.
#pragma once

#include "QuillmarkFixture.h"

#include "DorvelTextHandlers.h"
#include "IKxBarsRemote.h"
#include "IPageItemTypeUtils.h"
#include "KXSQLImageItem.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace kxsql::test
{

inline InterfacePtr<IKxBarsRemote> BarcodeEngine()
{
    return InterfacePtr<IKxBarsRemote>(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
}

// What a page item shows: a text frame its text and the items anchored in it, a barcode its
// digits, a picture frame the file it shows, a group its members.
inline std::string Shown(const UIDRef& item)
{
    Utils<IPageItemTypeUtils> types;
    if (IsBarCode(item))
    {
        PMString data;
        BarcodeEngine()->GetPersistBarVarData(item, data);
        return "barcode " + myGetLine(data, ';', 10).GetUTF8String();
    }
    if (types->IsTextFrame(item))
    {
        ITextModel* story = GetTextModelFromFrame(item);
        WideString text;
        story->CopyRange(0, story->TotalLength() - 1, text);
        std::string shown = "text " + text.GetUTF8String();
        for (const UIDRef& anchored : ItemsAnchoredIn(story))
            shown += " {" + Shown(anchored) + "}";
        return shown;
    }
    if (types->IsGroup(item))
    {
        std::string shown = "group";
        InterfacePtr<IHierarchy> group(item, UseDefaultIID());
        for (int32 i = 0; i < group->GetChildCount(); ++i)
            shown += " {" + Shown(UIDRef(item.GetDataBase(), group->GetChildUID(i))) + "}";
        return shown;
    }
    PMString file = "none";
    GetFirstImageName(item, file);
    return "picture " + fs::path(file.GetUTF8String()).filename().string();
}

// Each card as it shows, and every item standing on the pages, sorted.
struct Page
{
    std::vector<std::string> cards;
    std::vector<std::string> items;
};
inline Page PageOf(const UIDRef& document, const std::vector<UIDRef>& cards)
{
    Page page;
    for (const UIDRef& card : cards)
        page.cards.push_back(Shown(card));
    UIDList items(document.GetDataBase());
    GetPageItemList(document.GetDataBase(), items);
    for (int32 i = 0; i < items.Length(); ++i)
        page.items.push_back(Shown(items.GetRef(i)));
    std::sort(page.items.begin(), page.items.end());
    return page;
}

// The settings of a catalogue's file base "items.txt" of the folder (keys in "Code"), its pictures
// A.png and B.png (host/tests/document/images/rgb-40x30.png and photo-300x150-144dpi.png, copied
// into its "images") and its designs in "designs".
inline SettingsValues CatalogueFolderSettings(const TempFolder& folder)
{
    const char* source = std::getenv("KX_SOURCE_DIR");
    const fs::path samples =
        fs::path(source != nullptr ? source : ".") / "host/tests/document/images";
    fs::create_directories(folder.Path("images"));
    fs::copy_file(samples / "rgb-40x30.png", folder.Path("images/A.png"));
    fs::copy_file(samples / "photo-300x150-144dpi.png", folder.Path("images/B.png"));
    SettingsValues s;
    s[7] = "Code";
    s[8] = "png";
    s[9] = folder.Text("images") + "/";
    s[10] = "File";
    s[12] = folder.Text("items.txt");
    s[17] = folder.Text("designs") + "/";
    return s;
}

// A new pagehost opens the document, lets the idle task refresh it and saves it as `after`: its
// output tells whether that changed the document and the undo steps it made.
inline constexpr const char* kReopenScript = "var doc = app.open(arguments[0]);\n"
                                             "app.runIdleTasks(20000);\n"
                                             "$.writeln('modified=' + doc.modified);\n"
                                             "doc.save(arguments[1]);\n"
                                             "$.writeln('undo=' + doc.undo());\n";

// The folder where a sample catalogue was made: its items' settings name it, and their merge
// digests cover those settings, so the catalogue is opened there, by one test at a time (the
// lock), and the folder is removed afterwards.
class SampleCatalogueFolder
{
public:
    explicit SampleCatalogueFolder(std::string path)
        : m_path(std::move(path)),
          m_lock(::open((m_path + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600))
    {
        if (m_lock >= 0)
            ::flock(m_lock, LOCK_EX);
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    ~SampleCatalogueFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
        if (m_lock >= 0)
            ::close(m_lock);
    }
    SampleCatalogueFolder(const SampleCatalogueFolder&) = delete;
    SampleCatalogueFolder& operator=(const SampleCatalogueFolder&) = delete;

private:
    std::string m_path;
    int m_lock;
};

} // namespace kxsql::test
