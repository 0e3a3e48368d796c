// The common part of the two tag-switch commands: integer data = the new value, UID data = the
// document's workspace. Do records the old value and stores the new one on the workspace's
// IKXSQLPrefs, dirtied first so that undo brings the old value back.
#pragma once

#include "Command.h"
#include "ICommandData.h"
#include "IKXSQLPrefs.h"
#include "InterfacePtr.h"

class KXSQLTagSwitchCmd : public Command
{
public:
    using Command::Command;

protected:
    virtual int16 Current(const IKXSQLPrefs& prefs) const = 0;
    virtual void Store(IKXSQLPrefs& prefs, int16 value) const = 0;

    void Do() override
    {
        InterfacePtr<IIntData> value(this, UseDefaultIID());
        InterfacePtr<IUIDData> workspace(this, UseDefaultIID());
        if (value == nullptr || workspace == nullptr)
        {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        m_newValue = int16(value->Get());
        m_workspace = workspace->GetRef();
        InterfacePtr<IKXSQLPrefs> prefs(m_workspace, UseDefaultIID());
        if (prefs == nullptr)
            return;
        m_oldValue = Current(*prefs);
        PreDirtyObject(prefs.get());
        Store(*prefs, m_newValue);
    }

    int16 m_oldValue = 0;
    int16 m_newValue = 0;
    UIDRef m_workspace;
};
