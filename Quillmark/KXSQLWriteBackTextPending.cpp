// Stand-in for the tagged-text write-back until the data-tag facade joins this plug-in: no
// tagged run is written. Remove this file when WriteBackTaggedText calls
// IKXSQLFacade::GetBoxTags in its write-back mode.
#include "KXSQLWriteBack.h"

void WriteBackTaggedText(ITextModel*, const PMString&, const PMString&, PMString&) {}
