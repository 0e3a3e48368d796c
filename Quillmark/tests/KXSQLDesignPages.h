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
#include <cstdio>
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

// Saves the document as `file`, closes it and opens the file again: its page items keep their
// UIDs, and `items` name them in the document opened.
inline void SaveAndOpenAgain(UIDRef& document, const fs::path& file, std::vector<UIDRef>& items)
{
    ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(document, IDFile(file)), kSuccess);
    ASSERT_EQ(Utils<IDocumentCommands>()->Close(document), kSuccess);
    document = UIDRef();
    ASSERT_EQ(Utils<IDocumentCommands>()->Open(&document, IDFile(file)), kSuccess);
    for (UIDRef& item : items)
        item = UIDRef(document.GetDataBase(), item.GetUID());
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

// A new pagehost opens the document, makes the typing of arguments[2] (a JSON array of {id, at,
// length, typed}: selects that range of the story of the item whose UID is id, at its end for an
// `at` below 0, and types the text over it, as a user types it; after the idle task's pass when
// arguments[3] is "after a pass"), lets the idle task refresh it and saves it as arguments[1]:
// its output tells the items the passes after the typing added and the undo steps the document
// then holds.
inline constexpr const char* kTypeStepsScript =
    "var doc = app.open(arguments[0], true);\n"
    "if (arguments[3] == 'after a pass') app.runIdleTasks(20000);\n"
    "var steps = JSON.parse(arguments[2]), items = doc.allPageItems;\n"
    "for (var s = 0; s < steps.length; ++s)\n"
    "    for (var i = 0; i < items.length; ++i)\n"
    "        if (items[i].id == steps[s].id) {\n"
    "            var at = steps[s].at < 0 ? items[i].contents.length : steps[s].at;\n"
    "            app.ui.selectText(items[i], at, at + steps[s].length);\n"
    "            app.ui.typeText(steps[s].typed);\n"
    "            app.ui.deselectAll();\n"
    "        }\n"
    "var before = doc.allPageItems.length;\n"
    "app.runIdleTasks(20000);\n"
    "$.writeln('added=' + (doc.allPageItems.length - before));\n"
    "doc.save(arguments[1]);\n"
    "var undone = 0;\n"
    "while (doc.undo()) ++undone;\n"
    "$.writeln('undo=' + undone);\n";

// One typing of kTypeStepsScript.
struct TypeStep
{
    UID id;
    int32 at, length;
    std::u16string typed;
};

inline std::string JSONOf(const std::vector<TypeStep>& steps)
{
    std::string json = "[";
    for (const TypeStep& step : steps)
    {
        std::string typed;
        for (const char16_t unit : step.typed)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(unit));
            typed += escaped;
        }
        json += (json.size() > 1 ? ", " : "") + std::string("{\"id\": ") +
                std::to_string(step.id.Get()) + ", \"at\": " + std::to_string(step.at) +
                ", \"length\": " + std::to_string(step.length) + ", \"typed\": \"" + typed +
                "\"}";
    }
    return json + "]";
}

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
