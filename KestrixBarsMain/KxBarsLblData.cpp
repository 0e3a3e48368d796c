/*
 * Holds a text with three numbers and returns them as they were set; Set replaces all four
 * together, and ReadWrite moves them between the object and a stream.
 */
#include "CPMUnknown.h"
#include "IKxBarsLblData.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"

class KxBarsLblData : public CPMUnknown<IKxBarsLblData>
{
public:
    using CPMUnknown::CPMUnknown;

    void Set(PMString const& text, int32 width, int32 size, int16 visibility) override
    {
        // Must come before the first assignment, so that the host can keep the old state for undo.
        PreDirty();
        m_text = text;
        m_width = width;
        m_size = size;
        m_visibility = visibility;
    }
    const PMString& GetString() const override { return m_text; }
    int32 GetWidth() const override { return m_width; }
    int32 GetSize() const override { return m_size; }
    int16 GetVisibility() const override { return m_visibility; }

    // Nothing precedes or follows the four values: no version, no length.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        // One function serves reading and writing, so this order is the stored format.
        stream->XferString(m_text);
        stream->XferInt32(m_width);
        stream->XferInt32(m_size);
        stream->XferInt16(m_visibility);
    }

private:
    PMString m_text;
    int32 m_width = 0;
    int32 m_size = 0;
    int16 m_visibility = 0;
};

CREATE_PERSIST_PMINTERFACE(KxBarsLblData, kKxBarsLblDataImpl)
