// IKXCORecordSession: the record fetches of one refresh pass. A caller creates one per pass
// (CreateObject(kKXCORecordSessionBoss, IID_IKXCORECORDSESSION)), asks it for the column list
// and the records of any number of keys and releases it at the pass end.
//
// A "mySQL" base is reached over one connection per settings text, opened on first use and
// closed when the session goes; a connection that fails or is lost is not opened again in the
// session (its fetches answer as a fetch without server does). Other connection types answer
// exactly as IKXCORemote's operations of the same names, except that a data script outside the
// trusted script folders shows no alert: the caller tells the unreadable base (the refresh does,
// once a pass).
//
// A worker session (kKXCOWorkerRecordSessionBoss) is made and released on the main thread and
// asked from one other thread at a time: it takes only "mySQL" and "ODBC" settings, with the
// password filled in by the caller (it reads no project settings), shows no alert (a base that
// cannot be read answers as it does without server), and answers status 1 for other types.
#pragma once

#include "IKXCORemote.h"
#include "IPMUnknown.h"
#include "KXCOID.h"
#include "PMString.h"
#include "WideString.h"

#include <vector>

class IKXCORecordSession : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXCORECORDSESSION;

    // As IKXCORemote::GetColumnList.
    virtual int32 GetColumnList(PMString settings, WideString wordStyling,
                                WideString& answer) = 0;
    // As IKXCORemote::GetSpecificRecord.
    virtual int32 GetSpecificRecord(PMString settings, PMString key, WideString wordStyling,
                                    WideString& answer) = 0;
    // answers[i] = what GetSpecificRecord answers for keys[i]; a "mySQL" base asks for many
    // keys in one statement. A base without connection (a file base) that could not be read for
    // one key is not asked for the next: status 1, their answers empty, its alert shown once.
    virtual int32 GetSpecificRecords(PMString settings, const std::vector<PMString>& keys,
                                     WideString wordStyling,
                                     std::vector<WideString>& answers) = 0;
    // IKXCOBaseCheck::WhyUnreadableOrLocked, a "mySQL" or "ODBC" base checked over the
    // session's connection (opened here on first use, showing nothing), so that a write-back
    // checks, reads and writes its source over one connection.
    virtual PMString WhyUnreadableOrLocked(PMString settings, bool& locked) = 0;
    // IKXCORemote::UpdateRecordFields, a "mySQL" or "ODBC" base's edits written over the
    // session's connection (one the session cannot use tells them not reached, with why).
    virtual void UpdateRecordFields(PMString settings, std::vector<KXCOFieldEdit>& edits) = 0;
    // Closes the session's connections now (a later fetch opens them again). A thread that
    // used a worker session calls it last, so the client library's state of the thread goes.
    virtual void CloseConnections() = 0;
    // Why the last fetch with settings failed, in the server's or the driver's words ("Lock wait
    // timeout exceeded; try restarting transaction"); empty when none failed, and for connection
    // types other than "mySQL" and "ODBC".
    virtual PMString GetLastError(PMString settings) = 0;
    // Why the session's connection for settings (as its fetches were given them) could not be
    // made, as IKXCOBaseCheck::WhyUnreadable tells it; empty when it was made, or not tried.
    // Tells a failed connection without making another.
    virtual PMString WhyNotConnected(PMString settings) = 0;
};
