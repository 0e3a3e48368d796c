// Unchanged refresh of the per-item updaters: 1,000 linked image frames that already show
// their record's image and 100 barcodes that already show their record's digits, updated with
// the same record again (no command may run); then the refresh pass itself over 1,000 linked
// image frames and 100 text frames each anchoring a barcode, from a file base. Prints ms per
// pass; run by hand (bin/KXSQLUpdaterBenchmark), never a test. Target: under 100 ms per pass.
#include "CmdUtils.h"
#include "CreateObject.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IPageItems.h"
#include "ISpreadList.h"
#include "IKXSQLRemote.h"
#include "IKxBarsRemote.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextFrameData.h"
#include "IInlineData.h"
#include "ICommandData.h"
#include "KXSQLBarcodeItem.h"
#include "KXSQLImageItem.h"
#include "KXSQLSharedUtils.h"
#include "Utils.h"
#include "objectmodel/Host.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Goes from the document to its first spread and first layer, then to the spread's own hierarchy
// node for that layer, which is the parent that new page items need. The result is a plain
// reference by UID, so it outlives the interface pointers released here.
UIDRef SpreadLayer(const UIDRef& document)
{
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(0));
    InterfacePtr<IHierarchy> spreadLayer(spread->QueryLayer(layer));
    return ::GetUIDRef(spreadLayer.get());
}

// Detaches the item by command but does not delete it, and hands the same reference back so that
// the call can sit inside the one to AnchorAtEnd.
UIDRef RemovedFromLayer(const UIDRef& item)
{
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
    remove->SetItemList(UIDList(item));
    CmdUtils::ProcessCommand(remove);
    return item;
}

// Anchors the item at the end of the frame's text.
void AnchorAtEnd(const UIDRef& frame, const UIDRef& item)
{
    InterfacePtr<ITextModel> story(Utils<ITextUtils>()->QueryTextModel(frame));
    // The story's length counts its closing paragraph end, so the last place to insert is one
    // before it: "[Name] " has 7 characters, the length is 8 and the anchor goes to index 7.
    const TextIndex at = story->TotalLength() - 1;
    InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
    // The object replacement character has to be in the text first: the inline command below takes
    // the range at..at and ties the item to the character found there.
    CmdUtils::ProcessCommandAndRelease(cmds->InsertCmd(at, std::make_shared<WideString>(std::u16string(1, u'\uFFFC'))));
    InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kChangeToInlineCmdBoss));
    InterfacePtr<IRangeData>(change, UseDefaultIID())->Set(at, at);
    InterfacePtr<IUIDData>(change, UseDefaultIID())->Set(item);
    change->SetItemList(UIDList(::GetUIDRef(story.get())));
    CmdUtils::ProcessCommand(change);
}

// The refresh pass (through the plug-in's remote interface) over linked image frames and text
// frames with an anchored barcode each, all showing their record already.
void BenchmarkRefreshPass(const fs::path& folder, int images, int anchoredBarcodes, int passes)
{
    const fs::path base = folder / "items.txt";
    {
        // Tabs part the fields and a carriage return ends each record. The file is closed before
        // any pass reads it.
        std::FILE* file = std::fopen(base.c_str(), "wb");
        std::fputs("Code\tImage\tEAN\tName\rA1\tA1\t400638133393\tPen\r", file);
        std::fclose(file);
    }
    // The settings are positional, so the empty fields between the semicolons must stay. The image
    // folder needs its closing slash: folder, the value A1 and the extension png together give
    // images/A1.png.
    const std::string settings =
        ";;;;;;Code;png;" + (folder / "images").string() + "/;File;;" + base.string() + ";;;;;;;;;;;";
    UIDRef documentRef;
    Utils<IDocumentCommands>()->New(documentRef, 1);
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    IDataBase* db = documentRef.GetDataBase();
    const UIDRef layer = SpreadLayer(documentRef);
    UIDList items(db);
    for (int i = 0; i < images; ++i)
    {
        // Forty frames a row, 12 points apart and 10 wide: item 41 lies at x 48, y 48. A thousand
        // frames make 25 rows ending at y 334, clear of the text frames that start at 400.
        const PMReal x = 36 + (i % 40) * 12, y = 36 + (i / 40) * 12;
        const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(layer, PMRect(x, y, x + 10, y + 10),
                                                                        IPathUtils::kGraphicFrame);
        SetKXSQLData(frame, "[Image]", "A1", settings.c_str(), "", "", "");
        items.Append(frame.GetUID());
    }
    InterfacePtr<IKxBarsRemote> engine(
        static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
    // Without the barcode engine the loop makes nothing, and the pass runs over the image frames
    // alone.
    for (int i = 0; i < anchoredBarcodes && engine != nullptr; ++i)
    {
        // Twenty frames a column, 20 points apart: item 25 lies at y 500, from x 136 to 230.
        const PMReal y = 400 + (i % 20) * 20;
        const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(layer, PMRect(36 + (i / 20) * 100, y, 130 + (i / 20) * 100, y + 18),
                                                                  WideString("[Name] "));
        UIDRef made, where = layer;
        // The call fills in made, which the next steps link and anchor. It gets a copy of the
        // layer, as the layer itself is const and serves the later frames too.
        engine->CreateBarCode("EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;", "400638133393",
                              0, 0, 60, 15, made, where, 1, "");
        // The barcode carries just its field. The record key and the settings are put on the text
        // frame that anchors it, and only that frame joins the list.
        SetKXSQLData(made, "[EAN]", "", "", "", "", "");
        AnchorAtEnd(frame, RemovedFromLayer(made));
        SetKXSQLData(frame, "kKXSQLDefaultStringKey", "A1", settings.c_str(), "", "", "");
        items.Append(frame.GetUID());
    }
    InterfacePtr<IKXSQLRemote> remote(static_cast<IKXSQLRemote*>(::CreateObject(kKXSQLRemoteBoss, IID_IKXSQLREMOTE)));
    if (remote == nullptr)
        return;
    // Does the real merging and placing untimed, so that the timed passes below find every item up
    // to date.
    remote->RemoteUpdateItemsInList(document.get(), items, false, PMString(), "Quillmark"); // merges and places
    // Shows that the first pass really placed the images; a fast pass over empty frames would
    // prove nothing.
    int placed = 0;
    for (int i = 0; i < images; ++i)
    {
        PMString path;
        GetFirstImageName(items.GetRef(i), path);
        placed += path.IsEmpty() ? 0 : 1;
    }
    std::printf("images placed by the first pass: %d of %d\n", placed, images);
    // Taken after the first pass, whose own steps must not count against the unchanged ones.
    const int32 steps = CmdUtils::UndoStepCount(document.get());
    // The shortest pass is kept, as it is the one least disturbed by other programs.
    double best = 1e9;
    for (int pass = 0; pass < passes; ++pass)
    {
        const auto start = Clock::now();
        remote->RemoteUpdateItemsInList(document.get(), items, false, PMString(), "Quillmark");
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("unchanged refresh pass over %d image frames and %d anchored barcodes: %.1f ms per pass (best of %d)\n",
                images, anchoredBarcodes, best, passes);
    std::printf("undo steps made by the unchanged passes: %d (must be 0)\n",
                CmdUtils::UndoStepCount(document.get()) - steps);
    Utils<IDocumentCommands>()->Close(documentRef);
}

} // namespace

int main()
{
    constexpr int kImages = 1000, kBarcodes = 100, kPasses = 5;
    // The process id keeps the folders of two simultaneous runs apart.
    const fs::path folder = fs::temp_directory_path() / ("kxsql-updaters-" + std::to_string(::getpid()));
    fs::create_directories(folder / "images");
    // The copy is named after the record's value, A1, because the image path is built from it. A
    // missing source image throws and ends the run.
    fs::copy_file(fs::path(KXSQL_SOURCE_DIR) / "host/tests/document/images/rgb-40x30.png",
                  folder / "images/A1.png");
    {
        // The inner block ends the host before the folder holding its user data is removed.
        kx::Host host(kx::HostOptions{{KXSQL_PLUGINS_DIR}, folder / "user"});
        UIDRef documentRef;
        Utils<IDocumentCommands>()->New(documentRef, 1);
        InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
        IDataBase* db = documentRef.GetDataBase();
        const UIDRef layer = SpreadLayer(documentRef);
        // No base file is named here: the updaters are handed the header and the record directly.
        const std::string settings = ";;;;;;Code;png;" + (folder / "images").string() + "/;File;;;;;;;;;;;;;";
        // Names and values pair up by position, each ended by a carriage return. The value has
        // twelve digits; the thirteenth of an EAN-13 is the check digit computed from them.
        const WideString header("Code\rEAN\r"), record("A1\r400638133393\r");

        std::vector<UIDRef> frames, barcodes;
        for (int i = 0; i < kImages; ++i)
        {
            const PMReal x = 36 + (i % 40) * 12, y = 36 + (i / 40) * 12;
            const UIDRef frame = Utils<IPathUtils>()->CreateRectangleSpline(layer, PMRect(x, y, x + 10, y + 10),
                                                                            IPathUtils::kGraphicFrame);
            SetKXSQLData(frame, "[Code]", "A1", settings.c_str(), "", "", "");
            // This first call places the image; the timed loop repeats it with the same arguments,
            // so nothing is left to change.
            UpdateImageItem(frame, header, record, db, document.get(), "A1", settings.c_str(), false,
                            "Quillmark", false, "");
            frames.push_back(frame);
        }
        InterfacePtr<IKxBarsRemote> engine(
            static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
        for (int i = 0; i < kBarcodes && engine != nullptr; ++i)
        {
            UIDRef made, where = layer;
            engine->CreateBarCode("EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;",
                                  "400638133393", 36, 400 + i, 136, 430 + i, made, where, 1, "");
            // Standing on the layer by itself, this barcode needs the key and settings that an
            // anchored one leaves to its frame.
            SetKXSQLData(made, "[EAN]", "A1", settings.c_str(), "", "", "");
            barcodes.push_back(made);
        }
        // Read after the set-up, which ran commands of its own.
        const int32 steps = CmdUtils::UndoStepCount(document.get());
        double best = 1e9;
        for (int pass = 0; pass < kPasses; ++pass)
        {
            const auto start = Clock::now();
            for (const UIDRef& frame : frames)
                UpdateImageItem(frame, header, record, db, document.get(), "A1", settings.c_str(),
                                false, "Quillmark", false, "");
            for (const UIDRef& barcode : barcodes)
            {
                // Each call starts from an invalid result, so none carries over from the barcode
                // before.
                UIDRef result(nullptr, kInvalidUID);
                UpdateBarItem(result, barcode, layer, header, record, db, document.get(), "A1",
                              settings.c_str(), false, false, "", "");
            }
            best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::printf("unchanged refresh of %d image frames and %zu barcodes: %.1f ms per pass (best of %d)\n",
                    kImages, barcodes.size(), best, kPasses);
        std::printf("commands run by the unchanged passes: %d (must be 0)\n",
                    CmdUtils::UndoStepCount(document.get()) - steps);
        // Builds a document of its own but uses the same host and images/A1.png, so it must run
        // before both are gone.
        BenchmarkRefreshPass(folder, kImages, kBarcodes, kPasses);
    }
    fs::remove_all(folder);
    return 0;
}
