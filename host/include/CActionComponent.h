#pragma once
// CActionComponent: base of a plug-in's action component. Its UpdateActionStates enables every
// action of the list; DoAction is the plug-in's.

#include "CPMUnknown.h"
#include "IActionComponent.h"

class CActionComponent : public CPMUnknown<IActionComponent>
{
public:
    using CPMUnknown::CPMUnknown;

    void UpdateActionStates(IActiveContext*, IActionStateList* listToUpdate,
                            GSysPoint = kInvalidMousePoint, IPMUnknown* = nullptr) override
    {
        if (listToUpdate == nullptr)
            return;
        for (int32 i = 0; i < listToUpdate->Length(); ++i)
            listToUpdate->SetNthActionState(i, kEnabledAction);
    }
};
