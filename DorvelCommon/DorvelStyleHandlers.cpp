/*
 * Resolves the names of swatches and styles to UIDs in a document's workspace, creates missing
 * ones and puts colours, stroke weights, styles and text on page items. kInvalidUID stands for a
 * name without a match, and the colour and object style paths then leave the item as it is. Fill,
 * stroke, fitting and text changes run as commands; object styles go through the host's utilities,
 * and vertical justification is set on the frame itself. GetBasicElementStyle and
 * SetBasicElementStyle are a pair that carries an item's look by names rather than UIDs.
 */
#include "DorvelStyleHandlers.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "ICommandData.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IObjectStyles.h"
#include "IPageItems.h"
#include "ISwatchList.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "IWorkspace.h"
#include "Utils.h"

#include <array>
#include <string_view>

namespace {

// Colours of the preview frames; the last row serves every other name.
struct PreviewColor {
    std::string_view name;
    PMReal red, green, blue;
};
// The unnamed row must stay last: GetAndApplyColorUID starts from back() and skips empty names in
// its search. New named colours go before it.
constexpr std::array kPreviewColors = {
    PreviewColor{"PreviewBlue", 0, 0.6, 1},
    PreviewColor{"PreviewRed", 1, 0.5, 0.5},
    PreviewColor{"", 0.6, 1, 0.6},
};

// Vertical justification codes 1 to 4 and the host's values; other codes centre.
constexpr std::array<int32, 4> kVerticalJustifications = {0, 1, 2, 3};
// The same value as code 2 has in the table above.
constexpr int32 kCentreJustification = 1;

const PMString kNormalGraphicsFrame("[Normal Graphics Frame]");

// A null document becomes an empty UIDRef instead of being dereferenced; callers test the returned
// pointer before they use it.
InterfacePtr<ISwatchList> SwatchListOf(IDocument* document)
{
    return InterfacePtr<ISwatchList>(document != nullptr ? document->GetDocWorkSpace() : UIDRef(), UseDefaultIID());
}

// The IID is named because table styles sit behind the same IStyleGroupManager type under another
// IID, as GetTableStyleUID shows.
InterfacePtr<IStyleGroupManager> ObjectStylesOf(const IPMUnknown* workspace)
{
    return InterfacePtr<IStyleGroupManager>(workspace, IID_IOBJECTSTYLEGROUPMANAGER);
}

InterfacePtr<IWorkspace> WorkspaceOf(IDocument* document)
{
    return InterfacePtr<IWorkspace>(document != nullptr ? document->GetDocWorkSpace() : UIDRef(), UseDefaultIID());
}

// Fill and stroke differ only in the attribute class: an attribute object of that class carries
// the swatch UID, and the command applies it to the item.
void ApplyColor(const UIDRef& item, UID swatch, ClassID attributeClass)
{
    // SetBasicElementStyle passes the result of GetColorUID on unchecked and relies on this test
    // for names without a swatch.
    if (swatch == kInvalidUID)
        return;
    // CreateObject hands over a reference of its own, which the InterfacePtr takes and releases at
    // the end of the function.
    InterfacePtr<IPersistUIDData> attribute(static_cast<IPersistUIDData*>(CreateObject(attributeClass, IID_IPERSISTUIDDATA)));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyAttributeCmdBoss));
    InterfacePtr<IApplyAttrListData> attributes(command, IID_IATTRIBUTELISTDATA);
    // A command that could not be created shows up here too, since a query on a null command
    // leaves attributes null.
    if (attribute == nullptr || attributes == nullptr)
        return;
    attribute->SetUID(swatch);
    attributes->AddAttribute(attribute);
    command->SetItemList(UIDList(item));
    CmdUtils::ProcessCommand(command);
}

PMString StyleName(IDataBase* dataBase, UID style)
{
    InterfacePtr<IObjectStyleInfo> info(dataBase, style, UseDefaultIID());
    return info != nullptr ? info->GetName() : PMString();
}

} // namespace

UID GetColorUID(IDocument* document, PMString name)
{
    InterfacePtr<ISwatchList> swatches = SwatchListOf(document);
    if (swatches == nullptr)
        return kInvalidUID;
    const UIDRef swatch = swatches->FindSwatch(name);
    // A swatch that was not found is told by its null database, the same test CreateColors makes
    // before it adds one.
    return swatch.GetDataBase() != nullptr ? swatch.GetUID() : kInvalidUID;
}

// Works in two commands: the first makes the colour object, the second enters it in the swatch
// list. Channels run from 0 to 1, as in the preview rows.
void CreateColors(IDocument* document, const PMString& name, PMReal red, PMReal green, PMReal blue)
{
    InterfacePtr<ISwatchList> swatches = SwatchListOf(document);
    if (swatches == nullptr || swatches->FindSwatch(name).GetDataBase() != nullptr)
        return;
    const UIDRef listRef = ::GetUIDRef(swatches);

    InterfacePtr<ICommand> newColor(CmdUtils::CreateCommand(kNewColorCmdBoss));
    InterfacePtr<IUIDData> newColorList(newColor, UseDefaultIID());
    InterfacePtr<IStringData> swatchName(newColor, UseDefaultIID());
    InterfacePtr<IColorData> color(newColor, UseDefaultIID());
    if (newColorList == nullptr || swatchName == nullptr || color == nullptr)
        return;
    newColorList->Set(listRef);
    swatchName->Set(name);
    color->SetColorData(kPMCsCalRGB, {red, green, blue});
    // The second command takes its item from this one's result, so it must not run after a
    // failure.
    if (CmdUtils::ProcessCommand(newColor) != kSuccess)
        return;

    InterfacePtr<ICommand> addSwatch(CmdUtils::CreateCommand(kAddSwatchCmdBoss));
    InterfacePtr<IUIDData> addList(addSwatch, UseDefaultIID());
    if (addList == nullptr)
        return;
    addSwatch->SetName(PMString("kStringAddSwatchCommandKey"));
    addList->Set(listRef);
    // Once processed, the first command's item list holds the new colour, and its first entry is
    // what gets added to the list.
    addSwatch->SetItemList(UIDList(newColor->GetItemList()->GetRef(0)));
    CmdUtils::ProcessCommand(addSwatch);
}

// A swatch that already bears the name is used with its own colour, whatever the preview row says.
// Only a missing one is made: "PreviewRed" gets 1, 0.5, 0.5, while a name such as "Sample" matches
// no row and gets 0.6, 1, 0.6.
void GetAndApplyColorUID(IDocument* document, UIDRef item, PMString swatchName)
{
    UID swatch = GetColorUID(document, swatchName);
    if (swatch == kInvalidUID) {
        const PreviewColor* preview = &kPreviewColors.back();
        for (const PreviewColor& candidate : kPreviewColors)
            if (!candidate.name.empty() && swatchName == PMString(std::string(candidate.name).c_str()))
                preview = &candidate;
        CreateColors(document, swatchName, preview->red, preview->green, preview->blue);
        // CreateColors reports neither success nor the new UID, so the name is looked up again; if
        // it is still missing, the fill stays unchanged.
        swatch = GetColorUID(document, swatchName);
    }
    if (swatch != kInvalidUID)
        ApplyFillColor(item, swatch);
}

void ApplyFillColor(UIDRef item, UID swatch)
{
    ApplyColor(item, swatch, kFillAttributeBoss);
}

void ApplyStrokeColor(UIDRef item, UID swatch)
{
    ApplyColor(item, swatch, kStrokeAttributeBoss);
}

void ApplyStrokeSize(UIDRef item, PMReal weight)
{
    Utils<IGraphicAttributeUtils> utils;
    // A named list, because the call below takes its address. The utility gets the items this way,
    // so no SetItemList follows.
    const UIDList items(item);
    // Missing utilities give a null command as well, so both failures end in the alert.
    InterfacePtr<ICommand> command(utils != nullptr ? utils->CreateStrokeWeightCommand(weight, &items, kTrue, kTrue) : nullptr);
    if (command == nullptr) {
        CAlert::InformationAlert("Cannot create the command to stroke the spline?");
        return;
    }
    CmdUtils::ProcessCommand(command);
}

void GetObjectStyle(IDocument* document, UIDRef item, PMString& name)
{
    InterfacePtr<IAppliedObjectStyle> applied(item, UseDefaultIID());
    InterfacePtr<IWorkspace> workspace = WorkspaceOf(document);
    InterfacePtr<IStyleGroupManager> styles = ObjectStylesOf(workspace);
    if (applied == nullptr || styles == nullptr)
        return;
    // Finds the applied style by comparing UIDs through the manager's list. A style that is not
    // listed leaves name untouched, so a caller that needs a definite answer clears it first, as
    // GetBasicElementStyle does.
    for (int32 i = 0; i < styles->GetNumStyles(); ++i) {
        if (styles->GetNthStyle(i) == applied->GetAppliedStyle()) {
            name = StyleName(::GetDataBase(styles), styles->GetNthStyle(i));
            return;
        }
    }
}

// Writes out only on a match, so the caller must set it to kInvalidUID beforehand to recognise a
// miss. GetTableStyleUID differs: it overwrites out with kInvalidUID when the name is unknown.
void GetObjectStyleUID(IWorkspace* workspace, UID& out, PMString name, IDataBase*)
{
    InterfacePtr<IStyleGroupManager> styles = ObjectStylesOf(workspace);
    if (styles == nullptr)
        return;
    const UID found = styles->FindByName(name);
    if (found != kInvalidUID)
        out = found;
}

void CreateObjectStyle(PMString name, IWorkspace* workspace, IDataBase*)
{
    Utils<IObjectStylesUtils> utils;
    if (utils == nullptr || workspace == nullptr)
        return;
    // The utilities give the new style its name; the newest style is the last of the manager.
    utils->CreateObjectStyles(::GetUIDRef(workspace), {kNormalGraphicsFrame}, {name});
}

void SetObjectStyle(IDocument* document, UIDRef item, PMString name)
{
    InterfacePtr<IWorkspace> workspace = WorkspaceOf(document);
    if (ObjectStylesOf(workspace) == nullptr)
        return;
    // An empty name is what GetBasicElementStyle reads from an item without a style: no style
    // is made or applied for it (a nameless style would be made for every such item).
    if (name.empty())
        return;
    // Must start invalid, since the lookup leaves it alone when the name is not found.
    UID style = kInvalidUID;
    GetObjectStyleUID(workspace, style, name, ::GetDataBase(workspace));
    // A missing "None" is not created, so style stays invalid and the apply step below is skipped.
    if (style == kInvalidUID && name != PMString("None"))
    {
        CreateObjectStyle(name, workspace, ::GetDataBase(workspace));
        // Creation returns no UID, hence the second lookup; if creation failed, style is still
        // invalid and nothing is applied.
        GetObjectStyleUID(workspace, style, name, ::GetDataBase(workspace));
    }
    Utils<IObjectStylesUtils> utils;
    if (style != kInvalidUID && utils != nullptr)
        utils->ApplyObjectStyle(UIDList(item), style, {kSplineItemBoss}, kFalse);
}

void GetBasicElementStyle(IDocument* document, UIDRef item, PMString& fill, PMString& stroke, PMReal& weight,
    PMString& objectStyle)
{
    // These defaults come before the early return below, so an item without graphic attributes
    // still yields defined names. The weight has no default: the caller's value stays.
    objectStyle.Clear();
    fill = PMString("None");
    stroke = PMString("None");
    GetObjectStyle(document, item, objectStyle);
    InterfacePtr<IGraphicStyleDescriptor> attributes(item, UseDefaultIID());
    Utils<IGraphicAttributeUtils> utils;
    Utils<ISwatchUtils> swatches;
    if (attributes == nullptr || utils == nullptr || swatches == nullptr)
        return;
    utils->GetStrokeWeight(weight, attributes);
    const UID strokeSwatch = utils->GetStrokeRenderingUID(attributes);
    // The UID is only valid in the item's own database, so the name is read from there.
    if (strokeSwatch != kInvalidUID)
        stroke = swatches->GetSwatchName(item.GetDataBase(), strokeSwatch);
    const UID fillSwatch = utils->GetFillRenderingUID(attributes);
    if (fillSwatch != kInvalidUID)
        fill = swatches->GetSwatchName(item.GetDataBase(), fillSwatch);
}

void SetBasicElementStyle(IDocument* document, UIDRef item, PMString fill, PMString stroke, PMReal weight,
    PMString objectStyle)
{
    // The object style goes first because it can bring its own fill and stroke; the separate
    // values then land on top of it. In the reverse order the style could replace them.
    SetObjectStyle(document, item, objectStyle);
    ApplyFillColor(item, GetColorUID(document, fill));
    ApplyStrokeSize(item, weight);
    ApplyStrokeColor(item, GetColorUID(document, stroke));
}

// Judges by name alone: a white swatch called anything else counts as visible.
bool IsInvisibleFill(const PMString& swatchName)
{
    return swatchName == PMString("None") || swatchName == PMString("Paper");
}

void GetTableStyleUID(IWorkspace* workspace, UID& out, PMString name, IDataBase*)
{
    InterfacePtr<IStyleGroupManager> styles(workspace, IID_ITABLESTYLEMANAGER);
    if (styles != nullptr)
        out = styles->FindByName(name);
}

void FitFrameToContent(UIDRef item)
{
    InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
    if (frame == nullptr || !frame->IsGraphicFrame())
        return;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kFitFrameToContentCmdBoss));
    if (command == nullptr)
        return;
    command->SetItemList(UIDList(item));
    CmdUtils::ProcessCommand(command);
}

void TextToFrame(UIDRef frame, PMString text)
{
    // This pointer holds no reference, so it is used at once to reach the story and is not kept.
    IMultiColumnTextFrame* columns = GetMCTextFrame(frame);
    if (columns == nullptr)
        return;
    InterfacePtr<ITextModel> story(columns->QueryTextModel());
    InterfacePtr<ITextModelCmds> edits(story, UseDefaultIID());
    if (edits == nullptr)
        return;
    // Inserting at position 0 keeps existing text, which moves behind the new text. The text is
    // handed over as a shared WideString, so it does not depend on this function's parameter.
    InterfacePtr<ICommand> insert(edits->InsertCmd(0, std::make_shared<const WideString>(text)));
    if (insert != nullptr)
        CmdUtils::ProcessCommand(insert);
}

IMultiColumnTextFrame* GetMCTextFrame(UIDRef frame)
{
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(geometry, UseDefaultIID());
    // The child count is tested before child 0 is asked for below; the text columns are looked for
    // in that first child only.
    if (geometry == nullptr || hierarchy == nullptr || hierarchy->GetChildCount() < 1)
        return nullptr;
    InterfacePtr<IPMUnknown> child(frame.GetDataBase(), hierarchy->GetChildUID(0), IID_ITEXTFRAMEPARENT);
    InterfacePtr<IMultiColumnTextFrame> columns(child, UseDefaultIID());
    // The document keeps the object alive: the caller gets it without a reference.
    return columns.get();
}

void ApplyVerticalAlignmentCmd(UIDRef frame, int code)
{
    // Code 3 reads index 2 and gives 2; codes 0 and 7 fall outside the table and give 1. The range
    // test must come before the index is formed.
    const int32 value = code >= 1 && code <= 4 ? kVerticalJustifications[static_cast<std::size_t>(code - 1)] : kCentreJustification;
    // Set on the frame itself, without a command: outside a command the change is not
    // undoable; inside one (a barcode's sequence) it goes with that command's step.
    if (IMultiColumnTextFrame* columns = GetMCTextFrame(frame))
        columns->SetVerticalJustification(value);
}
