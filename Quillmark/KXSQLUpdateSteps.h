// Steps that every update pass takes for each item.
#pragma once

#include "PMString.h"
#include "WideString.h"

class IDocument;
class ITextModel;

// Puts the story back into its template form (IKXSQLFacade::GetBoxTags) and merges the record
// into it. Nothing for a nil story.
void RestoreAndMergeStory(ITextModel* story, const WideString& header, const WideString& record,
                          const PMString& key, const PMString& settings, bool relink,
                          const PMString& product, IDocument* document);

// The refresh of the items anchored in a merged story. The inline-graphics update is not part
// of the plug-in yet: until it is, anchored items keep what they show.
void UpdateInlineItemsOfStory(ITextModel* story);
