#include "KxUISaveDesigns.h"

#include "CAlert.h"
#include "CreateObject.h"
#include "DorvelDialogHandlers.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelHeldDocument.h"
#include "DorvelLayoutHandlers.h"
#include "DorvelTextHandlers.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "IKxIOInputOutput.h"
#include "IKxMainRemote.h"
#include "IKxUISuite.h"
#include "ISelectionManager.h"
#include "KXSQLID.h"
#include "KeyStates.h"
#include "KxIOID.h"
#include "KxUIBuildCommands.h"
#include "KxUIGlobals.h"
#include "KxUIMaintainDropList.h"
#include "KxUIWidgetFunctions.h"
#include "SDKUtilities.h"
#include "Utils.h"

#include <array>

namespace
{
constexpr int kCatalogueFields[] = {1, 2, 3, 4, 5, 6};
constexpr int kEmptyFields = 10;

PMString RebuildCatalogueLine(const PMString& line)
{
    const PlatformChar tab(kTextChar_Tab);
    PMString rebuilt;
    for (int n : kCatalogueFields)
    {
        rebuilt.Append(myGetLine(line, tab, n));
        rebuilt.Append(tab);
    }
    for (int n = 0; n < kEmptyFields; ++n)
        rebuilt.Append(tab);
    for (int n : {17, 18})
    {
        rebuilt.Append(myGetLine(line, tab, n));
        rebuilt.Append(tab);
    }
    return rebuilt;
}

// The template name without its last extension ("a.b.indd" gives "a.b").
PMString WithoutLastExtension(const PMString& name)
{
    const int32 dot = name.LastIndexOfCharacter(PlatformChar('.'));
    return dot > 0 ? PMString(*name.Substring(0, dot)) : name;
}

const PMString kSaveDialogWait("the save dialog was open");
const PMString kNothingSaved("nothing was saved");

// Saves the document under path through the input-output plug-in (see DoSave).
int32 SaveDocumentAs(IDocument* document, const PMString& path)
{
    const PMString log = DesignPath + PMString("TempLog.log");
    InterfacePtr<IKxIOInputOutput> io(CreateObject2<IKxIOInputOutput>(kKxIOInputOutputBoss));
    return io == nullptr ? 0 : io->SaveDocAs(::GetUIDRef(document), path, log);
}

void RefreshPageLists(IPanelControlData* panel, const PMString& pageChoice,
                      const PMString& queueChoice)
{
    MaintainAnyDropLists(DesignPath, 0xAFE18, pageChoice, panel);
    MaintainAnyDropLists(DesignPath, 0xAFE3A, queueChoice, panel);
}

// Whether some entry of the page list names a page design (an entry may be empty).
bool NamesPageDesign(const PMString& pageList)
{
    const PlatformChar cr(kTextChar_CR);
    const int32 pages = CountNumber(pageList, cr) + 1;
    for (int32 n = 1; n <= pages; ++n)
        if (!myGetLine(pageList, cr, n).empty())
            return true;
    return false;
}

// A save proposes a name in its folder; without one the bare name would be saved in the
// process's working folder. True, and told, when the project settings name no such folder.
bool TellNoFolder(const PMString& folder, const char* kind, const char* what)
{
    if (!folder.empty())
        return false;
    CAlert::InformationAlert(PMString("The project settings name no ") + kind +
                             " folder: set one to save " + what + " there.");
    return true;
}

} // namespace

PMString ComposeCatalogue(const PMString& pageList, const PMString& designFolder,
                          int32* itemLines)
{
    int32 rebuilt = 0;
    const PlatformChar cr(kTextChar_CR);
    PMString lines;
    PMString names;
    const int32 pages = CountNumber(pageList, cr) + 1;
    for (int32 n = 1; n <= pages; ++n)
    {
        const PMString entry = myGetLine(pageList, cr, n);
        if (entry.empty())
            continue;
        PMString path = designFolder + entry;
        if (SDKUtilities::FileExistsForRead(path) != kSuccess)
            path.Append(".dkp");
        PMString pageFile;
        DorvelReadFileFast(path, pageFile);
        names.Append(entry);
        names.Append("***");
        const int32 count = CountNumber(pageFile, cr) + 1;
        for (int32 k = 1; k <= count; ++k)
        {
            const PMString line = myGetLine(pageFile, cr, k);
            if (line.empty())
                break;
            lines.Append(RebuildCatalogueLine(line));
            lines.Append(cr);
            ++rebuilt;
        }
    }
    lines.Append(names);
    if (itemLines != nullptr)
        *itemLines = rebuilt;
    return lines;
}

void SaveCatDesign(IPanelControlData* panel)
{
    if (TellNoFolder(DesignPath, "design", "catalogues"))
        return;
    int32 itemLines = 0;
    const PMString content = ComposeCatalogue(PageList, DesignPath, &itemLines);
    // A catalogue without an item line places nothing: an empty page list (no document open
    // either) wrote a file of no bytes.
    if (itemLines == 0)
    {
        CAlert::InformationAlert(NamesPageDesign(PageList)
                                     ? "The page designs of the page list hold no item line, so "
                                       "the catalogue would place nothing: nothing was saved."
                                     : "The page list names no page design (the Pages button "
                                       "adds pages, the page list's menu gives them a design): "
                                       "nothing was saved.");
        return;
    }
    PMString path;
    GetFullItemName(path, DesignPath, "Untitled", "Cat");
    DorvelSaveFileDialog(content, "DKC4", path);
    const PMString name = ExtractImageNameFromPath(path);
    if (!name.empty())
        RefreshPageLists(panel, PMString(), name);
}

void SavePageDesign(IPanelControlData* panel)
{
    IDocument* document = GetFrontDocument();
    if (document == nullptr)
    {
        CAlert::InformationAlert(NoDocumentSentence("save a page design from"));
        return;
    }
    if (TellNoFolder(DesignPath, "design", "page designs"))
        return;
    const int32 spread = GetCurrentSpread(document);
    // A page design or "New Page Design" proposes its own name in the design folder; without a
    // choice the proposal is a file there too ("Untitled"), not the bare prompt.
    const bool named =
        IsPageDesignChosen(PopPageSelection) || PopPageSelection == PMString("New Page Design");
    PMString path;
    GetFullItemName(path, DesignPath, named ? PopPageSelection : PMString("Untitled"), "Page");
    InterfacePtr<IKxMainRemote> engine(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
    if (engine == nullptr)
        return;
    engine->SavePageDesignCmd(document, spread, path, PopTemplateSelection);
    const PMString name = ExtractImageNameFromPath(path);
    if (name.empty())
        return;
    RefreshPageLists(panel, name, name);
    PMString saved;
    DorvelReadFileFast(path, saved);
    if (myGetLine(saved, PlatformChar(kTextChar_CR), 1).empty())
        CAlert::InformationAlert(PMString("The page design \"") + name +
                                 PMString("\" was saved without item lines: the page holds no "
                                          "preview frame, so it places nothing."));
}

void SaveItemDesign(IPanelControlData* panel)
{
    const bool shift = IsShiftKeyPressed();
    if (GetFrontDocument() == nullptr)
    {
        CAlert::InformationAlert(NoDocumentSentence("save an item design from"));
        return;
    }
    Utils<ISelectionUtils> selection;
    InterfacePtr<IKxUISuite> suite(selection ? selection->QuerySuite<IKxUISuite>() : nullptr);
    UIDList items;
    if (suite != nullptr)
        suite->GetLayoutSelection(items);
    if (items.IsEmpty() || suite->CanDoSomething())
    {
        CAlert::InformationAlert("Select the page items to save as an item design.");
        return;
    }
    if (TellNoFolder(DesignPath, "design", "item designs"))
        return;
    const DorvelHeldDocument held(items);
    // The chosen design's file, or a new one in the design folder: a list head ("Select an
    // Item Design", "Skip Item") is no file name.
    PMString path;
    GetFullItemName(path, DesignPath,
                    IsItemDesignChosen(PopItemSelection)
                        ? PopItemSelection
                        : PMString(shift ? "Untitled.inds" : "Untitled.idms"),
                    "Item");
    DorvelSaveDialog(path, shift ? "SNIPPETINDS" : "SNIPPET");
    if (path.empty())
        return;
    // The dialog may have closed the document or deleted items.
    items = held.LiveItems(items);
    if (items.IsEmpty())
    {
        CAlert::InformationAlert(held.GoneSentence(kSaveDialogWait, kNothingSaved));
        return;
    }
    InterfacePtr<IKXSQLRemote> remote(CreateObject2<IKXSQLRemote>(kKXSQLRemoteBoss));
    // Every snippet of this host closes with "</Document>", the ".inds" kind too: the position
    // block goes before it, or a design saved with Shift would lose its page position.
    if (remote != nullptr)
        remote->RemoteExportToFile(items, path, false);
    MaintainAnyDropLists(DesignPath, 0xAFE02, ExtractImageNameFromPath(path), panel);
}

void SaveTemplateDesign(IPanelControlData* panel)
{
    const DorvelHeldDocument held(GetFrontDocument());
    if (held.Get() == nullptr)
    {
        CAlert::InformationAlert(NoDocumentSentence("save as a template"));
        return;
    }
    if (TellNoFolder(InDesignTemplatePath, "template", "templates"))
        return;
    // A list head ("Select an InDesign Template", "None") is no file name.
    if (!IsTemplateChosen(PopTemplateSelection))
        PopTemplateSelection = "Untitled";
    PopTemplateSelection = WithoutLastExtension(PopTemplateSelection);
    PMString path = InDesignTemplatePath + PopTemplateSelection + PMString(".indd");
    DorvelSaveDialog(path, "INDD");
    if (path.empty())
        return;
    // The document the dialog was opened for, never one that came to the front meanwhile.
    IDocument* document = held.Get();
    if (document == nullptr)
    {
        CAlert::InformationAlert(held.GoneSentence(kSaveDialogWait, kNothingSaved));
        return;
    }
    const int32 saved = SaveDocumentAs(document, path);
    if (saved != 0)
    {
        // One alert for one failure: the host's own save may have given the reason already.
        if (saved != kKxIOFailureShown)
            CAlert::InformationAlert("Template Save failed");
        return;
    }
    MaintainAnyDropLists(InDesignTemplatePath, 0xAFE23, ExtractImageNameFromPath(path), panel);
}

int32 DoSave(PMString path)
{
    IDocument* document = GetFrontDocument();
    return document == nullptr ? 0 : SaveDocumentAs(document, path);
}
