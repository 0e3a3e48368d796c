#pragma once
// Host side of the active selection (ISelectionManager.h).

#include "UIDRef.h"

#include <memory>

namespace kx {

struct CharRun;

// Sets the items of the layout selection object (kLayoutSelectionBoss) without a notification.
class LayoutSelectionData {
public:
    virtual ~LayoutSelectionData() = default;
    virtual void SetItems(const UIDList& items) = 0;
};

// The text selection's insertion point after the person deleted the selected characters: it
// keeps their attributes, and text typed there takes them, as typed over those characters (a
// value's link too). A new text focus (a selection made, the window changed) forgets them, except
// in a story the person's deletion emptied: while it stays empty, typing into it takes the
// attributes of what was deleted last, after a click or an idle pass as at once.
class InsertionPointAttributes {
public:
    virtual ~InsertionPointAttributes() = default;
    // After the person's typing in the focused story; storyLength: the story's length after it.
    // attributes: those of the first character it deleted (nil when it typed text or deleted
    // nothing). Those of a deletion that emptied the story are kept for it until another does.
    virtual void KeepDeletedAttributes(std::shared_ptr<const CharRun> attributes,
                                       int32 storyLength) = 0;
    // Those kept while the story has the length it had after the deletion, or those of the
    // emptied story's last deletion while it stays empty; nil otherwise.
    virtual std::shared_ptr<const CharRun> DeletedAttributes(int32 storyLength) const = 0;
    // A closing document's stories.
    virtual void ForgetStoriesIn(const IDataBase* dataBase) = 0;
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
