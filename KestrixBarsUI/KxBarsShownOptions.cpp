/*
 * Keeps the dialog's option widgets and the option globals in step. ShowOptions writes the globals
 * into the widgets, then reads the widgets back into a snapshot; TakeShownOptions reads them again
 * and copies only what differs from that snapshot into the globals. Both use ReadOptionWidgets, so
 * like is compared with like. The snapshot is shared by all calls, whichever panel they pass, so
 * ShowOptions must have run on a newly opened dialog before its widgets are taken.
 */
#include "KxBarsShownOptions.h"

#include "IControlView.h"
#include "IDropDownListController.h"
#include "IFontMgr.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "KxBarsDialogWidgets.h"
#include "KxBarsFontLists.h"
#include "KxBarsPrefs.h"
#include "KxBarsUIID.h"

#include <array>

namespace
{

// Widgets are found below the dialog at every nesting level.
constexpr int32 kOptionWidgetDepth = 9999;

// The switches and the globals they show. The 5-digit add-on radio button only mirrors the
// 2-digit one and is not read.
struct Switch
{
    WidgetID widget;
    // Points at the global itself, so that this one table serves both showing and taking; a new
    // switch needs only a row here.
    bool* option;
};
const std::array<Switch, 5> kSwitches = {{
    {kKxBarsUIPlaceTextWidgetID, &PlaceText},
    {kKxBarsUIPlaceTextLeftWidgetID, &PlaceTextLeft},
    {kKxBarsUIPlaceTextRightWidgetID, &PlaceTextRight},
    {kKxBarsUIAddOnWidgetID, &AddOn},
    {kKxBarsUIAddOn2WidgetID, &AddOn2},
}};

// What the option widgets show.
struct ShownTexts
{
    PMString family;
    PMString style;
    PMString width;
    // In the order of kSwitches; the same index joins a state to its widget and its global.
    std::array<bool, kSwitches.size()> switches{};
};

// What ShowOptions last showed; nothing before the first.
ShownTexts g_shown;
// Without this flag a first TakeShownOptions would compare the widgets with an empty snapshot and
// copy nearly everything they show over the loaded options.
bool g_anyShown = false;

PMString TextOf(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<ITextControlData> text = QueryWidgetTextData(panel, widget);
    return text != nullptr ? text->GetString() : PMString();
}

InterfacePtr<ITriStateControlData> TriStateOf(IPanelControlData* panel, const WidgetID& widget)
{
    return InterfacePtr<ITriStateControlData>(panel->FindWidget(widget, kOptionWidgetDepth),
                                              UseDefaultIID());
}

ShownTexts ReadOptionWidgets(IPanelControlData* panel)
{
    // A widget that is not found reads as empty text or as off each time, so it shows no
    // difference from the snapshot and its global stays as it is.
    ShownTexts shown;
    shown.family = TextOf(panel, kKxBarsUIFontFamilyWidgetID);
    shown.style = TextOf(panel, kKxBarsUIFontStyleWidgetID);
    shown.width = TextOf(panel, kKxBarsUIBarWidthWidgetID);
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
    {
        InterfacePtr<ITriStateControlData> state = TriStateOf(panel, kSwitches[i].widget);
        // Every state but unselected counts as on.
        shown.switches[i] =
            state != nullptr && state->GetState() != ITriStateControlData::kUnselected;
    }
    return shown;
}

void SetSwitch(IPanelControlData* panel, const WidgetID& widget, bool on)
{
    InterfacePtr<ITriStateControlData> state = TriStateOf(panel, widget);
    if (state != nullptr)
        state->SetState(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected,
                        kTrue, kTrue);
}

InterfacePtr<IStringListControlData> ListOf(IPanelControlData* panel, const WidgetID& widget)
{
    return InterfacePtr<IStringListControlData>(panel->FindWidget(widget, kOptionWidgetDepth),
                                                UseDefaultIID());
}

// The families of the session's font manager, FontName chosen (the last family of that name,
// else the first), and that family's styles, FontStyleName chosen.
void FillFontPopups(IPanelControlData* panel)
{
    InterfacePtr<IStringListControlData> families = ListOf(panel, kKxBarsUIFontFamilyWidgetID);
    InterfacePtr<IStringListControlData> styles = ListOf(panel, kKxBarsUIFontStyleWidgetID);
    InterfacePtr<IDropDownListController> familyChoice(families, UseDefaultIID());
    InterfacePtr<IDropDownListController> styleChoice(styles, UseDefaultIID());
    // Both lists are emptied before the font manager is tested, so without one the pop-ups stand
    // empty instead of showing old entries.
    if (families != nullptr)
        families->Clear(kFalse, kFalse);
    if (styles != nullptr)
        styles->Clear(kFalse, kFalse);
    InterfacePtr<IFontMgr> fontMgr(GetExecutionContextSession(), UseDefaultIID());
    if (fontMgr == nullptr || families == nullptr || familyChoice == nullptr)
        return;
    int32 familyIndex = 0;
    for (int32 i = 0; i < fontMgr->GetNumFontFamilies(); ++i)
    {
        InterfacePtr<IFontFamily> family(fontMgr->QueryFontFamily(i));
        // A family that cannot be queried still gets an entry, with an empty name. List index and
        // font manager index must stay equal, because familyIndex is used for both below.
        const PMString name = family != nullptr ? family->GetFamilyName() : PMString();
        families->AddString(name, IStringListControlData::kEnd, kFalse, kFalse);
        if (name == FontName)
            familyIndex = i;
    }
    // Entries were added without notification, so observers hear of the family only now, when the
    // list is complete.
    familyChoice->Select(familyIndex, kTrue, kTrue);
    InterfacePtr<IFontFamily> family(fontMgr->QueryFontFamily(familyIndex));
    if (family == nullptr || styles == nullptr || styleChoice == nullptr)
        return;
    // An observer told of the family choice may have filled the styles already.
    styles->Clear(kFalse, kFalse);
    const int32 styleIndex = AppendFamilyStyles(*family, *styles, FontStyleName);
    styleChoice->Select(styleIndex, kTrue, kTrue);
}

} // namespace

void ShowOptions(IPanelControlData* panel)
{
    if (panel == nullptr)
        return;
    FillFontPopups(panel);
    for (const Switch& s : kSwitches)
        SetSwitch(panel, s.widget, *s.option);
    // The radio button takes the opposite of AddOn2: with AddOn2 off, the 5-digit button is on.
    SetSwitch(panel, kKxBarsUIAddOn5WidgetID, !AddOn2);
    // 80 is shown as "80%", a form ParseBarWidth accepts again.
    PMString width;
    width.AppendNumber(BarReductionInProcens);
    width.Append("%");
    InterfacePtr<ITextControlData> widthText =
        QueryWidgetTextData(panel, kKxBarsUIBarWidthWidgetID);
    if (widthText != nullptr)
        widthText->SetString(width, kTrue, kTrue, kTrue);
    // Read back from the widgets, not copied from the globals. If FontName is not installed, the
    // snapshot holds the family the pop-up fell back to, so the next take sees no change and
    // FontName survives. This has to come last, after every widget is set and its observers have
    // been told.
    g_shown = ReadOptionWidgets(panel);
    g_anyShown = true;
}

bool16 TakeShownOptions(IPanelControlData* panel)
{
    if (panel == nullptr || !g_anyShown)
        return kTrue;
    const ShownTexts now = ReadOptionWidgets(panel);
    // Starts from the present width, so an untouched field writes the same value back. The width
    // is parsed before any global is assigned; that order is what lets a refusal leave all options
    // as they were.
    int32 percent = BarReductionInProcens;
    if (!(now.width == g_shown.width) && !ParseBarWidth(now.width, percent))
        return kFalse;
    BarReductionInProcens = percent;
    if (!(now.family == g_shown.family))
        FontName = now.family;
    // A new family takes its style along even if the style text looks the same. Say FontStyleName
    // is "Bold" but the pop-up fell back to "Regular": choosing a family that also shows "Regular"
    // must still replace "Bold".
    if (!(now.family == g_shown.family) || !(now.style == g_shown.style))
        FontStyleName = now.style;
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
        if (now.switches[i] != g_shown.switches[i])
            *kSwitches[i].option = now.switches[i];
    // The next call then compares with what was just taken. A refused width returns before this,
    // so it still counts as a change next time and is refused again until corrected.
    g_shown = now;
    return kTrue;
}
