/*
 * Gives the observers and suites one way to the shared state, its log and its values, and opens
 * the modal dialog. The helpers do without a missing service: a line is dropped, a value falls
 * back to a common string, the dialog stays closed.
 */
#pragma once
// Small helpers of TestUI's implementations.

#include "IApplication.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "TestUIInterfaces.h"
#include "Utils.h"

#include <string>

inline void TestUILog(const std::string& line)
{
    Utils<ITestUIState> state;
    if (state)
        state->Log().push_back(line);
}

// Looking up an unknown key adds it with an empty value.
inline std::string& TestUIValue(const std::string& key)
{
    // Static, so that the returned reference outlives the call.
    static std::string none;
    Utils<ITestUIState> state;
    return state ? state->Values()[key] : none;
}

// Opens TestUI's dialog, modal: returns when it has been closed.
inline void TestUIDoDialog()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session != nullptr ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogMgr(app, UseDefaultIID());
    if (dialogMgr == nullptr)
        return;
    RsrcSpec spec(kTestUIPluginID, kViewRsrcType, kTestUIDialogRsrcID);
    IDialog* dialog = dialogMgr->CreateNewDialog(spec, IDialog::kMovableModal);
    if (dialog != nullptr)
        dialog->Open();
}
