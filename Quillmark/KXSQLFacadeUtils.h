// KXSQLFacadeUtils: every change this plug-in makes to story text and data tags, each one host
// command processed at once (one undo step). Results are host error codes (0 success, 1
// failure); only ClearCharacterAttribute shows an alert ("ClearTextAttrCmd").
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "WideString.h"

#include <string>

class IKXSQLDataTagTextAttr;
class ITextModel;

class KXSQLFacadeUtils
{
public:
    // A new data tag with one reference for the caller (nil when the class is missing); its
    // number is the hash of Table + Key + Field + Value plus `number` (wrapping).
    static IKXSQLDataTagTextAttr* CreateDataTagCharacterAttribute(const PMString& table,
                                                                  const PMString& key,
                                                                  const PMString& field,
                                                                  const PMString& value,
                                                                  const int32& number);
    static ErrorCode ApplyDataTagCharacterAttribute(ITextModel* story, const int32& position,
                                                    uint32 length,
                                                    const IKXSQLDataTagTextAttr* tag);
    // Removes the attribute class from the range, as one command sequence.
    static ErrorCode ClearCharacterAttribute(ITextModel* story, const int32& position,
                                             uint32 length, const ClassID& attributeClass);
    static ErrorCode InsertText(ITextModel* story, int32 position, const WideString& text);
    // The range is clipped so that it never reaches the closing character.
    static ErrorCode ReplaceText(ITextModel* story, const int32& position, int32 length,
                                 const WideString& text);
    static ErrorCode DeleteText(ITextModel* story, const int32& position, int32 length);
    // The text `current` at position becomes `wanted`: only the characters between their common
    // start and end are replaced (or deleted, or inserted), so the rest keeps its styles.
    static void ReplaceWhereDiffering(ITextModel* story, int32 position,
                                      const std::u16string& current, const std::u16string& wanted);
};

// While one lives, text edits come from this plug-in, not from the user's typing: the data
// tag's report then stamps no item.
class KXSQLOwnEdit
{
public:
    KXSQLOwnEdit() { ++Depth(); }
    ~KXSQLOwnEdit() { --Depth(); }
    KXSQLOwnEdit(const KXSQLOwnEdit&) = delete;
    KXSQLOwnEdit& operator=(const KXSQLOwnEdit&) = delete;
    static bool Active() { return Depth() > 0; }

private:
    static int& Depth()
    {
        static int depth = 0;
        return depth;
    }
};

// Two data tags are the same tag when their number and their four texts are equal.
bool SameDataTag(const IKXSQLDataTagTextAttr& a, const IKXSQLDataTagTextAttr& b);
