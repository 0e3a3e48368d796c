// The label command: copies its own label onto every item of its list that carries
// IKestrixLblData. Undo and redo come from the host's images of the changed items.
#include "Command.h"
#include "IKestrixLblData.h"
#include "IPageItemUtils.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "Utils.h"

// Copies one label to many items: the caller fills the command's own IKestrixLblData and its item
// list, Do passes the four values to each item, and DoNotify then tells the document's observers.
// Do must run first, because DoNotify relies on the item count it stores.
class KestrixLblCmd : public Command
{
public:
    using Command::Command;

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        m_itemCount = items != nullptr ? items->Length() : 0;
        if (m_itemCount == 0)
        {
            // The global error code reports the failure; no item has been changed yet.
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        InterfacePtr<IKestrixLblData> label(this, UseDefaultIID());
        if (label == nullptr)
        {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int32 i = 0; i < m_itemCount; ++i)
        {
            const UIDRef item = items->GetRef(i);
            if (item.GetDataBase() == nullptr)
                continue;
            InterfacePtr<IKestrixLblData> data(item, UseDefaultIID());
            // Items that carry no label data are passed over without an error, though they still
            // count in m_itemCount.
            if (data != nullptr)
                data->Set(label->GetString(), label->GetWidth(), label->GetSize(),
                          label->GetVisibility());
        }
    }

    void DoNotify() override
    {
        // Still 0 when Do found no items, so observers hear nothing.
        if (m_itemCount == 0)
        {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // One message covers the whole list, sent for the list's database.
        Utils<IPageItemUtils>()->NotifyDocumentObservers(GetItemList()->GetDataBase(),
                                                         kPageItemChangedMessage,
                                                         IID_IPAGEITEMCHANGEPROTOCOL, this);
    }

    PMString* CreateUndoName() override { return new PMString("Undo Kestrix Tag"); }
    PMString* CreateRedoName() override { return new PMString("Redo Kestrix Tag"); }

private:
    int32 m_itemCount = 0;
};

CREATE_PMINTERFACE(KestrixLblCmd, kKestrixLblCmdImpl)
