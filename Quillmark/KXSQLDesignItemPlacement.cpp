// KXSQLDesignItemPlacementPersist: what the placement of a design's item noted of it, saved in a
// stream of its own beside the design items' stream, whose form earlier versions read.
#include "CPMUnknown.h"
#include "IKXSQLDesignItems.h"
#include "IPMStream.h"
#include "ImplementationFactory.h"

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
        m_placement = version == 1 && stream->GetStreamState() == kStreamStateGood
                          ? KXSQLDesignItemPlacement{UID(with), UID(placedAs)}
                          : KXSQLDesignItemPlacement{};
    }

private:
    KXSQLDesignItemPlacement m_placement;
};

CREATE_PERSIST_PMINTERFACE(KXSQLDesignItemPlacementPersist, kKXSQLDesignItemPlacementPersistImpl)
