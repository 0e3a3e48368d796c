#include "KXSQLUpdateSteps.h"

#include "KXSQLFacade.h"
#include "KXSQLDesignItems.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLRestoredFields.h"
#include "KXSQLTextMerge.h"
#include "KXSQLTypedEdits.h"
#include "Utils.h"

void RestoreAndMergeStory(ITextModel* story, const WideString& header, const WideString& record,
                          const PMString& key, const PMString& settings, bool, const PMString&,
                          IDocument* document)
{
    if (story == nullptr)
        return;
    const auto restoreAndMerge = [&]
    {
        // The merge reads the story's fixed text as the user typed it (KXSQLRestoredFields.h).
        const KXSQLRestoredFields restored(story);
        RestoreStoryTemplate(story);
        handleTextToModel(story, header, record, key, settings, document);
    };
    // The designs' sets that the restore finds placed by an earlier version (or left by an
    // anchored item the user deleted) go when the merge places the designs anew.
    const KXSQLEarlierDesignSets earlierSets(story);
    MergeKeepingTypedEdits(story, record, restoreAndMerge);
}

void UpdateInlineItemsOfStory(IDocument* document, const UIDRef& frame, ITextModel* story,
                              const WideString& header, const WideString& record,
                              const PMString& key, const PMString& settings, bool relink,
                              const PMString& product, bool fileBaseChosen,
                              const PMString& fileBase)
{
    if (story != nullptr)
        GetInlineGraphics(document, frame, story, header, record, key, settings, relink, product,
                          fileBaseChosen, fileBase);
}
