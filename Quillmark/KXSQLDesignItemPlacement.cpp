// KXSQLDesignItemPlacementPersist: what the placement of a design's item noted of it, saved in a
// stream of its own beside the design items' stream, whose form earlier versions read.
#include "CPMUnknown.h"
#include "IKXSQLDesignItems.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"

class KXSQLDesignItemPlacementPersist : public CPMUnknown<IKXSQLDesignItemPlacement>
{
public:
    using CPMUnknown::CPMUnknown;

    void Keep(const KXSQLDesignItemPlacement& placement) override { m_placement = placement; }
    KXSQLDesignItemPlacement Get() const override { return m_placement; }

    // Stream: int16 version 1, the UID of the anchored item the placement noted the item beside,
    // then the item's own UID when it was placed. A later form goes in a stream of its own, as
    // this one does: a stream longer than a version reads is refused by it as damaged.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int16 version = 1;
        stream->XferInt16(version);
        uint32 with = m_placement.with.Get(), placedAs = m_placement.placedAs.Get();
        stream->XferInt32(with);
        stream->XferInt32(placedAs);
        if (!stream->IsReading())
            return;
        const KXSQLDesignItemPlacement read =
            version == 1 && stream->GetStreamState() == kStreamStateGood
                ? KXSQLDesignItemPlacement{UID(with), UID(placedAs)}
                : KXSQLDesignItemPlacement{};
        // The design items' stream, read before, may have noted the placement itself (version 2,
        // whose version kept this stream as it found it): a note beside another anchored item
        // does not replace it.
        InterfacePtr<IKXSQLDesignItems> items(this, UseDefaultIID());
        const UID anchored = items != nullptr ? items->PlacedWith() : kInvalidUID;
        if (anchored != kInvalidUID && read.with != anchored && m_placement.with == anchored)
            return;
        m_placement = read;
    }

private:
    KXSQLDesignItemPlacement m_placement;
};

CREATE_PERSIST_PMINTERFACE(KXSQLDesignItemPlacementPersist, kKXSQLDesignItemPlacementPersistImpl)
