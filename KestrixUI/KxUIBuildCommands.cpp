#include "KxUIBuildCommands.h"

#include "CreateObject.h"
#include "DocumentInUse.h"
#include "DorvelBaseSettingSentence.h"
#include "DorvelDesignRefusal.h"
#include "DorvelDialogHandlers.h"
#include "DorvelFileCheck.h"
#include "DorvelFileHandlers.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelHeldDocument.h"
#include "DorvelLayoutHandlers.h"
#include "DorvelProjectPassword.h"
#include "DorvelTextHandlers.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IKXCOBaseCheck.h"
#include "IKXCOWaitScope.h"
#include "IKxMainRemote.h"
#include "IKxUISuite.h"
#include "ILayerList.h"
#include "ILayoutControlData.h"
#include "IPageItems.h"
#include "ISelectionManager.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "KXSQLBaseSettingCheck.h"
#include "KXSQLSharedPrefs.h"
#include "KXSQLSharedUtils.h"
#include "KeyStates.h"
#include "KxMainTellLines.h"
#include "KxUIBuiltRemote.h"
#include "KxUICalcStyle.h"
#include "KxUIGlobals.h"
#include "KxUIGridFields.h"
#include "KxUIID.h"
#include "KxUIMaintainDropList.h"
#include "KxUIPalView.h"
#include "KxUIWidgetFunctions.h"
#include "Utils.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
const PMString kPrompt("PROMPT");

IDocument* FrontDocument()
{
    Utils<ILayoutUIUtils> layout;
    return layout ? layout->GetFrontDocument() : nullptr;
}

InterfacePtr<IKxMainRemote> QueryBuildEngine()
{
    return InterfacePtr<IKxMainRemote>(CreateObject2<IKxMainRemote>(kKxMainRemoteBoss));
}

PMString DebugLogPath(const char* name)
{
    // Without a design folder there is no place for the log (never the working folder).
    if (!IsCommandKeyPressed() || DesignPath.empty())
        return {};
    PMString path(DesignPath);
    path.Append(name);
    return path;
}

PMString DatabaseSettings()
{
    PMString settings;
    CreateDBInfo(settings);
    return settings;
}

bool IsChosen(const PMString& choice, const WidgetID& list)
{
    if (choice.empty())
        return false;
    const std::span<const std::string_view> heads = DropListHeadEntries(list);
    const std::string text = choice.GetUTF8String();
    return std::find(heads.begin(), heads.end(), text) == heads.end();
}

// Puts the file base and image folder back on every way out of a command.
class KeepConnectionFolders
{
public:
    KeepConnectionFolders() : m_fileBase(FileBase), m_imagePath(ImagePath) {}
    ~KeepConnectionFolders()
    {
        FileBase = m_fileBase;
        ImagePath = m_imagePath;
    }
    KeepConnectionFolders(const KeepConnectionFolders&) = delete;
    KeepConnectionFolders& operator=(const KeepConnectionFolders&) = delete;

private:
    PMString m_fileBase, m_imagePath;
};

// Asks for this run's file base when the setting says "PROMPT" or Shift is held, and for the
// image folder when that says "PROMPT". False when the file chooser was cancelled.
bool ChooseThisRunsFolders(bool& fileBaseChosen)
{
    fileBaseChosen = false;
    if (FileBase == kPrompt || IsShiftKeyPressed())
    {
        PMString chosen;
        DorvelSelectFile(chosen, "TEXT");
        if (chosen.empty())
            return false;
        FileBase = chosen;
        fileBaseChosen = true;
    }
    if (ImagePath == kPrompt)
        DorvelSelectFolder(ImagePath);
    return true;
}

// The document a command took before its choosers, when it is still open and in front;
// otherwise the user is told that outcome (nothing was built...) and the answer is nil.
IDocument* StillInFront(const DorvelHeldDocument& held, const char* outcome)
{
    IDocument* document = held.Get();
    if (document != nullptr && document == FrontDocument())
        return document;
    if (document == nullptr)
        kxmain::TellRefusal(held.GoneSentence("the file chooser was open", outcome));
    else
        kxmain::TellRefusal(PMString("The document \"") + held.Name() +
                                 PMString("\" is no longer in front: ") + PMString(outcome) +
                                 PMString("."));
    return nullptr;
}

// Tells why the bases cannot be read, in one alert with a line per base, with the sentences of
// the connector's base check (those with which the example's driver refuses a build, a login
// refused for its password with the base setting whose password it was); setting: the base
// setting the bases are, named by the sentence of a data query, or empty; fileBaseChosen: the
// file base was chosen for this run, the file read and named as such, not the setting's own.
// False, and nothing told, when every base can be read or the connector is not installed.
bool TellUnreadableBases(const std::vector<PMString>& bases, const PMString& setting = PMString(),
                         bool fileBaseChosen = false)
{
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    if (check == nullptr)
        return false;
    PMString told;
    for (const PMString& settings : bases)
        // The loaded setting's DataQuery is quoted as its user wrote it.
        if (const PMString why = check->WhyUnreadableWithQuery(
                settings, setting, setting.empty() ? PMString() : DataQuery);
            !why.empty())
        {
            if (!told.empty())
                told.Append(PMString("\r"));
            told.Append(fileBaseChosen ? NamingGivenFileBase(why, setting, "chosen")
                                       : WithPasswordLender(why, settings));
        }
    if (told.empty())
        return false;
    kxmain::TellRefusal(told);
    return true;
}

// Tells why the selected base setting's values cannot be used (a ";" in one would cut the
// database settings string the build carries); false, and nothing told, when they can.
bool TellUnusableSetting()
{
    const PMString why = LoadedSettingValueProblem(SelectedSettings);
    if (why.empty())
        return false;
    kxmain::TellRefusal(why);
    return true;
}

// The bases the update reads: the distinct settings of the document's linked items (those with
// a key, as the update takes them), with the file base of this run when one was chosen.
std::vector<PMString> LinkedBases(IDocument* document, bool fileBaseChosen,
                                  const PMString& fileBase)
{
    IDataBase* dataBase = document->GetDocumentDataBase();
    UIDList items(dataBase);
    GetUpdatePageItemList(dataBase, items);
    releaseGroup(items);
    std::vector<PMString> bases;
    std::set<std::u16string> seen;
    for (int32 i = 0; i < items.Length(); ++i)
    {
        PMString carried, key, settings, objectSettings, buildOrder, dateStamp;
        GetKXSQLData(items.GetRef(i), carried, key, settings, objectSettings, buildOrder,
                     dateStamp);
        if (settings.empty() || key.empty())
            continue;
        if (fileBaseChosen)
            settings = WithFileBase(settings, fileBase);
        if (seen.insert(settings.GetUTF16String()).second)
            bases.push_back(settings);
    }
    return bases;
}

// Tells why the palette's grid cannot be built on the active page; false when it can.
bool TellGridProblem(IDocument* document, int32 rows, int32 columns, PMReal horizontalGap,
                     PMReal verticalGap)
{
    const PMString problem =
        PaletteGridProblem(document, rows, columns, horizontalGap, verticalGap);
    if (problem.empty())
        return false;
    kxmain::TellRefusal(problem);
    return true;
}

// The run's choices are used up; the lists keep what they show, and the next press (or the
// upload) reads them again.
void ResetDesignChoices()
{
    PopPageSelection = OldPopPageSelection = "Select a Page Design";
    PopItemSelection = OldPopItemSelection = "Select an Item Design";
}

bool FileExists(const PMString& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path.GetUTF8String()), error);
}

// The file of the chosen page design (its page file, else its catalogue file) or item design.
PMString ChosenDesignFile(bool pageChosen)
{
    PMString path;
    if (pageChosen)
    {
        GetFullItemName(path, DesignPath, PopPageSelection, "Page");
        PMString catalogue;
        if (!FileExists(path))
            GetFullItemName(catalogue, DesignPath, PopPageSelection, "Cat");
        if (FileExists(catalogue))
            path = catalogue;
        // Neither file there: the entry as the list shows it ("Shelf.dkp") names the file.
        else if (const std::string entry = PopPageSelection.GetUTF8String();
                 !FileExists(path) && (entry.ends_with(".dkp") || entry.ends_with(".dkc")))
            path = DesignPath + PopPageSelection;
    }
    else
        GetFullItemName(path, DesignPath, PopItemSelection, "Item");
    return path;
}

// Whether the page design at path holds nothing but blanks and line ends, as one saved from a
// page without preview frames does: the build engine places nothing from it and says nothing.
bool HoldsNoItemLine(const PMString& path)
{
    PMString lines;
    DorvelReadFileFast(path, lines);
    const std::string text = lines.GetUTF8String();
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Tells, in the words the example's driver refuses a build with, why the chosen design's file
// cannot be read, or an item design placed, or why a page design places nothing (the engine
// refuses it with a log line alone); false when it can. A design that went away after it was
// chosen would otherwise be tried for every record.
bool TellUnreadableDesign(IDocument* document, bool pageChosen, const PMString& path)
{
    const std::string whose = OfBaseSetting(SelectedSettings);
    std::string why = DorvelTable::WhyFileCannotBeOpened(
        pageChosen ? "The page design" : "The item design", path, whose);
    if (why.empty() && !pageChosen)
        why = WhyDesignCannotBePlaced(document, path, whose);
    if (why.empty() && pageChosen && HoldsNoItemLine(path))
        why = "The page design \"" + path.GetUTF8String() + "\"" + whose +
              " holds no item line, so it places nothing: nothing was built.";
    if (why.empty())
        return false;
    kxmain::TellRefusal(PMString(why));
    return true;
}

// The story of the first selected item when it is a text frame. False when the first selected
// item is no text frame; true with story nil when nothing is selected.
bool StoryOfFirstSelectedFrame(InterfacePtr<ITextModel>& story)
{
    Utils<ISelectionUtils> selection;
    InterfacePtr<IKxUISuite> suite(selection ? selection->QuerySuite<IKxUISuite>() : nullptr);
    UIDList items;
    if (suite != nullptr)
        suite->GetLayoutSelection(items);
    if (items.IsEmpty())
        return true;
    InterfacePtr<IHierarchy> frame(items.GetRef(0), UseDefaultIID());
    InterfacePtr<IMultiColumnTextFrame> columns(
        frame != nullptr && frame->GetChildCount() > 0
            ? InterfacePtr<IMultiColumnTextFrame>(items.GetDataBase(), frame->GetChildUID(0),
                                                  UseDefaultIID())
            : InterfacePtr<IMultiColumnTextFrame>());
    if (columns == nullptr)
        return false;
    story.reset(columns->QueryTextModel());
    return story != nullptr;
}
} // namespace

bool IsItemDesignChosen(const PMString& choice)
{
    return IsChosen(choice, kKxUIItemDesignWidgetID);
}
bool IsPageDesignChosen(const PMString& choice)
{
    return IsChosen(choice, kKxUIPageDesignWidgetID);
}
bool IsTemplateChosen(const PMString& choice)
{
    return IsChosen(choice, kKxUITemplateWidgetID);
}

PMString CreateCat(PMString file)
{
    const PMString log = DebugLogPath("DEBUGLogCreateCat.txt");
    IDocument* document = FrontDocument();
    const PMString settings = DatabaseSettings();
    const int page = document != nullptr ? GetActivePageNumber(document) : 0;
    if (page == 0)
        return {};
    if (InterfacePtr<IKxMainRemote> engine = QueryBuildEngine())
        engine->CreateCatalog(document, 1, file, page, log, 100.0, 100.0, settings);
    return {};
}

PMString CreateCatWithGrid(PMString itemDesign, int32 rows, int32 columns, PMReal horizontalGap,
                           PMReal verticalGap, bool16 columnFirst)
{
    const PMString log = DebugLogPath("DEBUGLogCreateCatGrid.txt");
    IDocument* document = FrontDocument();
    const PMString settings = DatabaseSettings();
    const int page = document != nullptr ? GetActivePageNumber(document) : 0;
    if (page == 0)
        return {};
    InterfacePtr<IKxMainRemote> engine = QueryBuildEngine();
    if (engine == nullptr)
        return {};
    const int32 status =
        engine->CreateCatalogWithGrid(document, 1, rows, columns, horizontalGap, verticalGap,
                                      itemDesign, page, columnFirst, log, 100.0, 100.0, settings);
    // Stopped before the last record (above 1, IKxMainRemote.h): when the host refused the
    // design after all, its reason follows the linked-record plug-in's "Import Failure", as the
    // example's build tells it.
    if (status > 1)
        if (const std::string why =
                DesignRefusalSentence(itemDesign, OfBaseSetting(SelectedSettings));
            !why.empty())
            kxmain::TellRefusal(PMString(why));
    return {};
}

// A build or the refresh pass works on the document (the update was clicked from one of their
// scripts): the build engine refuses the update.
static void TellUpdateRefused()
{
    kxmain::TellRefusal(
        "The catalogue was not updated: the document is being built or updated "
        "already; update it once that has returned.");
}

PMString UpdateCatalogCmd(PMString fileBase, bool16 chosenForThisRun)
{
    const PMString log = DebugLogPath("DEBUGLogUpdate.txt");
    IDocument* document = FrontDocument();
    Utils<ILayoutUIUtils> layoutUtils;
    InterfacePtr<ILayoutControlData> layout(layoutUtils ? layoutUtils->QueryFrontLayoutData()
                                                        : nullptr);
    if (document == nullptr || layout == nullptr)
        return {};
    // The active layer as the first spread holds it; without it there is nothing to update.
    InterfacePtr<IDocumentLayer> activeLayer(layout->QueryActiveLayer());
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<ISpread> firstSpread(
        spreads != nullptr && spreads->GetSpreadCount() > 0 ? spreads->QueryNthSpread(0) : nullptr);
    if (firstSpread == nullptr || activeLayer == nullptr)
        return {};
    InterfacePtr<IHierarchy> spreadLayer(firstSpread->QueryLayer(activeLayer));
    InterfacePtr<ISpreadLayer> named(spreadLayer, UseDefaultIID());
    if (named == nullptr)
        return {};
    if (InterfacePtr<IKxMainRemote> engine = QueryBuildEngine())
        if (engine->UpdateCatalog(document, log, named->GetName(), chosenForThisRun, fileBase) != 0)
            TellUpdateRefused();
    return {};
}

void RunCreateCatalogue()
{
    // The palette's check of the bases and the work after it remember together a server that
    // ran into the deadline: it is waited for once.
    const InterfacePtr<IKXCOWaitScope> waits(CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss));
    // A file base is read whole, in one state, by the check and the build.
    if (waits != nullptr)
        waits->HoldFileBasesForBuild();
    int32 rows = 3, columns = 3;
    PMReal horizontalGap = 0.0, verticalGap = 0.0;
    GetBasicWidgetData(rows, columns, horizontalGap, verticalGap, PopItemSelection,
                       PopPageSelection, PopTemplateSelection);
    const bool pageChosen = IsPageDesignChosen(PopPageSelection);
    if (!pageChosen && !IsItemDesignChosen(PopItemSelection))
    {
        kxmain::TellRefusal("Please Select an Item Design or a Page Design");
        return;
    }
    // The template the list shows did not open: the document in front is another one.
    if (!UnopenedTemplate.empty() && PopTemplateSelection == UnopenedTemplate)
    {
        kxmain::TellRefusal(PMString("The template \"") + UnopenedTemplate +
                                 PMString("\" could not be opened: nothing was built."));
        return;
    }
    KeepConnectionFolders keep;
    IDocument* document = FrontDocument();
    if (document == nullptr)
    {
        kxmain::TellRefusal(NoDocumentSentence("build the catalogue in"));
        return;
    }
    // Clicked from a script that a build of this document runs (an item script): the engine would
    // refuse the build; the design's preview goes, or the build under way would take it for a card.
    if (DocumentUpdating::IsUpdating(::GetDataBase(document)))
    {
        DeletePreviewCmd();
        kxmain::TellRefusal("The catalogue was not built: the document is being built or updated "
                                 "already; build it once that has returned.");
        return;
    }
    // Without the build engine nothing is built and nothing is told.
    const bool engineInstalled = QueryBuildEngine() != nullptr;
    if (engineInstalled && !pageChosen &&
        TellGridProblem(document, rows, columns, horizontalGap, verticalGap))
        return;
    const bool16 columnFirst = !IsOptionAltKeyPressed();
    const DorvelHeldDocument held(document);
    bool fileBaseChosen = false;
    // Asked before the previews go: a cancelled chooser leaves the document as it was.
    if (!ChooseThisRunsFolders(fileBaseChosen))
        return;
    if (StillInFront(held, "nothing was built") == nullptr)
        return;
    // A refused build leaves no preview of its design behind, as the engine's refusals do not.
    const PMString path = ChosenDesignFile(pageChosen);
    if (engineInstalled &&
        (TellUnusableSetting() || TellUnreadableDesign(document, pageChosen, path) ||
         TellUnreadableBases({DatabaseSettings()}, SelectedSettings,
                             fileBaseChosen && SelectedConnection == PMString("File"))))
    {
        DeletePreviewCmd();
        return;
    }
    DeletePreviewCmd();
    if (pageChosen)
        CreateCat(path);
    else
        CreateCatWithGrid(path, rows, columns, horizontalGap, verticalGap, columnFirst);
    ResetDesignChoices();
}

void RunUpdateCatalogue()
{
    // The palette's check of the bases and the work after it remember together a server that
    // ran into the deadline: it is waited for once.
    const InterfacePtr<IKXCOWaitScope> waits(CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss));
    IDocument* document = FrontDocument();
    if (document == nullptr)
    {
        kxmain::TellRefusal(NoDocumentSentence("update its linked items"));
        return;
    }
    // Told before a file base is asked for, as the create tells it.
    if (DocumentUpdating::IsUpdating(::GetDataBase(document)))
    {
        TellUpdateRefused();
        return;
    }
    const DorvelHeldDocument held(document);
    KeepConnectionFolders keep;
    bool fileBaseChosen = false;
    if (!ChooseThisRunsFolders(fileBaseChosen))
        return;
    document = StillInFront(held, "nothing was updated");
    if (document == nullptr)
        return;
    if (QueryBuildEngine() != nullptr &&
        TellUnreadableBases(LinkedBases(document, fileBaseChosen, FileBase)))
        return;
    UpdateCatalogCmd(FileBase, fileBaseChosen);
}

void RunCalculation()
{
    // The palette's check of the bases and the work after it remember together a server that
    // ran into the deadline: it is waited for once.
    const InterfacePtr<IKXCOWaitScope> waits(CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss));
    // A file base is read whole, in one state, by the check and the build.
    if (waits != nullptr)
        waits->HoldFileBasesForBuild();
    KeepConnectionFolders keep;
    IDocument* document = FrontDocument();
    if (document == nullptr)
    {
        kxmain::TellRefusal(NoDocumentSentence("calculate the catalogue in"));
        return;
    }
    if (GetActivePageNumber(document) == 0)
        return;
    const PMString log = DebugLogPath("DEBUGLogCalc.txt");
    PMString style;
    if (!CreateCalcStyle(style)) // refused with an alert naming the field
        return;
    const PMString calcType = myGetLine(style, '\t', 13);
    const DorvelHeldDocument held(document);
    bool fileBaseChosen = false;
    if (!ChooseThisRunsFolders(fileBaseChosen))
        return;
    document = StillInFront(held, "nothing was calculated");
    if (document == nullptr)
        return;
    const int page = GetActivePageNumber(document);
    if (page == 0)
        return;
    const PMString settings = DatabaseSettings();
    InterfacePtr<IKxMainRemote> engine = QueryBuildEngine();
    if (engine != nullptr &&
        (TellUnusableSetting() ||
         TellUnreadableBases({settings}, SelectedSettings,
                             fileBaseChosen && SelectedConnection == PMString("File"))))
        return;
    // The engine, called as the palette calls it, would end the run without a word.
    if (engine != nullptr &&
        (calcType.empty() || calcType == PMString("Select a Calculation Type")))
    {
        kxmain::TellRefusal("Please select a calculation type!");
        return;
    }
    InterfacePtr<ITextModel> story;
    if ((calcType == "Measure Placement" || calcType == "Measure Placement-Inline") &&
        !StoryOfFirstSelectedFrame(story))
    {
        kxmain::TellRefusal("The first selected page item is not a text frame: the " + calcType +
                            " flows the records through the story of a text frame.");
        return;
    }
    if (engine != nullptr)
        engine->CalcCatalog(document, 1, page, style, log, 100.0, 100.0, story, settings);
}
