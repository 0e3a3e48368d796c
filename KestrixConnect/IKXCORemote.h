// IKXCORemote: the connector's one service interface. Other plug-ins create it with
// CreateObject(kKXCORemoteBoss, IID_IKXCOREMOTE), call one to three operations and release it.
//
// Each data operation takes the database settings string (22 values, each followed by ";") as
// its first argument and answers through a WideString reference in the header, record or
// result text layouts. The order of the operations is the contract the callers are compiled
// against: do not reorder them.
#pragma once

#include "IPMUnknown.h"
#include "KXCOID.h"
#include "PMString.h"
#include "WideString.h"

#include <utility>
#include <vector>

// Left in the global error code by SendUsingHttpPost when no connection to the job server was
// made (no host in the URL, a name that cannot be looked up, a refusal, no answer to the connect):
// nothing of the file was sent.
inline constexpr ErrorCode kKXCONoConnectionError = 0xEEDA8;

// What UpdateRecordField answers: the value was written, or why it was not.
inline constexpr int32 kKXCOWritten = 0;
// The source takes no writes from this connection (a user without the right to update the table,
// a read-only database, file or folder): no other value will be taken either.
inline constexpr int32 kKXCOWriteRefused = 1;
// The source cannot be reached (no connection, no file base, a data source or table missing).
inline constexpr int32 kKXCONotReached = 2;
inline constexpr int32 kKXCONoSuchRecord = 3;
inline constexpr int32 kKXCONoSuchField = 4;
// Another session held the record (or its table) locked longer than a write waits (10 s, or
// less when the server's own lock wait is shorter).
inline constexpr int32 kKXCORecordLocked = 5;
// The source refused this value (a constraint, a length, a character the file cannot hold).
inline constexpr int32 kKXCOValueRefused = 6;
// The record no longer holds the value the edit was made from: someone else changed it.
inline constexpr int32 kKXCORecordChanged = 7;
// The record holds the edit's value already: nothing was written.
inline constexpr int32 kKXCOAlreadyHeld = 8;
// Not tried: a lock of the same record (or a second lock of the same source) was held past the
// wait before this edit's turn, or the answer to an earlier edit was lost (the reason then names
// that edit and the loss).
inline constexpr int32 kKXCONotTried = 9;
// The wait for another session's lock on the record (or its table, or the file base) was
// cancelled, by the person or the script's limit: not written; the rest of the source not tried.
inline constexpr int32 kKXCOLockWaitCancelled = 10;
// The answer to the write was lost (the connection lost, or no answer within the deadline) and
// the record could not be read again over a connection of its own, or read again holds another
// value than the one written and than the one it held, which the server may have made of it or
// someone else may have written: it may have been written. (A record read again that holds the
// value, as sent or the same in the field's type, is told written.)
inline constexpr int32 kKXCOMayBeWritten = 11;
// The connection was made and lost under a statement (the record read again over a connection of
// its own does not hold the value): not written, the source tried no further; the reason is the
// server's or driver's words. (kKXCONotReached: no connection was made.)
inline constexpr int32 kKXCOConnectionLost = 12;
// A file base another program is writing: open for writing when the update came, or written in
// place (opened for writing, its time or size changed) before the update could put its new file
// in place. Not written, nor the update's other edits; the other program's save is kept.
inline constexpr int32 kKXCOBeingWritten = 13;
// Written, but the server stored another value than it was given, not the same in the field's
// type, in a form of its own (it rounded it: its note after the write; a trigger changed it); the
// reason is the server's words (empty where it gave none), `now` what it stored.
inline constexpr int32 kKXCOWrittenChanged = 14;
// Stored cut: the server kept a part of the value (a text longer than its field, a number cut at
// a comma, a name its ENUM does not list) and warned. The field holds damaged data, not the value
// typed: not written. `now` is what it holds, the reason the server's words.
inline constexpr int32 kKXCOStoredCut = 15;
// Ignored: the server kept the field's own value (a generated column's) and warned: not written.
// `now` is what it holds, the reason the server's words.
inline constexpr int32 kKXCOValueIgnored = 16;
// This account may not update this field (a privilege on some columns only): not written; the
// other fields take their edits.
inline constexpr int32 kKXCOFieldRefused = 17;

// One edit for UpdateRecordFields: value goes into field of the record of key only while that
// field still holds held (its entry in the record text the same source answered before: value
// markers and all). The outcome comes back in the same entry, and for a server's edit that was
// written (kKXCOWritten, kKXCOWrittenChanged) the field as the server holds it now, read back
// once after the write (a DECIMAL's "19.90" for a typed "19.9").
struct KXCOFieldEdit
{
    KXCOFieldEdit(PMString key_ = {}, PMString field_ = {}, WideString held_ = {},
                  WideString value_ = {})
        : key(std::move(key_)), field(std::move(field_)), held(std::move(held_)),
          value(std::move(value_))
    {
    }

    PMString key;
    PMString field;
    WideString held;
    WideString value;
    int32 outcome = kKXCONotTried; // kKXCOWritten, or why not (the codes above)
    PMString reason;               // the back end's sentence, unless written
    WideString now; // kKXCORecordChanged, and a server's written edit: the field's entry in
                    // record text now
};

class IKXCORemote : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXCOREMOTE;

    // Database names of the MySQL server, each followed by CR; 1 when the server cannot be
    // reached ("NOT CONNECTED TO BASE" shown, with the cause on a second line).
    virtual int32 GetDatabaseList(PMString settings, WideString& answer) = 0;
    // Table names of a MySQL database or an ODBC data source, each followed by CR.
    virtual int32 GetTableList(PMString settings, WideString& answer) = 0;
    // Header text of the base, then the output fields of the word-styling text.
    virtual int32 GetColumnList(PMString settings, WideString wordStyling, WideString& answer) = 0;
    // Up to 200 lines "key TAB list value ...CR" matching search; 0, or 1 when a MySQL or ODBC
    // base could not answer (file and script bases always give 0).
    virtual int32 GetRecordList(PMString settings, WideString& answer, PMString search,
                                int32 unused) = 0;
    // Result text of the records matching search.
    virtual int32 GetRecordLoop(PMString settings, WideString& answer, PMString search) = 0;
    // Record text of the record whose key field holds key; nothing with status 1 when a file
    // base could not be read (no record then is no answer).
    virtual int32 GetSpecificRecord(PMString settings, PMString key, WideString wordStyling,
                                    WideString& answer) = 0;
    // Writes value into field of the record whose keyField holds key; 0 when written, 1 (with
    // an alert) when the write failed.
    virtual int32 SendUpdateBaseFieldWithInfo(WideString value, PMString field, PMString key,
                                              PMString server, int32 port, PMString user,
                                              PMString password, PMString database,
                                              PMString table, PMString keyField,
                                              PMString connectionType, PMString odbcSource,
                                              PMString fileBase) = 0;
    // Runs one statement on a MySQL server; 0 when it ran, 1 when it failed.
    virtual int32 SendConnectWithInfoSQL(WideString statement, PMString server, int32 port,
                                         PMString user, PMString password, PMString database,
                                         PMString unused) = 0;
    // Uploads a file as a multipart/form-data POST (field "filepath" = remoteFolder). Leaves
    // kSuccess in the global error code when the file was delivered, kKXCONoConnectionError when
    // no connection was made, kFailure otherwise.
    virtual void SendUsingHttpPost(PMString url, int32 port, PMString localFile,
                                   PMString remoteFolder, PMString remoteName) = 0;
    // The body of the server's answer to a GET of url.
    virtual void GetUsingHttpPost(PMString url, int32 port, WideString& answer) = 0;
    // Result text of the records matching query (or the settings' data query), grouped by the
    // settings' grouping field.
    virtual void GetGroupDataLoop(PMString settings, WideString wordStyling, WideString& answer,
                                  PMString query) = 0;
    // GetColumnList into header, then GetGroupDataLoop into answer; a file base is read once for
    // both, so that its header and its records come from the same text.
    virtual void GetColumnsAndGroupDataLoop(PMString settings, WideString wordStyling,
                                            WideString& header, WideString& answer,
                                            PMString query) = 0;
    // Writes value into field of the record whose ID field (value 7 of settings) holds key, as
    // SendUpdateBaseFieldWithInfo does (an empty password from the project settings), but shows
    // nothing: answers kKXCOWritten or why not (the codes above), with the back end's sentence
    // in reason. A MySQL write waits at most 10 s for a lock.
    virtual int32 UpdateRecordField(PMString settings, PMString field, PMString key,
                                    WideString value, PMString& reason) = 0;
    // Writes each edit (KXCOFieldEdit) into the base of settings as UpdateRecordField does, but
    // compares and writes in one step: an edit is written only where the record's field holds
    // its held value when the write is made, and one that is not is told why (the record
    // changed, left the base, holds the edit already). A server's edits go over one
    // connection; a file base's edits are made in one rewrite of the file, under the suite's
    // lock on it, in a file checked to be still the one read when it is put in place. A lock
    // is waited for once (10 s at most, less when cancelled or the calling script must stop):
    // a server record's lock held past the wait refuses that record's edits only, the other
    // records are tried without a wait of their own; after a second lock, a cancelled wait or a
    // file base's lock the edits are not tried.
    virtual void UpdateRecordFields(PMString settings, std::vector<KXCOFieldEdit>& edits) = 0;
    // Why the last read of the data by GetGroupDataLoop or GetColumnsAndGroupDataLoop of this
    // object failed: for a "mySQL" or "ODBC" base, one sentence naming the base as
    // IKXCOBaseCheck::WhyUnreadable does, in the server's or driver's words (a lock another
    // session holds, the deadline, a lost connection, a refusal); for a "File" base, one that
    // another program is writing, or that changed since the build's first read of it
    // (FileBaseWhole.h: "The file base "P" is being written by another program..."). Empty when
    // the source answered:
    // an empty answer then holds no record. The column list of GetColumnsAndGroupDataLoop shows
    // no alert of its own for such a failure (its caller tells this sentence).
    virtual PMString WhyDataNotRead() = 0;
};
