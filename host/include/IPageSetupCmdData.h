#pragma once
// Data of the page set-up commands: page size (kSetPageSizeCmdBoss), page margins
// (kSetPageMarginsCmdBoss) and margin preferences (kSetMarginPrefsCmdBoss). Single or facing
// pages: kSetPagesPerSpreadCmdBoss with 1 or 2 in its IIntData and the document as item list.
//
//   InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetPageMarginsCmdBoss));
//   InterfacePtr<IMarginCmdData> data(cmd, UseDefaultIID());
//   data->SetMarginCmdData(36, 36, 36, 36, 1);
//   cmd->SetItemList(pages);
//   CmdUtils::ProcessCommand(cmd);
//
// Margins are given left, top, right, bottom, as IMargins keeps them. In a facing-pages
// document the left value is the inside margin and the right value the outside one on every
// page; readers swap them for left-hand pages.

#include "IPMUnknown.h"
#include "PMRect.h"
#include "UIDRef.h"

// kSetPageSizeCmdBoss: every page and master page of the document gets the size; items keep
// their place on their spread. The document is the data's reference or, when that has no
// database, the database of the command's item list.
class IPageSizeCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGESIZECMDDATA;
    // Only the width and height of `pageSize` count (the page runs from (0, 0)).
    virtual void SetPageSizeCmdData(const PMRect& pageSize, const UIDRef& document = UIDRef()) = 0;
    virtual PMRect GetPageSize() const = 0;
    virtual UIDRef GetDocument() const = 0;
};

// kSetPageMarginsCmdBoss: the margins of the pages of the command's item list.
class IMarginCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMARGINCMDDATA;
    // `options` is kept for the caller and does not change what the command does.
    virtual void SetMarginCmdData(PMReal left, PMReal top, PMReal right, PMReal bottom, int32 options = 1) = 0;
    virtual PMRect GetMargins() const = 0; // left, top, right, bottom
    virtual int32 GetOptions() const = 0;
};

// kSetMarginPrefsCmdBoss: the margins that new pages of the document get.
class IMarginPrefsCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMARGINPREFSCMDDATA;
    // `options` is kept for the caller and does not change what the command does.
    virtual void SetMarginPrefsCmdData(const UIDRef& document, PMReal left, PMReal top, PMReal right, PMReal bottom,
        int32 options = -1) = 0;
    virtual UIDRef GetDocument() const = 0;
    virtual PMRect GetMargins() const = 0; // left, top, right, bottom
    virtual int32 GetOptions() const = 0;
};
