#pragma once
// IHierarchyCmdData (0x2C12): data of the add-to-hierarchy command (kAddToHierarchyCmdBoss).
//
// kAddToHierarchyCmdBoss puts each page item of its item list under a parent, taking it from
// its earlier parent first; kRemoveFromHierarchyCmdBoss (no data) takes each item of its list
// from its parent and keeps it in the document without one, for a later add. Neither changes
// an item's matrix to its parent.
//
//   InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddToHierarchyCmdBoss));
//   InterfacePtr<IHierarchyCmdData> data(cmd, UseDefaultIID());
//   data->SetParentList(UIDList(frameRef));
//   data->SetIndexList(K2Vector<int32>{0});      // as the first child
//   cmd->SetItemList(UIDList(graphicRef));
//   CmdUtils::ProcessCommand(cmd);

#include "IPMUnknown.h"
#include "K2Vector.h"
#include "UIDRef.h"

class IHierarchyCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IHIERARCHYCMDDATA;
    // One parent per item, or one parent for all of them.
    virtual void SetParentList(const UIDList& parents) = 0;
    virtual const UIDList& GetParentList() const = 0;
    // The child index of each item under its parent, or one index for the first item (the
    // others follow it); -1 or an index past the last child appends. Empty: append all.
    virtual void SetIndexList(const K2Vector<int32>& indices) = 0;
    virtual const K2Vector<int32>& GetIndexList() const = 0;
};
