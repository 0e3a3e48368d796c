/*
 * Fills the class registry with the headless user interface: the factories that make
 * implementations, the widget and dialog classes composed from them, and the interfaces added to
 * the application, utilities and session classes. Constant tables hold all of this, and
 * RegisterUIHostClasses walks them in that order. A class entry names its parent and lists just
 * the interfaces it adds or replaces, so a widget's full set comes from following the parents up
 * to kBaseWidgetBoss. CloseUserInterface works through the application's panel and dialog
 * managers, which these same tables put there, so it depends on the registration having run.
 */
#include "ui/UIHostClasses.h"

#include "IApplication.h"
#include "IDialogMgr.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "objectmodel/ClassRegistry.h"
#include "ui/UIImplementations.h"

#include <array>

namespace kx
{

// Declared outside the unnamed namespace below so that the call in CloseUserInterface links to the
// function of namespace kx; moved inside, it would name a different function with internal
// linkage.
void CloseAllDialogs(IDialogMgr* dialogMgr);

namespace
{

// The count must match the list: a larger number would leave null pointers at the end, which the
// loop in RegisterUIHostClasses dereferences, and a smaller one does not compile. Because the
// table holds addresses, a factory need not be constructed yet when the table is initialized.
const std::array<const ImplementationFactory*, 31> kUIFactories = {
    &kSubjectFactory,
    &kControlViewFactory,
    &kWidgetParentFactory,
    &kPanelControlDataFactory,
    &kTextControlDataFactory,
    &kTextValueFactory,
    &kTriStateControlDataFactory,
    &kRadioButtonControlDataFactory,
    &kBooleanControlDataFactory,
    &kStringListControlDataFactory,
    &kDropDownListControllerFactory,
    &kDropDownTextFactory,
    &kEditableDropDownTextFactory,
    &kWindowFactory,
    &kStringListDataFactory,
    &kTreeViewMgrFactory,
    &kTreeViewControllerFactory,
    &kTreeViewWidgetMgrFactory,
    &kTreeViewAdapterFactory,
    &kDialogFactory,
    &kDialogObserverFactory,
    &kDialogMgrFactory,
    &kActionManagerFactory,
    &kMenuManagerFactory,
    &kActionIDToUIDDataFactory,
    &kPanelMgrFactory,
    &kPalettePanelUtilsFactory,
    &kActiveContextFactory,
    &kFontMgrFactory,
    &kCursorMgrFactory,
    &kInterfaceColorsFactory,
};

constexpr InterfaceEntry kBaseWidget[] = {
    {IID_ICONTROLVIEW, kCControlViewImpl},
    {IID_ISUBJECT, kCSubjectImpl},
    {IID_IWIDGETPARENT, kCWidgetParentImpl},
};
constexpr InterfaceEntry kPanelWidget[] = {{IID_IPANELCONTROLDATA, kCPanelControlDataImpl}};
// Together with its parents' entries a dialog has seven interfaces: three here, one from
// kPanelWidget and three from kBaseWidget.
constexpr InterfaceEntry kDialog[] = {
    {IID_IDIALOG, kCDialogImpl},
    {IID_IOBSERVER, kCDialogObserverImpl},
    {IID_IWINDOW, kCWindowImpl},
};
constexpr InterfaceEntry kTextWidget[] = {{IID_ITEXTCONTROLDATA, kCTextControlDataImpl}};
constexpr InterfaceEntry kRealEditBox[] = {{IID_ITEXTVALUE, kCTextValueImpl}};
constexpr InterfaceEntry kTriStateWidget[] = {
    {IID_ITRISTATECONTROLDATA, kCTriStateControlDataImpl},
    {IID_ITEXTCONTROLDATA, kCTextControlDataImpl},
};
// The same two interfaces as kTriStateWidget with another implementation behind the state, so
// callers query buttons, check boxes and radio buttons alike.
constexpr InterfaceEntry kRadioButton[] = {
    {IID_ITRISTATECONTROLDATA, kCRadioButtonControlDataImpl},
    {IID_ITEXTCONTROLDATA, kCTextControlDataImpl},
};
constexpr InterfaceEntry kTwoStateButton[] = {{IID_IBOOLEANCONTROLDATA, kCBooleanControlDataImpl}};
constexpr InterfaceEntry kDropDownList[] = {
    {IID_ISTRINGLISTCONTROLDATA, kCStringListControlDataImpl},
    {IID_IDROPDOWNLISTCONTROLLER, kCDropDownListControllerImpl},
    {IID_ITEXTCONTROLDATA, kCDropDownTextImpl},
};
// kDropDownList already lists the text interface; this entry puts the editable implementation in
// place of kCDropDownTextImpl, while the string list and the controller still come from the parent
// class.
constexpr InterfaceEntry kEditableDropDownList[] = {
    {IID_ITEXTCONTROLDATA, kCEditableDropDownTextImpl},
};
constexpr InterfaceEntry kTreeView[] = {
    {IID_ISTRINGLISTDATA, kCStringListDataImpl},
    {IID_ITREEVIEWMGR, kCTreeViewMgrImpl},
    {IID_ITREEVIEWCONTROLLER, kCTreeViewControllerImpl},
    {IID_ITREEVIEWWIDGETMGR, kCTreeViewWidgetMgrImpl},
    {IID_ITREEVIEWHIERARCHYADAPTER, kCTreeViewAdapterImpl},
};
constexpr InterfaceEntry kActiveContext[] = {{IID_IACTIVECONTEXT, kActiveContextImpl}};

// class, parent, interfaces, name
constexpr ClassDescription kUIClasses[] = {
    {kBaseWidgetBoss, kInvalidClass, kBaseWidget, "kBaseWidgetBoss"},
    {kGenericPanelWidgetBoss, kBaseWidgetBoss, kPanelWidget, "kGenericPanelWidgetBoss"},
    {kPalettePanelWidgetBoss, kGenericPanelWidgetBoss, {}, "kPalettePanelWidgetBoss"},
    {kDialogBoss, kGenericPanelWidgetBoss, kDialog, "kDialogBoss"},
    {kStaticTextWidgetBoss, kBaseWidgetBoss, kTextWidget, "kStaticTextWidgetBoss"},
    {kTextEditBoxWidgetBoss, kBaseWidgetBoss, kTextWidget, "kTextEditBoxWidgetBoss"},
    {kRealEditBoxWidgetBoss, kTextEditBoxWidgetBoss, kRealEditBox, "kRealEditBoxWidgetBoss"},
    {kButtonWidgetBoss, kBaseWidgetBoss, kTriStateWidget, "kButtonWidgetBoss"},
    {kCheckBoxWidgetBoss, kBaseWidgetBoss, kTriStateWidget, "kCheckBoxWidgetBoss"},
    {kRadioButtonWidgetBoss, kBaseWidgetBoss, kRadioButton, "kRadioButtonWidgetBoss"},
    {kIconButtonWidgetBoss, kBaseWidgetBoss, kTriStateWidget, "kIconButtonWidgetBoss"},
    {kTwoStateButtonWidgetBoss, kBaseWidgetBoss, kTwoStateButton, "kTwoStateButtonWidgetBoss"},
    {kDropDownListWidgetBoss, kBaseWidgetBoss, kDropDownList, "kDropDownListWidgetBoss"},
    {kEditableDropDownWidgetBoss, kDropDownListWidgetBoss, kEditableDropDownList,
     "kEditableDropDownWidgetBoss"},
    {kTreeViewWidgetBoss, kBaseWidgetBoss, kTreeView, "kTreeViewWidgetBoss"},
    {kActiveContextBoss, kInvalidClass, kActiveContext, "kActiveContextBoss"},
};

constexpr InterfaceEntry kAppAddIns[] = {
    {IID_IDIALOGMGR, kDialogMgrImpl},
    {IID_IACTIONMANAGER, kActionManagerImpl},
    {IID_IMENUMGR, kMenuManagerImpl},
    {IID_IPANELMGR, kPanelMgrImpl},
};
constexpr InterfaceEntry kUIHostClassesUtilsAddIns[] = {{IID_IPALETTEPANELUTILS, kPalettePanelUtilsImpl}};
constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IFONTMGR, kFontMgrImpl},
    {IID_ICURSORMGR, kCursorMgrImpl},
    {IID_IINTERFACECOLORS, kInterfaceColorsImpl},
};

// These three classes have no entry in kUIClasses: they are defined elsewhere, and the interfaces
// here are attached to them.
constexpr AddInDescription kUIAddIns[] = {
    {kAppBoss, kAppAddIns},
    {kUtilsBoss, kUIHostClassesUtilsAddIns},
    {kSessionBoss, kSessionAddIns},
};

} // namespace

void RegisterUIHostClasses()
{
    ClassRegistry& registry = TheClassRegistry();
    for (const ImplementationFactory* factory : kUIFactories)
        registry.AddFactory(*factory, kHostPluginID);
    // Parents stand above their children in kUIClasses; keep a new class below its parent.
    for (const ClassDescription& description : kUIClasses)
        registry.AddClass(description, kHostPluginID);
    for (const AddInDescription& addIn : kUIAddIns)
        registry.AddAddIn(addIn, kHostPluginID);
}

void CloseUserInterface()
{
    ISession* session = GetExecutionContextSession();
    // Without a session the pointer starts nil, and the managers queried from it are then nil too.
    InterfacePtr<IApplication> app(session != nullptr ? session->QueryApplication() : nullptr);
    InterfacePtr<IPanelMgr> panelMgr(app, IID_IPANELMGR);
    // Panels that are already hidden are skipped, so HidePanelByWidgetID runs just for those on
    // show.
    if (panelMgr != nullptr)
        for (const WidgetID& panel : panelMgr->GetPanelWidgetIDs())
            if (panelMgr->IsPanelWithWidgetIDShown(panel))
                panelMgr->HidePanelByWidgetID(panel);
    InterfacePtr<IDialogMgr> dialogMgr(app, IID_IDIALOGMGR);
    CloseAllDialogs(dialogMgr);
}

} // namespace kx
