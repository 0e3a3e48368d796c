/*
 * Looks at a text one character at a time, refusing it at the first one that would break a record,
 * and words the alert for the refused field.
 */
#include "KxUITextChecks.h"

bool IsStorableRecordText(const PMString& text)
{
    for (int32 i = 0; i < text.CharCount(); ++i)
    {
        const PlatformChar c = text.GetChar(i);
        if (c == uint32(kTextChar_Tab) || c == uint32(kTextChar_CR))
            return false;
        // The one-byte conversion gives '?' for a character it cannot map, so a '?' that was not
        // one before marks a loss; a typed '?' passes. An empty text passes too.
        if (c.GetAsOneByteChar() == '?' && c != uint32('?'))
            return false;
    }
    return true;
}

PMString UnstorableTextMessage(const PMString& fieldName)
{
    return PMString("The field \"") + fieldName +
           PMString("\" holds a TAB, a line end or a character that the file cannot hold; "
                    "nothing was saved.");
}
