#pragma once
// The utilities object: one host object whose interfaces are utilities. Plug-ins add their own
// (as add-ins to kUtilsBoss) and reach every utility as
//
//   Utils<IKXSQLFacade> facade;
//   if (facade) facade->GetBoxTags(...);
//   Utils<IKXSQLFacade>()->TraceTags(...);          // when the utility is known to be there

#include "InterfacePtr.h"

class UtilsBoss
{
public:
    // The utility `interfaceID` of the utilities object, with a reference for the caller;
    // nullptr when no host is running or no loaded plug-in provides it.
    static IPMUnknown* QueryUtils(PMIID interfaceID);
};

template <class I> class Utils
{
public:
    Utils() : m_utility(static_cast<I*>(UtilsBoss::QueryUtils(I::kDefaultIID))) {}
    explicit Utils(PMIID interfaceID)
        : m_utility(static_cast<I*>(UtilsBoss::QueryUtils(interfaceID)))
    {
    }

    I* operator->() const { return m_utility.get(); }
    operator I*() const { return m_utility.get(); }

private:
    InterfacePtr<I> m_utility;
};
