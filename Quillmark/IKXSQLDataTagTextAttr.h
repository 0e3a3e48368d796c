// IKXSQLDataTagTextAttr: the data tag, a character attribute (class kKXSQLDataTagTextAttrBoss)
// that marks merged text with where it came from: the settings string of the connection
// (Table), the record key (Key), the text the run replaced (Field: a merge field, a block
// source or a table tag) and the merged text (Value). Stream: uint32 TagID, then Table, Key,
// Field and Value.
#pragma once

#include "IPMUnknown.h"
#include "KXSQLID.h"
#include "PMString.h"

#include <string>

class IKXSQLDataTagTextAttr : public IPMUnknown
{
public:
    static constexpr PMIID kDefaultIID = IID_IKXSQLDATATAGTEXTATTR;

    // The setters only store: a tag is changed before it is applied, never after.
    virtual const PMString& GetTable() const = 0;
    virtual void SetTable(const PMString& table) = 0;
    virtual const PMString& GetKey() const = 0;
    virtual void SetKey(const PMString& key) = 0;
    virtual const PMString& GetField() const = 0;
    virtual void SetField(const PMString& field) = 0;
    virtual const PMString& GetValue() const = 0;
    virtual void SetValue(const PMString& value) = 0;
    // Table, Key, Field and Value joined without a separator.
    virtual PMString GetTag() const = 0;
    virtual void SetTagID(const uint32& tagID) = 0;
    virtual const uint32& GetTagID() const = 0;
};

// The text that stands for an empty merged value, so that it can carry a tag.
inline constexpr char16_t kKXSQLEmptyValueMark = 0xFEFF;

// The text without the marks of empty values: a value as the user reads it.
inline std::u16string WithoutEmptyValueMarks(std::u16string text)
{
    std::erase(text, kKXSQLEmptyValueMark);
    return text;
}
