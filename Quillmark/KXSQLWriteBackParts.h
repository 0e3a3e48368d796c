// Internal: the write-back pass's shared words and record helpers (KXSQLWriteBackPass.cpp, its
// reads and its report).
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <string>

namespace KXSQLWriteBackParts
{

// Whether settings are a file base's (connection type "File"); else a server's or data source's.
bool IsFileBase(const PMString& settings);
// The connection type of settings ("mySQL", "ODBC", "File", ...).
PMString ConnectionType(const PMString& settings);

// An edit of a file base another program is writing (open for writing, or written in place while
// the write-back made its edits): that program's save is left whole.
inline constexpr const char* kBeingWritten =
    "the base is being written by another program: not written; write back again once that "
    "program has saved it";

// Why the base of settings cannot be read (IKXCOBaseCheck); empty when it can.
PMString WhyUnreadable(const PMString& settings);
// The same, telling a lock held past the check's wait (locked) from a source that cannot be
// reached.
PMString WhyUnreadableOrLocked(const PMString& settings, bool& locked);
// A header of nothing but the pseudo-fields the gateway appends: the source gave no field names.
bool HoldsNoField(const WideString& header);

// A value quoted on one line: each line break in it (CR LF, CR, LF, a line or paragraph
// separator) as "↵", since the item's outcome (`kxsqlWrittenBack`) is one line an edit.
std::string Quoted(const PMString& text);
// A value: one merged empty shows as nothing, not as its mark.
std::string Quoted(const WideString& text);
// "1 edit was", "3 edits were".
std::string Edits(int32 count);
// Why an edit over a value someone else changed (held now) was not written, and how the user's
// value gets in.
std::string ChangedBySomeoneElse(const WideString& held);
// Who holds a lock the pass met, as far as the suite knows.
std::string LockHolder(const PMString& settings);
// What a lock the pass met locks, with the server or file: "the table "T" of the MySQL server at
// H:P", "the table "T" of the ODBC data source "D"", "the file base "P"".
std::string LockedPlace(const PMString& settings);
// "; the base setting "S" reads its records there", where the project settings have one for
// settings; else empty.
std::string NamingSetting(const PMString& settings);
// The end of a lock's sentence: the base setting (NamingSetting) and what to do.
std::string LockAdvice(const PMString& settings);
// A read of the pass (its check of the source, or its read of a record) that met a lock: the
// record could not be read to compare it with the page, who holds the lock on what (LockedPlace),
// the connector's words and LockAdvice. The same on the MySQL and the ODBC road.
std::string ReadLockSentence(const PMString& settings, const std::string& words);
// Whether a read's failure (the connector's words) is a lock the wait ran out on or was cancelled
// for.
bool IsLockWait(const std::string& why);
// "page 3" for an item whose middle lies on the document's third page; "the pasteboard" else.
std::string PageOf(const UIDRef& item);

// The record text with the entry of field (value markers and all) replaced.
WideString RecordHoldingEntry(const WideString& header, const WideString& record,
                              const PMString& field, const WideString& entry);
// A value in the record text's own form as the gateway gives it in a file base's record: a CR,
// LF or TAB as its marker.
WideString FileBaseEntry(const WideString& value);

} // namespace KXSQLWriteBackParts
