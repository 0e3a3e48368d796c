#include "KXSQLUpdateSteps.h"

#include "IKXSQLFacade.h"
#include "KXSQLTextMerge.h"
#include "Utils.h"

void RestoreAndMergeStory(ITextModel* story, const WideString& header, const WideString& record,
                          const PMString& key, const PMString& settings, bool relink,
                          const PMString& product, IDocument* document)
{
    if (story == nullptr)
        return;
    if (Utils<IKXSQLFacade> facade; facade != nullptr)
        facade->GetBoxTags(story, header, record, key, settings, relink, false, product);
    handleTextToModel(story, header, record, key, settings, document);
}

void UpdateInlineItemsOfStory(ITextModel*) {}
