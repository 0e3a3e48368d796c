#pragma once
// IDataBase: a document's database. Each UID holds one object (boss); the database keeps it
// alive until the UID is deleted or the document is closed. Its persistent implementations are
// written to the document file field by field and read back in the same order.
//
// Invariants (checked in debug builds at each transition):
//  1. The root UID holds the document object while the database exists.
//  2. A UID is never reused: new UIDs count up from the highest one ever given.
//  3. GetClass of a deleted or never-given UID is kInvalidClass, and Instantiate gives nil.
//  4. Every change to a persistent implementation is announced by PreDirty() first, so the
//     open undo step holds the object's earlier state.

#include "BaseTypes.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

#include <vector>

class IDataBase {
public:
    virtual ~IDataBase() = default;

    // The object at `uid` with `interfaceID`, with a reference for the caller; nil when the UID
    // holds nothing or the object lacks the interface.
    virtual IPMUnknown* Instantiate(UID uid, PMIID interfaceID) const = 0;
    // The class of the object at `uid`; kInvalidClass when none (deleted or never given).
    virtual ClassID GetClass(UID uid) const = 0;
    virtual bool16 IsValidUID(UID uid) const = 0;
    // The UID of the document object.
    virtual UID GetRootUID() const = 0;

    // A new object of `classID` at a new UID; kInvalidUID when the class is not installed.
    virtual UID NewUID(ClassID classID) = 0;
    // Deletes the object at `uid` (nothing when there is none).
    virtual void DeleteUID(UID uid) = 0;

    // Changed since it was opened or last saved.
    virtual bool16 IsModified() const = 0;
    // The file the document was opened from or last saved to; empty for a new document.
    virtual PMString GetFilePath() const = 0;
};

// A number that changes whenever an object of the database is made, changed (announced by
// PreDirty), restored by undo or redo, or deleted, and that no other database of the process
// ever had (a document read from its file has a new one): a fact derived from the document
// stays true while the number stays. 0 for nil.
uint64 GetChangeStamp(const IDataBase* dataBase);
// Whether the database was already made when some database of the process had the change stamp
// `stamp` (all stamps come from one counter): a database taken with its stamp and later found at
// the same address is the same one exactly when this holds, however much it changed since. False
// for nil.
bool ExistedAtChangeStamp(const IDataBase* dataBase, uint64 stamp);

// One change of an object of a database (GetChangesSince).
struct DataBaseChange {
    UID uid;
    // The one implementation that changed alone (a part or a piece of its data, changed, undone
    // or redone); kInvalidImpl when the object itself was made, changed, restored or deleted.
    ImplementationID part;
};
// The changes of the database's objects after its change stamp `stamp`, oldest first (an object
// may come more than once; a deleted one is no longer in the database). False, and no changes,
// when the database no longer knows that far back (it keeps the last 65,536; a document read from
// its file knows nothing before that) or for nil: then anything may have changed.
bool GetChangesSince(const IDataBase* dataBase, uint64 stamp, std::vector<DataBaseChange>& changes);

// The database, UID and reference of the document object that `anyInterface` belongs to; nil,
// kInvalidUID and a nil reference for an object that lives in no database.
IDataBase* GetDataBase(const IPMUnknown* anyInterface);
UID GetUID(const IPMUnknown* anyInterface);
UIDRef GetUIDRef(const IPMUnknown* anyInterface);
