// The fields a base must still have for its linked items to be read: the key field (value 7 of
// the settings) and a grouping field (value 14, when set). A base renamed or changed on the
// server ("ALTER TABLE products CHANGE ID PID") still gives its columns, but no record by key:
// the refresh counts it unreadable and tells why, as it tells a base it cannot reach.
#pragma once

#include "PMString.h"
#include "WideString.h"

#include <string>

// The first of those fields that header (field names, CR between them) lacks; empty when it has
// them, or has no field names at all (a base that gave none is told so otherwise).
PMString KXSQLLackedField(const PMString& settings, const WideString& header);

// Any thread: the header with which the base of settings lacked a field, kept for the sentence.
void KXSQLNoteLackedField(const PMString& settings, const WideString& header);
// Main thread: why the base of settings (named as a sentence begins: "The table "T" of ...")
// cannot serve its items, when a field was noted lacking since the last call for it: "... has no
// field "ID", the DataID of its linked items: did you mean "PID"? Its fields are ..."; else empty.
// The note is taken.
PMString KXSQLTakeLackedFieldSentence(const PMString& settings, const std::string& base);
