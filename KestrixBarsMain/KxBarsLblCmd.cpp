// The set-data command: writes the values of its own IKxBarsLblData to every item of its list
// that carries the interface. Undo and redo come from the host's images of the changed items.
#include "Command.h"
#include "IKxBarsLblData.h"
#include "IPageItemUtils.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "Utils.h"

class KxBarsLblCmd : public Command
{
public:
    using Command::Command;

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        m_itemCount = items != nullptr ? items->Length() : 0;
        InterfacePtr<IKxBarsLblData> values(this, UseDefaultIID());
        if (m_itemCount == 0 || values == nullptr)
        {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int32 i = 0; i < m_itemCount; ++i)
        {
            const UIDRef item = items->GetRef(i);
            if (item.GetDataBase() == nullptr)
                continue;
            InterfacePtr<IKxBarsLblData> data(item, UseDefaultIID());
            if (data != nullptr)
                data->Set(values->GetString(), values->GetWidth(), values->GetSize(),
                          values->GetVisibility());
        }
    }

    void DoNotify() override
    {
        if (m_itemCount == 0)
        {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        Utils<IPageItemUtils>()->NotifyDocumentObservers(GetItemList()->GetDataBase(),
                                                         kPageItemChangedMessage,
                                                         IID_IPAGEITEMCHANGEPROTOCOL, this);
    }

    // The step has no name of its own.
    PMString* CreateName() override { return new PMString(); }

private:
    int32 m_itemCount = 0;
};

CREATE_PMINTERFACE(KxBarsLblCmd, kKxBarsLblCmdImpl)
