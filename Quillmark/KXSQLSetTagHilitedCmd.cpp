// KXSQLSetTagHilitedCmd: sets TagHilited of a document; the highlight is drawn from it.
#include "HostIDs.h"
#include "IKXSQLPrefs.h"
#include "ISubject.h"
#include "ImplementationFactory.h"
#include "KXSQLTagSwitchCmd.h"

// Current and Store tie the shared switch command to the highlight preference. Its notification
// has two parts: observers of the preferences first, then observers of the workspace itself.
class KXSQLSetTagHilitedCmd : public KXSQLTagSwitchCmd
{
public:
    using KXSQLTagSwitchCmd::KXSQLTagSwitchCmd;

protected:
    int16 Current(const IKXSQLPrefs& prefs) const override { return prefs.GetTagHilited(); }
    void Store(IKXSQLPrefs& prefs, int16 value) const override { prefs.SetTagHilited(value); }

    void DoNotify() override
    {
        // A reference without a database names no object, so there is nothing to query and nobody
        // to tell.
        if (m_workspace.GetDataBase() == nullptr)
            return;
        // This first notice carries the preferences' interface ID; the second carries the text
        // options' ID, so an observer attached for one doesn't receive the other.
        InterfacePtr<IKXSQLPrefs> prefs(m_workspace, UseDefaultIID());
        if (InterfacePtr<ISubject> subject(prefs.get(), UseDefaultIID()); subject != nullptr)
            subject->Change(kKXSQLSetTagHilitedCmdBoss, IID_IKXSQLPREFS, this);
        // The workspace's own subject: views redraw the highlighted runs.
        if (InterfacePtr<ISubject> subject(m_workspace, UseDefaultIID()); subject != nullptr)
            subject->Change(kKXSQLSetTagHilitedCmdBoss, IID_ITEXTOPTIONS, this);
    }

    PMString* CreateName() override { return new PMString("kKXSQLSetTagHilitedSequenceStringKey"); }
};

CREATE_PMINTERFACE(KXSQLSetTagHilitedCmd, kKXSQLSetTagHilitedCmdImpl)
