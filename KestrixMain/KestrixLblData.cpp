// The build label on page items and on the label command: four values in a fixed order.
#include "CPMUnknown.h"
#include "IKestrixLblData.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"

class KestrixLblData : public CPMUnknown<IKestrixLblData>
{
public:
    using CPMUnknown::CPMUnknown;

    void Set(const PMString& text, int32 width, int32 size, int16 visibility) override
    {
        if (text == m_text && width == m_width && size == m_size && visibility == m_visibility)
            return;
        // The earlier label goes into the undo step.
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

    // Text, width, size, visibility: nothing before or after them.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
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

CREATE_PERSIST_PMINTERFACE(KestrixLblData, kKestrixLblDataImpl)
