// IKXSQLPrefs: the two tag switches of a document, on its workspace. TagDisplayed 1: tagged
// runs show their values, any other value: their merge fields. TagHilited non-zero: tagged runs
// are highlighted on screen. Changed only by the commands kKXSQLSetTagDisplayedCmdBoss and
// kKXSQLSetTagHilitedCmdBoss: TagDisplayed by the display's switch and, to 1, by a merge the user
// starts (KXSQLTagDisplay.h). Stream: int16 TagDisplayed, int16 TagHilited.
#pragma once

#include "IPMUnknown.h"
#include "KXSQLID.h"

class IKXSQLPrefs : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLPREFS;

    virtual int16 GetTagDisplayed() const = 0;
    // The setters store a different value only; the commands dirty the object first.
    virtual void SetTagDisplayed(int16 value) = 0;
    virtual int16 GetTagHilited() const = 0;
    virtual void SetTagHilited(int16 value) = 0;
};
