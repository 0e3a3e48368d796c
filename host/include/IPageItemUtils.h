#pragma once
// Page-item utilities (0x2C2F, on the utilities object).
//
//   Utils<IPageItemUtils>()->NotifyDocumentObservers(items.GetDataBase(), kPageItemChangedMessage,
//       IID_IPAGEITEMCHANGEPROTOCOL, this);   // from a command's DoNotify

#include "IPMUnknown.h"
#include "UIDRef.h"

class IPageItemUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMUTILS;
    // Removes the entries whose objects no longer exist (deleted UIDs) and repeated entries;
    // the others keep their order.
    virtual void RemoveDeletedItems(UIDList& items) = 0;
    // Tells the observers of the document of `dataBase` attached for `protocol` of the change;
    // `cookie` is extra data for them (not kept). Nothing happens for a database without document.
    virtual void NotifyDocumentObservers(IDataBase* dataBase, const ClassID& theChange, const PMIID& protocol,
        void* changedBy, void* cookie = nullptr) = 0;
};
