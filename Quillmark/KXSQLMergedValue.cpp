// KXSQLMergedValuePersist: the value the last merge gave a barcode or picture, saved with the item.
#include "KXSQLMergedValue.h"

#include "CPMUnknown.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"

// Holds an optional key, value and shown text on a page item and streams them with it. Set and Get
// work on m_merged in memory, while ReadWrite serves both saving and loading through the same Xfer
// calls. The two free functions at the end reach this interface from an item's UIDRef and treat an
// item without it as one that keeps nothing.
class KXSQLMergedValuePersist : public CPMUnknown<IKXSQLMergedValue>
{
public:
    using CPMUnknown::CPMUnknown;

    void Set(const std::optional<KXSQLMergedValue>& merged) override
    {
        // An equal value leaves before PreDirty, so repeating a merge with the same result does
        // not mark the object as changed.
        if (merged == m_merged)
            return;
        PreDirty();
        m_merged = merged;
    }
    std::optional<KXSQLMergedValue> Get() const override { return m_merged; }

    // Stream: int16 version 1, a byte telling whether a value follows, then the key, the value
    // and what was shown.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int16 version = 1;
        stream->XferInt16(version);
        bool16 has = m_merged.has_value();
        stream->XferBool(has);
        KXSQLMergedValue merged = m_merged.value_or(KXSQLMergedValue{});
        if (has)
        {
            stream->XferString(merged.key);
            stream->XferString(merged.value);
            stream->XferString(merged.shown);
        }
        if (!stream->IsReading())
            return;
        // The strings were read into a local, so a bad stream or a version other than 1 clears
        // m_merged instead of leaving it half read.
        if (!has || version != 1 || stream->GetStreamState() != kStreamStateGood)
        {
            m_merged.reset();
            return;
        }
        m_merged = std::move(merged);
    }

private:
    std::optional<KXSQLMergedValue> m_merged;
};

CREATE_PERSIST_PMINTERFACE(KXSQLMergedValuePersist, kKXSQLMergedValuePersistImpl)

std::optional<KXSQLMergedValue> StoredMergedValue(const UIDRef& item)
{
    InterfacePtr<IKXSQLMergedValue> kept(item.GetDataBase() != nullptr ? item : UIDRef(),
                                         UseDefaultIID());
    return kept != nullptr ? kept->Get() : std::nullopt;
}

void RememberMergedValue(const UIDRef& item, const KXSQLMergedValue& merged)
{
    InterfacePtr<IKXSQLMergedValue> kept(item.GetDataBase() != nullptr ? item : UIDRef(),
                                         UseDefaultIID());
    if (kept != nullptr)
        kept->Set(merged);
}
