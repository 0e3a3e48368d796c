// KXSQLSetDataCmd: puts the text of the command's own IKXSQLData on every item of its list, for
// clients that want the change as an undoable command.
#include "Command.h"
#include "IKXSQLData.h"
#include "IPageItemUtils.h"
#include "ISubject.h"
#include "ImplementationFactory.h"
#include "Utils.h"

// The caller supplies both inputs, the item list and the text in the command's own IKXSQLData. Do
// writes that one text to the items, and DoNotify then announces the change through the first item
// of the list.
class KXSQLSetDataCmd : public Command
{
public:
    using Command::Command;

    bool16 LowMemIsOK() const { return kFalse; }

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        InterfacePtr<IKXSQLData> text(this, UseDefaultIID());
        if (items == nullptr || items->Length() == 0 || text == nullptr)
        {
            // Do returns nothing, so a missing list, an empty list or missing text is reported
            // through the global error code, before any item is written.
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // Items without IKXSQLData are passed over, so a mixed list is no error.
        for (int32 i = 0; i < items->Length(); ++i)
            if (InterfacePtr<IKXSQLData> data(items->GetRef(i), UseDefaultIID()); data != nullptr)
                data->Set(text->Get());
    }

    void DoNotify() override
    {
        const UIDList* items = GetItemList();
        if (items == nullptr || items->Length() == 0)
            return;
        InterfacePtr<IKXSQLData> data(items->GetRef(0), UseDefaultIID());
        if (data == nullptr)
            return;
        if (InterfacePtr<ISubject> subject(data, UseDefaultIID()); subject != nullptr)
            subject->Change(kKXSQLSetDataCmdBoss, IID_IKXSQLDATA, this);
        // Document observers are told only when the item has an IHierarchy, that is, when it sits
        // in the page-item tree.
        if (InterfacePtr<IPMUnknown> hierarchy(data, IID_IHIERARCHY); hierarchy != nullptr)
            if (Utils<IPageItemUtils> utils; utils != nullptr)
                utils->NotifyDocumentObservers(items->GetDataBase(), kKXSQLSetDataCmdBoss,
                                               IID_IKXSQLDATA, this);
    }

    PMString* CreateName() override { return new PMString("kKXSQLCommandStringKey"); }
};

CREATE_PMINTERFACE(KXSQLSetDataCmd, kKXSQLSetDataCmdImpl)
