// KXSQLDataPersist, the data string of a page item, and KXSQLData, the plain copy on the
// set-data command.
#include "CPMUnknown.h"
#include "IKXSQLData.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"

namespace
{

PMString NotTranslatable(PMString text)
{
    text.SetTranslatable(kFalse);
    return text;
}

} // namespace

class KXSQLDataPersist : public CPMUnknown<IKXSQLData>
{
public:
    explicit KXSQLDataPersist(IPMUnknown* boss) : CPMUnknown(boss)
    {
        // The key has no translation: readers compare the raw text with the key itself.
        m_data = PMString(kKXSQLDefaultStringKey);
        m_data.Translate();
        m_data.SetTranslatable(kFalse);
    }

    void Set(const PMString& data) override
    {
        if (data == m_data)
            return;
        PreDirty();
        m_data = NotTranslatable(data);
    }

    const PMString& Get() override { return m_data; }

    // Stream: int16 1 (ignored on reading), then the text.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int16 version = 1;
        stream->XferInt16(version);
        stream->XferString(m_data);
        m_data.SetTranslatable(kFalse);
    }

private:
    PMString m_data;
};

CREATE_PERSIST_PMINTERFACE(KXSQLDataPersist, kKXSQLDataPersistImpl)

class KXSQLData : public CPMUnknown<IKXSQLData>
{
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMString& data) override { m_data = data; }
    const PMString& Get() override { return m_data; }

private:
    PMString m_data;
};

CREATE_PMINTERFACE(KXSQLData, kKXSQLDataImpl)
