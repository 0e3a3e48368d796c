// Text the user typed into a merged story, kept through the story's next restore and merge (an
// item is merged again when its record or the story's fixed text changed).
//
// Typed inside a merged value, or at its end where the typed text continues the value's tag, the
// edit stays as long as the merge gives that value the same tag (field, record key, value and
// settings): the value's typed text is put back after the merge, tagged. When the record's value
// changed, or the item was linked to another record, the merge's value stands. A value an
// earlier version merged with a server's CR LF as two line ends is the record's value still: its
// typed text stays, each such line end shown once (KXSQLEarlierLineEnds.h). Text typed after a
// character the merge placed (an inline design's anchor, a column break) or after a table's
// marker is fixed text of the story from then on. Typing elsewhere changes the fixed text, which
// the restore keeps anyway.
//
// Not kept: edits of a value inside an inline design's block text (which names the design), of a
// table's cells (not part of the story), and of a value that holds an anchored item or a table.
#pragma once

#include "WideString.h"

#include <functional>

class ITextModel;

// Runs restoreAndMerge (the restore of the story's template, RestoreStoryTemplate, and the
// merge of a record into it) so that the user's typed edits survive it, as above. While it runs,
// each kept value stands between two marks (U+FDD0, U+FDD1) that neither the restore nor the
// merge reads; a story or a record (the one restoreAndMerge merges) that holds either character
// already is merged as it is, without keeping its edits. Nothing for a nil story.
void MergeKeepingTypedEdits(ITextModel* story, const WideString& record,
                            const std::function<void()>& restoreAndMerge);
