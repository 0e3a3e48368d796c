// KXSQLSetTagDisplayedCmd: sets TagDisplayed of a document (the facade switches the text).
#include "IKXSQLPrefs.h"
#include "ISubject.h"
#include "ImplementationFactory.h"
#include "KXSQLTagSwitchCmd.h"

// Current and Store tie the shared switch command to the one preference it reads and writes;
// DoNotify tells the observers.
class KXSQLSetTagDisplayedCmd : public KXSQLTagSwitchCmd
{
public:
    using KXSQLTagSwitchCmd::KXSQLTagSwitchCmd;

protected:
    int16 Current(const IKXSQLPrefs& prefs) const override { return prefs.GetTagDisplayed(); }
    void Store(IKXSQLPrefs& prefs, int16 value) const override { prefs.SetTagDisplayed(value); }

    void DoNotify() override
    {
        // The notice goes out on the preferences' own subject, under the preferences' interface
        // ID. Both pointers are tested because either interface may be absent from the workspace,
        // and then no notice is sent.
        InterfacePtr<IKXSQLPrefs> prefs(m_workspace, UseDefaultIID());
        InterfacePtr<ISubject> prefsSubject(prefs.get(), UseDefaultIID());
        if (prefs != nullptr && prefsSubject != nullptr)
            prefsSubject->Change(kKXSQLSetTagDisplayedCmdBoss, IID_IKXSQLPREFS, this);
    }

    PMString* CreateName() override
    {
        return new PMString("kKXSQLSetTagDisplayedSequenceStringKey");
    }
};

CREATE_PMINTERFACE(KXSQLSetTagDisplayedCmd, kKXSQLSetTagDisplayedCmdImpl)
