/*
 * Answers the upload's calls to the palette and the build engine from three file-level variables:
 * the upload data, the recorded labels and a call counter. The palette class copies the upload
 * data out, the engine class adds to the labels and the counter, and the state class hands out
 * references to all three so that a test can set and read them. Because the variables belong to
 * the plug-in and not to an object, separately created objects see the same state, and it lasts
 * until someone resets it.
 */
#include "KxULStandIns.h"

#include "CPMUnknown.h"
#include "IKxMainRemote.h"
#include "IKxUIMain.h"
#include "ImplementationFactory.h"
#include "PlugIn.h"
#include "PlugInResources.h"

#include <cstdlib>
#include <string>

namespace
{

// A `pagehost run` driver gives the palette's answers in the environment.
StandInUploadData FromEnvironment()
{
    // An unset variable leaves the defaults: empty paths and a grid of one by one. The template
    // path is the design's path with a suffix, so "Card.inds" gives "Card.inds.template.indd".
    StandInUploadData data;
    const char* design = std::getenv("KXUL_STANDIN_DESIGN");
    const char* scripts = std::getenv("KXUL_STANDIN_SCRIPTS");
    if (design != nullptr)
    {
        data.itemDesign = PMString(design);
        data.templatePath = PMString(std::string(design) + ".template.indd");
    }
    if (scripts != nullptr)
        data.scriptFolder = PMString(scripts);
    return data;
}

// Filled once, when the plug-in's variables are initialised, so the environment must be set before
// the plug-in is loaded. Later changes come only through UploadData().
StandInUploadData gUploadData = FromEnvironment();
std::vector<std::pair<UID, PMString>> gLabels;
int32 gDeletePreviewCalls = 0;

} // namespace

// Stands in for the palette. It keeps no data of its own, so what a test sets before the action
// runs is what the upload gets.
class KxULStandInPalette : public CPMUnknown<IKxUIMain>
{
public:
    using CPMUnknown::CPMUnknown;
    int32 UpdateDropLists() override { return 0; }
    int32 GetUploadData(PMString& itemDesign, PMString& templatePath, int32& rows, int32& columns,
                        PMReal& columnGutter, PMReal& rowGutter, PMString& scriptFolder) override
    {
        // Every output is overwritten, including with empty texts, so nothing the caller had in
        // them survives.
        itemDesign = gUploadData.itemDesign;
        templatePath = gUploadData.templatePath;
        rows = gUploadData.rows;
        columns = gUploadData.columns;
        columnGutter = gUploadData.columnGutter;
        rowGutter = gUploadData.rowGutter;
        scriptFolder = gUploadData.scriptFolder;
        return 0;
    }
    int32 RedrawPalette() override { return 200; }
};
CREATE_PMINTERFACE(KxULStandInPalette, kKxULStandInPaletteImpl)

class KxULStandInState : public CPMUnknown<IKxULStandInState>
{
public:
    using CPMUnknown::CPMUnknown;
    // Returns the variable itself and not a copy: an assignment through it is seen by the next
    // GetUploadData.
    StandInUploadData& UploadData() override { return gUploadData; }
    std::vector<std::pair<UID, PMString>>& Labels() override { return gLabels; }
    int32& DeletePreviewCalls() override { return gDeletePreviewCalls; }
};
CREATE_PMINTERFACE(KxULStandInState, kKxULStandInStateImpl)

class KxULStandInEngine : public CPMUnknown<IKxMainRemote>
{
public:
    using CPMUnknown::CPMUnknown;
    // Apart from labelling and DeletePreview, the engine's calls do nothing and answer with an
    // empty text or 0, so a test learns nothing from them about having been called.
    PMString CreateItemPreview(PMString) override { return {}; }
    PMString CreatePagePreview(int32, IDocument*, int32, PMString) override { return {}; }
    PMString CreateNewPage(int32, IDocument*, int32, int32, PMReal, PMReal, bool) override
    {
        return {};
    }
    void InsertPersistentDataOneObjectCmd(const UIDRef& item, PMString label) override
    {
        // Adds one entry per call, so an item labelled twice appears twice. Only the UID is kept,
        // without its database; equal UIDs from two documents cannot be told apart here.
        gLabels.emplace_back(item.GetUID(), label);
    }
    void DoOpenCmd(PMString) override {}
    void InsertSelectedFramesWithTextCmd(PMString, UIDList) override {}
    int32 ShowMsg() override { return 0; }
    void SavePageDesignCmd(IDocument*, int32, PMString&, PMString) override {}
    int32 DeletePreview() override
    {
        // Counted and not just flagged, so a test can check for exactly one call or for none. The
        // fixture sets it back to 0.
        ++gDeletePreviewCalls;
        return 0;
    }
    PMString GetGrid() override { return {}; }
    int32 CreateCatalog(IDocument*, int32, PMString, int32, PMString, PMReal, PMReal,
                        PMString) override
    {
        return 0;
    }
    int32 CreateCatalogFromCalc(IDocument*, int32, PMString, WideString, int32, PMString, PMReal,
                                PMReal, PMString) override
    {
        return 0;
    }
    int32 CreateCatalogWithGrid(IDocument*, int32, int32, int32, PMReal, PMReal, PMString, int32,
                                bool, PMString, PMReal, PMReal, PMString) override
    {
        return 0;
    }
    int32 CreateCatalogRubber(IDocument*, int32, int32, PMString, PMString, PMReal, PMReal,
                              ITextModel*, PMString) override
    {
        return 0;
    }
    int32 CreateCatalogCoords(IDocument*, int32, int32, PMString, PMString, PMReal, PMReal,
                              PMString) override
    {
        return 0;
    }
    int32 UpdateCatalog(IDocument*, PMString, PMString, bool, PMString) override { return 0; }
    void SetData(int32, int32, PMReal, PMReal) override {}
    void UpdateKestrixDroplist() override {}
    void ShowPersistData() override {}
    void HidePersistData() override {}
    void ExportTextAllFrames(IDocument*, WideString&) override {}
    void SaveCalcStyle(PMString, PMString) override {}
    int32 CalcCatalog(IDocument*, int32, int32, PMString, PMString, PMReal, PMReal, ITextModel*,
                      PMString) override
    {
        return 0;
    }
};
CREATE_PMINTERFACE(KxULStandInEngine, kKxULStandInEngineImpl)

namespace
{
// The state interface sits on the same boss as the palette, which is why a test reaches it by
// creating kKxUIMainBoss.
constexpr InterfaceEntry kPaletteInterfaces[] = {{IID_IKXUIMAIN, kKxULStandInPaletteImpl},
                                                 {IID_IKXULSTANDINSTATE, kKxULStandInStateImpl}};
constexpr InterfaceEntry kEngineInterfaces[] = {{IID_IKXMAINREMOTE, kKxULStandInEngineImpl}};
constexpr ClassDescription kClasses[] = {
    {kKxUIMainBoss, kInvalidClass, kPaletteInterfaces, "kKxUIMainBoss"},
    {kKxMainRemoteBoss, kInvalidClass, kEngineInterfaces, "kKxMainRemoteBoss"},
};
} // namespace

// A const object at namespace scope is private to its source file by default; "extern" lets the
// plug-in's entry, compiled separately, refer to it.
extern const PlugInResources kKxULStandInsResources = {
    .pluginID = kKxULStandInsPluginID,
    .name = "KxULStandIns",
    .version = "1.0",
    .classes = kClasses,
};
