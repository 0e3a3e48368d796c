// KXSQLPrefs: the tag switches of a document (IKXSQLPrefs.h), on its workspace.
#include "CPMUnknown.h"
#include "IKXSQLPrefs.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"

// Keeps two int16 values that the setters replace as given, with no range check, and that
// ReadWrite carries to and from the stream.
class KXSQLPrefs : public CPMUnknown<IKXSQLPrefs>
{
public:
    using CPMUnknown::CPMUnknown;

    int16 GetTagDisplayed() const override { return m_tagDisplayed; }
    void SetTagDisplayed(int16 value) override
    {
        if (value != m_tagDisplayed)
            m_tagDisplayed = value;
    }
    int16 GetTagHilited() const override { return m_tagHilited; }
    void SetTagHilited(int16 value) override
    {
        if (value != m_tagHilited)
            m_tagHilited = value;
    }

    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        // The same calls read and write, so their order is the stored layout: swapping them would
        // exchange the two values in documents already saved.
        stream->XferInt16(m_tagDisplayed);
        stream->XferInt16(m_tagHilited);
    }


private:
    int16 m_tagDisplayed = 0;
    int16 m_tagHilited = 0;
};

CREATE_PERSIST_PMINTERFACE(KXSQLPrefs, kKXSQLPrefsImpl)
