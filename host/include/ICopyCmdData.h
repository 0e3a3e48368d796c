#pragma once
// ICopyCmdData (0xF01): data of the copy command (kCopyCmdBoss) and of the duplicate command
// (kDuplicateCmdBoss). Both copy page items, with everything they hold and the data that
// plug-ins add to them, within their document. After processing, the command's item list holds
// the copies, one per item of the data's list, in the same order (a copied group is one entry).
//
//   InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateCmdBoss));
//   InterfacePtr<ICopyCmdData> data(cmd, UseDefaultIID());
//   data->Set(cmd, items, targetRef, handler);
//   data->SetOffset(PMPoint(10, 10));
//   if (CmdUtils::ProcessCommand(cmd) == kSuccess) newItems = *cmd->GetItemList();
//
// Target: a spread layer (the copies go onto it), a spread (onto the spread layer of each item's
// layer on that spread), a group (into it), or an empty reference (beside each item, in its own
// parent). A copy keeps its item's place on the spread, moved by the offset.

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "UIDRef.h"

class ICommand;
class IDataExchangeHandler;

class ICopyCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOPYCMDDATA;
    // `items` was made with new: the data owns it from now on (nil for an empty list).
    // `command` is the command that carries the data (not kept); `handler`, the page-item
    // data-exchange handler of the caller, is borrowed while the command runs and may be nil.
    virtual void Set(ICommand* command, const UIDList* items, const UIDRef& target,
        IDataExchangeHandler* handler = nullptr) = 0;
    // The same with a list that the data copies.
    virtual void Set(ICommand* command, const UIDList& items, const UIDRef& target,
        IDataExchangeHandler* handler = nullptr) = 0;
    // Moves the copies by `offset` in pasteboard coordinates ((0, 0) unless set).
    virtual void SetOffset(const PMPoint& offset) = 0;

    virtual const UIDList& GetItemList() const = 0;
    virtual UIDRef GetTarget() const = 0;
    virtual PMPoint GetOffset() const = 0;
    // Borrowed; nil when none was given.
    virtual IDataExchangeHandler* GetHandler() const = 0;
};
