// IKXSQLFacade: the data-tag service on the utilities object (Utils<IKXSQLFacade>): finds
// tagged runs, lists and applies tags, switches the tagged runs of a document between values and
// merge fields, puts a merged story back into its template form and writes edited values back.
#pragma once

#include "IPMUnknown.h"
#include "K2Vector.h"
#include "KXSQLID.h"
#include "PMString.h"
#include "TextTypes.h"
#include "UIDRef.h"
#include "WideString.h"

class IKXSQLDataTagTextAttr;
class ITextModel;

class IKXSQLFacade : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLFACADE;

    // 3: appends Table, Key, Field, Value and the tag number (signed decimal) of every tagged
    // range in [start, start + length), in story order.
    virtual void GetTags(ITextModel* story, int32 start, int32 length, K2Vector<PMString>& out) = 0;
    // 4: always false.
    virtual bool16 CanApplyTag(ITextModel* story, int32 start, int32 length) = 0;
    // 5: tag = Table, Key, Field, Value and the tag number as text; 1 unless it holds five.
    virtual ErrorCode ApplyTag(ITextModel* story, int32& position, int32 length,
                               const K2Vector<PMString>& tag) = 0;
    // 6: always false.
    virtual bool16 CanInsertTag(ITextModel* story, int32 position, int32 length) = 0;
    // 7: shows every tag of the document in a Yes/No alert; "No" ends the trace.
    virtual void TraceTags(const UIDRef& document) = 0;
    // 8: the data tag at position with a reference for the caller, and the whole range of
    // equal tags around it (within the text thread); nil when there is none.
    virtual IKXSQLDataTagTextAttr* QueryKXSQLDataTag(ITextModel* story, int32 position,
                                                     RangeData& range) = 0;
    // 9: with writeBack false, converted tables back to their block text, every tagged run back
    // to its Field, and every data tag removed; with writeBack true, each edited merged value
    // is written to its field of the data source (never a field text the display shows, nor a
    // value with its codes as text). The other values are accepted for the callers and not read.
    virtual void GetBoxTags(ITextModel* story, const WideString& header, const WideString& record,
                            PMString key, PMString settings, bool unused, bool writeBack,
                            PMString product) = 0;
    // 10: out = the characters of [start, min(end, total length - 1)).
    virtual void GetTextFromRange(ITextModel* story, int32 start, int32 end, WideString& out) = 0;
    // 11, 12: the values-or-field-texts display (KXSQLTagDisplay.h): the setter switches every
    // unlocked story in one undoable step, 0 on success; the getter answers what the page shows
    // (1 values, 0 field texts; the stored switch when no story holds a switched tag).
    virtual ErrorCode SetTagDisplayed(const UIDRef& document, int16 value) = 0;
    virtual int16 GetTagDisplayed(const UIDRef& document) = 0;
    // 13, 14: the highlight switch.
    virtual ErrorCode SetTagHilited(const UIDRef& document, int16 value) = 0;
    virtual int16 GetTagHilited(const UIDRef& document) = 0;
};
