#pragma once
// Host side of the active selection (ISelectionManager.h).

#include "UIDRef.h"

namespace kx {

// Sets the items of the layout selection object (kLayoutSelectionBoss) without a notification.
class LayoutSelectionData {
public:
    virtual ~LayoutSelectionData() = default;
    virtual void SetItems(const UIDList& items) = 0;
};

// The active selection forgets what lies in `dataBase`; called when a document closes.
void ForgetSelectionIn(const IDataBase* dataBase);

} // namespace kx
