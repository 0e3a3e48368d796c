// IKXCOBaseCheck: why the base of a database settings string cannot be read. The connector's
// operations fail quietly (an empty answer); a caller that must tell the user why asks here
// (CreateObject(kKXCOBaseCheckBoss, IID_IKXCOBASECHECK)).
#pragma once

#include "DorvelSQLText.h"
#include "IPMUnknown.h"
#include "KXCOID.h"
#include "PMString.h"

class IKXCOBaseCheck : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXCOBASECHECK;

    // Empty when the base can be read as far as a check can tell without reading its records;
    // otherwise one sentence naming the cause: an unknown connection type (with the known
    // ones), a file base that is missing, unreadable, empty or has a blank line 1 (where the
    // field names must be) or that another program is writing (FileBaseWhole.h: waited for
    // while a build holds its reads), a MySQL server that cannot be
    // reached, refuses the user or has no such database or table, an ODBC data source that
    // cannot be connected to or whose table cannot be read (with the driver's diagnostic), a
    // script base whose data script is missing, outside the trusted script folders (naming
    // them), fails or returns no field names (the script is run once). An empty password is
    // taken from the user's project settings, as the operations take it. No alert is shown.
    virtual PMString WhyUnreadable(PMString settings) = 0;
    // WhyUnreadable, then why the base cannot read the settings' data query (value 16), for a
    // caller that reads the records it selects (a build, a refresh of file-base tables): a
    // condition of a file or script base in another form than the one they take, or of a field
    // the data lacks (with the nearest field); a condition or statement that the MySQL server or
    // the ODBC driver refuses (prepared, not run), with its error. The sentence names the base
    // setting `setting` ("The DataQuery "Q" of the base setting "S" ..."), or, when it is empty,
    // the base ("... of the file base "P" ...", "... of the table "T" ..."). It quotes
    // writtenQuery, the DataQuery as the user wrote it (notes and line ends, each line end shown
    // as "↵"), when given; else the settings' reading of it.
    virtual PMString WhyUnreadableWithQuery(PMString settings, PMString setting,
                                            PMString writtenQuery = PMString()) = 0;
    // What the latest read of the base's data delivered that is no record by the base's line
    // rule, as one sentence; empty when nothing was left out. For a caller that has just read the
    // records (a build, an update, a refresh pass), so that it does not pass for one that read
    // them all: a script base's lines after the last record end of its data (how many, the key
    // of the first in the settings' key field, value 7, and the rule). The base is not read again
    // for it; other connection types answer empty (their readers leave nothing out).
    virtual PMString WhatWasLeftUnread(PMString settings) = 0;
    // WhyUnreadable for a caller that writes, which tells a lock from a base it cannot reach:
    // locked is true when the cause is a lock another session held longer than the check's
    // read waits (a MySQL or ODBC table locked for writing, a SQLite database another
    // connection holds), the sentence then giving the server's or driver's words, or a file base
    // that another program is writing ("The file base "P" is being written by another
    // program...", FileBaseWhole.h: waited for while the caller holds IKXCOWaitScope's file-base
    // wait).
    virtual PMString WhyUnreadableOrLocked(PMString settings, bool& locked) = 0;
    // What the base makes of the settings' data query (value 16), read as its data source reads
    // it: a condition, a statement, a text looked for in every field, or nothing. An ODBC data
    // source reads it as its driver's database does, which only a connection tells (one that
    // cannot be made answers as CarriedQueryKind does, DorvelDataQuery.h). No alert is shown.
    virtual DorvelSQLText::QueryKind DataQueryKind(PMString settings) = 0;
};
