/*
 * Fills the Projects menu at run time with one action per line of ProjectList. CreateProjectList
 * builds that list, and RebuildMenu gives line i the i-th action ID of a consecutive range and
 * notes the pair in the IActionIDToUIDData table. The table's length later tells how many actions
 * to take away before the menu is filled anew.
 */
#include "KxUIDynamicMenu.h"

#include "CPMUnknown.h"
#include "DorvelTextHandlers.h"
#include "IActionComponent.h"
#include "IActionIDToUIDData.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IDynamicMenu.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "KXSQLUIGetSetPrefs.h"
#include "KxUIGlobals.h"
#include "KxUIID.h"

void CreateProjectList(PMString& list)
{
    // The shared list carries a "-" line after the first entry: the Projects menu has none.
    CreateSettingsList(list, kKxUIProduct);
    const PMString separated("Project Settings..\r-\r");
    // Only a separator right after the first entry is dropped: "Project Settings..", "-", "A"
    // becomes "Project Settings..", "A". The CR is added back only when names follow, so no empty
    // entry arises at the end.
    if (list.IndexOfString(separated) == 0)
    {
        PMString names = *list.Substring(separated.CharCount());
        list = "Project Settings..";
        if (!names.empty())
        {
            list.Append('\r');
            list.Append(names);
        }
    }
}

class KxUIDynamicMenu : public CPMUnknown<IDynamicMenu>
{
public:
    using CPMUnknown::CPMUnknown;

    void RebuildMenu(ActionID, IPMUnknown*) override
    {
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IApplication> application(session != nullptr ? session->QueryApplication()
                                                                  : nullptr);
        InterfacePtr<IActionIDToUIDData> table(this, UseDefaultIID());
        InterfacePtr<IActionManager> actions(application, UseDefaultIID());
        InterfacePtr<IMenuManager> menus(actions, UseDefaultIID());
        InterfacePtr<IActionComponent> component(this, UseDefaultIID());
        if (table == nullptr || actions == nullptr || menus == nullptr || component == nullptr)
            return;
        const int32 count = table->Length();
        // The menu is rebuilt only when the table has no entries or ProjectList is empty, so
        // clearing ProjectList forces a refresh.
        if (count >= 1 && !ProjectList.empty())
            return;
        for (int32 i = 0; i < count; ++i)
        {
            const ActionID action(kKxUIFirstProjectActionID.Get() + uint32(i));
            menus->RemoveMenuItem(kKxUIPopupMenuKey, action);
            actions->RemoveAction(action);
            table->Remove(action);
        }
        CreateProjectList(ProjectList);
        // CRs separate entries here rather than end them, hence one more: two CRs mean three
        // entries.
        const int32 entries = CountNumber(ProjectList, PlatformChar('\r')) + 1;
        for (int32 i = 1; i <= entries; ++i)
        {
            const PMString entry = myGetLine(ProjectList, PlatformChar('\r'), i);
            // Stopping here instead of skipping keeps the action IDs without gaps, which the
            // removal loop relies on when it counts up from the first ID.
            if (entry.empty())
                break;
            const ActionID action(kKxUIFirstProjectActionID.Get() - 1 + uint32(i));
            actions->AddAction(component, action, entry, "KBSCE Other", 0, 1, kInvalidInterfaceID,
                               kFalse);
            menus->AddMenuItem(action, kKxUIProjectsMenuPath, PMReal(16 + i));
            table->Add(action, uint32(i));
        }
    }
};

CREATE_PMINTERFACE(KxUIDynamicMenu, kKxUIDynamicMenuImpl)
