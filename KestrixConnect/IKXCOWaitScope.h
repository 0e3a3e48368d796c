// IKXCOWaitScope: while one lives (CreateObject(kKXCOWaitScopeBoss, IID_IKXCOWAITSCOPE), held
// for a build or a refresh pass and released at its end), a MySQL server or ODBC data source
// that ran into the deadline on the host's main thread (its connection or a statement not
// answered in time, or the wait cancelled) is not asked again: the connector's connections to it
// fail at once, told with the words the first wait ended with. Connections stay per operation;
// only the memory of the sources that did not answer lives as long as the scope.
#pragma once

#include "IPMUnknown.h"
#include "KXCOID.h"

class IKXCOWaitScope : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXCOWAITSCOPE;

    // For a build (and a write-back pass, which meets a save as a build does), while the scope
    // lives: a file base another program is writing is waited for (10 s at most) rather than read
    // half written, and every whole read of a file base must find it in the state the first read
    // found it, else it fails with a sentence naming it (FileBaseWhole.h). A refresh pass does
    // not hold its reads so: it reads a changing base again at its next pass.
    virtual void HoldFileBasesForBuild() = 0;
};
