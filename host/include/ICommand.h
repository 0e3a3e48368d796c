#pragma once
// ICommand: one change to document content, processed by CmdUtils::ProcessCommand so that it can
// be undone. Host commands and plug-in commands derive their implementation from Command
// (Command.h).

#include "BaseTypes.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class ICommand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMMAND;

    enum CommandState { kNotDone, kDone, kFailed };
    enum Undoability { kRegularUndo, kAutoUndo };

    // The items the command works on (the command keeps a copy).
    virtual void SetItemList(const UIDList& items) = 0;
    virtual const UIDList* GetItemList() const = 0;
    // The command's items, to be changed by the command itself (e.g. the objects it created).
    virtual UIDList* GetItemListReference() = 0;

    // The name of the undo step; the command's own name when none was set.
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
    virtual PMString GetUndoName() const { return GetName(); }
    virtual PMString GetRedoName() const { return GetName(); }

    virtual CommandState GetCommandState() const = 0;
    virtual void SetUndoability(Undoability undoability) = 0;
    virtual Undoability GetUndoability() const = 0;

    // Runs the command once (CmdUtils::ProcessCommand calls it): Do, then DoNotify unless Do
    // set the global error code.
    virtual ErrorCode DoCommand() = 0;
};
