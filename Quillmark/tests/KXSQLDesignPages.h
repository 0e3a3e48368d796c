// What the pages of a catalogue show, to compare one refreshed after its user's edits with one
// built fresh: each card as it shows and every item standing on the pages.
#pragma once

#include "QuillmarkFixture.h"

#include "DorvelTextHandlers.h"
#include "IKxBarsRemote.h"
#include "IPageItemTypeUtils.h"
#include "KXSQLImageItem.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLSharedUtils.h"
#include "PagehostRun.h"

#include <algorithm>
#include <cstdio>
#include <string>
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

// kReopenScript run on the document `from`, saved as `to`.
inline CommandResult ReopenedInANewPagehost(const kxco::test::TempFolder& folder,
                                            const fs::path& from, const fs::path& to)
{
    folder.Write("reopen.jsx", kReopenScript);
    return RunPagehostScript(folder, "reopen.jsx",
                             ShellQuote(from.string()) + " " + ShellQuote(to.string()));
}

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

// A folder for a catalogue of samples/dialog-catalogue's make-catalogue.jsx: its "designs", the
// sample's items.txt and the pictures A.png and B.png of `images` in its "images".
inline void PutDialogCatalogueFiles(const fs::path& sample, const fs::path& where,
                                    const fs::path& images)
{
    fs::create_directories(where / "designs");
    fs::create_directories(where / "images");
    fs::copy_file(sample / "items.txt", where / "items.txt");
    DateBack(where / "items.txt");
    for (const char* image : {"A.png", "B.png"})
        fs::copy_file(images / image, where / "images" / image);
}

// samples/dialog-catalogue's records (and those of the catalogues its make-catalogue.jsx makes)
// changed so that each card merges again: K1's EAN, K2's picture, K3's and K4's group.
inline void ChangeDialogCatalogueValues(const fs::path& items)
{
    std::string text = ReadFile(items);
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"4006381330077", "4006381330084"}, {"12.5\tA", "12.5\tB"}, {"G3", "NEW3"},
             {"G4", "NEW4"}})
        text.replace(text.find(from), from.size(), to);
    std::ofstream(items, std::ios::binary) << text;
    DateBack(items);
}

} // namespace kxsql::test
