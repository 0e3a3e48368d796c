// TestUI's action component and its dynamic Projects submenu.

#include "CActionComponent.h"
#include "ErrorUtils.h"
#include "IActionIDToUIDData.h"
#include "IActionManager.h"
#include "IDynamicMenu.h"
#include "IMenuManager.h"
#include "IPanelMgr.h"
#include "KeyStates.h"
#include "ProgressBar.h"
#include "TestUIHelpers.h"

namespace
{

// Must equal the path in kMenus character for character, as items are added and removed by it.
const char* const kProjectsMenu = "Main:Test UI:Projects";

// Splits the "projects" value at carriage returns and skips empty pieces. "A\r\rB" gives "A" and
// "B": the second search starts on the second return, finds it at once, and the empty piece is
// dropped. An empty value gives an empty list.
std::vector<std::string> Projects()
{
    std::vector<std::string> projects;
    const std::string& text = TestUIValue("projects");
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\r', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            projects.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return projects;
}

// Goes from the session to the application to its action manager. A missing link makes the result
// null, so callers need to test only that.
InterfacePtr<IActionManager> ActionManager()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session != nullptr ? session->QueryApplication() : nullptr);
    return InterfacePtr<IActionManager>(app, UseDefaultIID());
}

} // namespace

// Runs the plug-in's fixed actions and the project actions added at run time. An ID that matches
// no fixed action is looked up in the table on the same object, which TestUIDynamicMenu fills.
class TestUIActionComponent : public CActionComponent
{
public:
    using CActionComponent::CActionComponent;

    void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown*) override
    {
        if (actionID == kTestUIDialogActionID)
        {
            TestUILog("action dialog");
            TestUIDoDialog();
        }
        else if (actionID == kTestUIPaletteActionID)
        {
            TestUILog("action palette");
            // The panel manager is queried from the action manager, so the IID has to be given
            // explicitly.
            InterfacePtr<IPanelMgr> panels(ActionManager(), IID_IPANELMGR);
            if (panels != nullptr)
                panels->ShowPanelByWidgetID(kTestUIPanelWidgetID);
            // Told to, the action says it did not do all it was asked to.
            if (TestUIValue("palette action fails") == "yes")
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
        }
        else if (actionID == kTestUITaskActionID)
        {
            RunTask();
        }
        else
        {
            InterfacePtr<IActionIDToUIDData> table(this, UseDefaultIID());
            const uint32 number =
                table != nullptr ? table->GetUID(actionID) : IActionIDToUIDData::kInvalidNumber;
            // The list is read afresh, so a number recorded when the menu was built may now lie
            // past its end; then nothing happens. Numbers start at 1, so number 2 picks
            // projects[1].
            const std::vector<std::string> projects = Projects();
            if (number == IActionIDToUIDData::kInvalidNumber || number > projects.size())
                return;
            TestUIValue("project") = projects[number - 1];
            TestUILog("action project " + projects[number - 1]);
        }
    }

    // Five steps under a progress bar; a cancel is seen before the next step.
    static void RunTask()
    {
        TestUILog(IsShiftKeyPressed() ? "task with shift" : "task");
        // The bar lives as long as this local, so it closes on the early return as well as at the
        // end.
        RangeProgressBar progress("Test task", 0, 5, kTrue);
        for (int32 step = 0; step < 5; ++step)
        {
            progress.SetTaskText(PMString("Step " + std::to_string(step + 1)));
            progress.SetPosition(step);
            // Tested after the step's text and position are set. A cancel seen while "Step 3" is
            // shown logs "task cancelled at 2", because step counts from 0.
            if (progress.WasCancelled())
            {
                TestUILog("task cancelled at " + std::to_string(step));
                return;
            }
        }
        TestUILog("task done");
    }

    void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint,
                            IPMUnknown*) override
    {
        InterfacePtr<IActionIDToUIDData> table(this, UseDefaultIID());
        const std::vector<std::string> projects = Projects();
        for (int32 i = 0; i < list->Length(); ++i)
        {
            const ActionID action = list->GetNthAction(i);
            // Each action in the list is given a state: enabled, unless a case below changes it.
            int16 state = kEnabledAction;
            if (action == kTestUIDisabledActionID)
            {
                state = kDisabled_Unselected;
            }
            else if (table != nullptr &&
                     table->GetUID(action) != IActionIDToUIDData::kInvalidNumber)
            {
                const uint32 number = table->GetUID(action);
                // Compares the project's text, not its number, so the mark follows the chosen
                // project when the list is reordered. Two projects with the same text would both
                // be marked.
                if (number <= projects.size() && projects[number - 1] == TestUIValue("project"))
                    state = kEnabledAction | kSelectedAction;
            }
            list->SetNthActionState(i, state);
        }
    }
};

CREATE_PMINTERFACE(TestUIActionComponent, kTestUIActionComponentImpl)

// Rebuilds the Projects submenu from the "projects" value each time it is shown.
class TestUIDynamicMenu : public CPMUnknown<IDynamicMenu>
{
public:
    using CPMUnknown::CPMUnknown;

    void RebuildMenu(ActionID, IPMUnknown*) override
    {
        InterfacePtr<IActionIDToUIDData> table(this, UseDefaultIID());
        InterfacePtr<IActionManager> actions = ActionManager();
        InterfacePtr<IMenuManager> menus(actions, UseDefaultIID());
        InterfacePtr<IActionComponent> component(this, UseDefaultIID());
        // Without any one of these the rebuild stops before the first removal, so the old menu
        // stays whole.
        if (table == nullptr || actions == nullptr || menus == nullptr || component == nullptr)
            return;
        // The table's length tells how many projects the last rebuild added. It is read before the
        // loop, since Remove shortens the table. With 3 entries the IDs removed are the first
        // project ID and the two after it.
        const int32 old = table->Length();
        for (int32 i = 0; i < old; ++i)
        {
            const ActionID action(kTestUIFirstProjectActionID.Get() + uint32(i));
            menus->RemoveMenuItem(kProjectsMenu, action);
            actions->RemoveAction(action);
            table->Remove(action);
        }
        const std::vector<std::string> projects = Projects();
        for (std::size_t i = 0; i < projects.size(); ++i)
        {
            // The same IDs are used again on each rebuild, which is why the old items had to go
            // first. Project 0 gets the first ID, but position 1 and number 1, the number that
            // DoAction turns back into an index.
            const ActionID action(kTestUIFirstProjectActionID.Get() + uint32(i));
            actions->AddAction(component, action, PMString(projects[i]), "Test UI", 0, 1,
                               kInvalidInterfaceID, kFalse);
            // Comes after AddAction, because the menu item refers to the action by its ID.
            menus->AddMenuItem(action, kProjectsMenu, PMReal(double(i + 1)));
            table->Add(action, uint32(i + 1));
        }
        TestUILog("rebuild projects");
    }
};

CREATE_PMINTERFACE(TestUIDynamicMenu, kTestUIDynamicMenuImpl)
