// The values the user's own write-backs wrote into the bases, kept for the session (as long as the
// host runs), whichever document or window wrote them, apart from any document's undo steps. A
// write-back undone on the page gives a value's tag back the value it was merged from, and a
// second window of the same file still shows the value the first one wrote over, while the base
// holds what the write-back wrote: that value is the user's own, not a change by someone else. A
// correction typed over the older value is written over it, and the refresh, which merges the
// record the write changed, keeps such a correction as it keeps any typed edit.
#pragma once

#include "PMString.h"

#include <cstddef>

// The value of field (a tag's field, "[Name]") of the record key of the base table (settings),
// shown with its tag's Value before, was written back and reads as written now.
void NoteOwnWrite(const PMString& table, const PMString& key, const PMString& field,
                  const PMString& before, const PMString& written);

// Whether the base's value now (as the merge reads it) is the one the session's write-backs last
// wrote into that field, over before or over a value written over before since: a page still
// showing before holds no change by someone else.
bool IsOwnWrite(const PMString& table, const PMString& key, const PMString& field,
                const PMString& before, const PMString& now);

// How many values the session keeps (each field's last write and the values its writes went
// over), which stays within a bound however many the session writes.
std::size_t OwnWriteValuesKept();
