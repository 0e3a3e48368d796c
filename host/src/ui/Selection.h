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

// The active selection follows the front layout window (ISelectionManager has it).
class WindowSelections
{
public:
    virtual ~WindowSelections() = default;
    // The front window's document's selection becomes the active one; observers are told when
    // that changes what is selected.
    virtual void ShowFrontWindow() = 0;
};

// The active selection forgets what lies in `dataBase`; called when a document closes.
void ForgetSelectionIn(const IDataBase* dataBase);
// Called when another layout window comes to the front (one opened, closed or brought forward).
void ShowSelectionOfFrontWindow();

} // namespace kx
