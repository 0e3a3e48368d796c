// Steps that every update pass takes for each item.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class IDocument;
class ITextModel;

// Puts the story back into its template form (the restore of IKXSQLFacade::GetBoxTags:
// RestoreStoryTemplate) and merges the record into it, its fixed text read as typed
// (KXSQLRestoredFields.h). relink and product are those of the pass, which neither reads. Nothing
// for a nil story.
void RestoreAndMergeStory(ITextModel* story, const WideString& header, const WideString& record,
                          const PMString& key, const PMString& settings, bool relink,
                          const PMString& product, IDocument* document);

// The refresh of the items anchored in the merged story of frame with the same record
// (GetInlineGraphics). Nothing for a nil story.
void UpdateInlineItemsOfStory(IDocument* document, const UIDRef& frame, ITextModel* story,
                              const WideString& header, const WideString& record,
                              const PMString& key, const PMString& settings, bool relink,
                              const PMString& product, bool fileBaseChosen,
                              const PMString& fileBase);
