/*
 * Makes objects of registered classes and finds the class behind an interface.
 */
#include "CreateObject.h"

#include "objectmodel/Boss.h"

IPMUnknown* CreateObject(ClassID classID, PMIID interfaceID)
{
    kx::Boss* boss = kx::Boss::Create(kx::TheClassRegistry().Resolve(classID));
    if (boss == nullptr)
        return nullptr;
    IPMUnknown* answer = boss->QueryInterface(interfaceID);
    // Drops the creation reference: the count goes from 2 to 1, or to 0, destroying the object,
    // when the interface is absent.
    boss->Release();
    return answer;
}

ClassID GetClass(const IPMUnknown* anyInterface)
{
    const kx::Boss* boss = kx::Boss::Of(anyInterface);
    return boss != nullptr ? boss->GetClassID() : kInvalidClass;
}

bool IsClassInstalled(ClassID classID)
{
    return kx::TheClassRegistry().IsInstalled(classID);
}
