// IKXCOBaseCheck: why the base of a database settings string cannot be read. The connector's
// operations fail quietly (an empty answer); a caller that must tell the user why asks here
// (CreateObject(kKXCOBaseCheckBoss, IID_IKXCOBASECHECK)).
#pragma once

#include "IPMUnknown.h"
#include "KXCOID.h"
#include "PMString.h"

class IKXCOBaseCheck : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXCOBASECHECK;

    // Empty when the base can be read as far as a check can tell without reading its records;
    // otherwise one sentence naming the cause: an unknown connection type (with the known
    // ones), a file base that is missing, unreadable or empty, a MySQL server that cannot be
    // reached, refuses the user or has no such database or table. An empty password is taken
    // from the user's project settings, as the operations take it. "ODBC" and "Custom" bases
    // are not checked.
    virtual PMString WhyUnreadable(PMString settings) = 0;
};
