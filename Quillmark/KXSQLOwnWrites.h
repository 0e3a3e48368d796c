// The values the user's own write-backs wrote into the bases, kept for each open document apart
// from its undo steps (KXSQLOpenDocuments.h). A write-back undone on the page gives a value's tag
// back the value it was merged from, while its base holds what the write-back wrote: that value
// is the user's own, not a change by someone else. A correction typed after the undo is written
// over it, and the refresh, which merges the record the write changed, keeps such a correction
// as it keeps any typed edit.
#pragma once

#include "PMString.h"

class ITextModel;

// The value of field (a tag's field, "[Name]") of the record key of the base table (settings),
// shown in story with its tag's Value before, was written back and reads as written now.
void NoteOwnWrite(ITextModel* story, const PMString& table, const PMString& key,
                  const PMString& field, const PMString& before, const PMString& written);

// Whether the base's value now (as the merge reads it) is the one the user's own write-back
// wrote over before, for that value of story.
bool IsOwnWrite(ITextModel* story, const PMString& table, const PMString& key,
                const PMString& field, const PMString& before, const PMString& now);
