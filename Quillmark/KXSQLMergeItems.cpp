// MergeItemsInList, as far as the text merge reaches: the full pass (buttons, images, barcodes,
// inline items, object settings) comes with the update engine.
#include "ITextModel.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLTextMerge.h"
#include "KXSQLUpdate.h"

void MergeItemsInList(IDocument* document, UIDList items, WideString header, WideString record,
                      PMString key, PMString settings, WideString, PMString)
{
    releaseGroup(items);
    for (int32 i = 0; i < items.Length(); ++i)
    {
        const UIDRef item = items.GetRef(i);
        if (ITextModel* story = GetTextModelFromFrame(item); story != nullptr)
            handleTextToModel(story, header, record, key, settings, document);
        if (hasTextOnPath(item))
            if (ITextModel* story = GetTextModelFromTOP(item); story != nullptr)
                handleTextToModel(story, header, record, key, settings, document);
    }
}
