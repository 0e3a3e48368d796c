// The data-tagged runs of a story written back through the tag facade, with the fields the data
// source refused listed for the pass's one alert.
#include "IKXSQLFacade.h"
#include "KXSQLFacade.h"
#include "KXSQLWriteBack.h"
#include "Utils.h"

void WriteBackTaggedText(ITextModel* story, const PMString& key, const PMString& settings,
                         PMString& refused)
{
    Utils<IKXSQLFacade> facade;
    if (story == nullptr || !facade)
        return;
    TakeKXSQLWriteBackStatus(); // earlier writes are not this story's
    facade->GetBoxTags(story, WideString(), WideString(), key, settings, false, true,
                       PMString("Quillmark"));
    for (const KXSQLWriteBackStatus& write : TakeKXSQLWriteBackStatus())
        if (write.status != 0)
        {
            refused.Append(write.field);
            refused.Append('\r');
        }
}
