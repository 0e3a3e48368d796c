// The build engine's tag flags on the document workspace.
#include "CPMUnknown.h"
#include "IKxMainPrefs.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"

class KxMainPrefs : public CPMUnknown<IKxMainPrefs>
{
public:
    using CPMUnknown::CPMUnknown;

    int16 GetTagDisplayed() const override { return m_tagDisplayed; }
    void SetTagDisplayed(int16 value) override { Store(m_tagDisplayed, value); }
    int16 GetTagHilited() const override { return m_tagHilited; }
    void SetTagHilited(int16 value) override { Store(m_tagHilited, value); }

    // The same two calls serve loading and saving, since the stream works on the fields
    // themselves. Their order is the stored layout: swapping them would read each flag of saved
    // data into the other.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferInt16(m_tagDisplayed);
        stream->XferInt16(m_tagHilited);
    }

private:
    void Store(int16& field, int16 value)
    {
        if (field == value)
            return;
        // Comes before the assignment, while the field still holds its old value; setting an equal
        // value never gets here.
        PreDirty();
        field = value;
    }

    int16 m_tagDisplayed = 0;
    int16 m_tagHilited = 0;
};

CREATE_PERSIST_PMINTERFACE(KxMainPrefs, kKxMainPrefsImpl)
