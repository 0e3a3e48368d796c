#pragma once
// Command: base of command implementations.
//
//   class MyDataCmd : public Command {
//   public:
//       using Command::Command;
//   protected:
//       void Do() override;                       // change the model; PreDirty() before each change
//       void DoNotify() override;                 // tell the document's observers
//       PMString* CreateName() override { return new PMString("Set my data"); }
//   };
//   CREATE_PMINTERFACE(MyDataCmd, kMyDataCmdImpl)
//
// Do reports failure by setting the global error code (ErrorUtils::PMSetGlobalErrorCode); the
// processor then undoes every change the command made. Undo and redo need no code: the document
// keeps the objects' earlier images.

#include "CPMUnknown.h"
#include "ErrorUtils.h"
#include "ICommand.h"

class Command : public CPMUnknown<ICommand> {
public:
    using CPMUnknown::CPMUnknown;

    void SetItemList(const UIDList& items) override { m_items = items; }
    const UIDList* GetItemList() const override { return &m_items; }
    UIDList* GetItemListReference() override { return &m_items; }

    void SetName(const PMString& name) override { m_name = name; }
    PMString GetName() const override;
    // CreateUndoName (CreateRedoName) when the command gives one, else GetName.
    PMString GetUndoName() const override;
    PMString GetRedoName() const override;

    CommandState GetCommandState() const override { return m_state; }
    void SetUndoability(Undoability undoability) override { m_undoability = undoability; }
    Undoability GetUndoability() const override { return m_undoability; }

    ErrorCode DoCommand() override;

protected:
    virtual void Do() = 0;
    // Tells the observers of the document of the item list (protocol IID_IDOCUMENT) by default.
    virtual void DoNotify();
    // The command's default name, owned by the caller; nullptr for none.
    virtual PMString* CreateName() { return nullptr; }
    // Names of the step in the Undo and Redo menu items when they differ from the command's
    // name, owned by the caller; nullptr to use the command's name.
    virtual PMString* CreateUndoName() { return nullptr; }
    virtual PMString* CreateRedoName() { return nullptr; }

private:
    UIDList m_items;
    PMString m_name;
    CommandState m_state = kNotDone;
    Undoability m_undoability = kRegularUndo;
};
