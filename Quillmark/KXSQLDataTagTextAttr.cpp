// KXSQLDataTagTextAttr: the data of a data tag (IKXSQLDataTagTextAttr.h).
#include "CPMUnknown.h"
#include "IKXSQLDataTagTextAttr.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"

// Plain storage for a tag's four texts and its number; the setters check nothing and do not mark
// anything as changed.
class KXSQLDataTagTextAttr : public CPMUnknown<IKXSQLDataTagTextAttr>
{
public:
    using CPMUnknown::CPMUnknown;

    const PMString& GetTable() const override { return m_table; }
    void SetTable(const PMString& table) override { m_table = table; }
    const PMString& GetKey() const override { return m_key; }
    void SetKey(const PMString& key) override { m_key = key; }
    const PMString& GetField() const override { return m_field; }
    void SetField(const PMString& field) override { m_field = field; }
    const PMString& GetValue() const override { return m_value; }
    void SetValue(const PMString& value) override { m_value = value; }
    // Joins the four texts with nothing between them, so the parts cannot be split out of the
    // result again.
    PMString GetTag() const override
    {
        PMString tag(m_table);
        tag.Append(m_key);
        tag.Append(m_field);
        tag.Append(m_value);
        return tag;
    }
    void SetTagID(const uint32& tagID) override { m_tagID = tagID; }
    const uint32& GetTagID() const override { return m_tagID; }

    // One method serves reading and writing, so the order of these calls is the stored format.
    // Moving, adding or dropping one would misread tags already saved.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferInt32(m_tagID);
        stream->XferString(m_table);
        stream->XferString(m_key);
        stream->XferString(m_field);
        stream->XferString(m_value);
    }

private:
    uint32 m_tagID = 0;
    // Empty until set, which KXSQLDataTagReport takes as no tag.
    PMString m_table;
    PMString m_key;
    PMString m_field;
    PMString m_value;
};

CREATE_PERSIST_PMINTERFACE(KXSQLDataTagTextAttr, kKXSQLDataTagTextAttrImpl)
