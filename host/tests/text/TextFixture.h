/*
 * Creates text frames, styles, threads and anchored items by running host commands, and reads the
 * resulting stories back as plain strings, sizes and strands for tests to compare. The helpers
 * work on the document that `Base` opens, so its set-up has to run first. Builders such as
 * `Insert` return a command that has not run yet; `Process` runs it and gives up its reference.
 * The remaining helpers process their commands themselves and report an error code, an invalid UID
 * or a nil story. Positions are text indexes into the story, which ends with a closing carriage
 * return of its own.
 */
#pragma once
// A document with text frames, and helpers to edit and read their stories.

#include "CmdUtils.h"
#include "CreateObject.h"
#include "IFrameList.h"
#include "IInlineData.h"
#include "IPageItems.h"
#include "ITextAttributes.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextOnPath.h"
#include "ITextStrand.h"
#include "ITextStyles.h"
#include "IWorkspace.h"
#include "document/DocumentFixture.h"

#include <string>

namespace kx::test {

// The text helpers over a document fixture (`Base`: DocumentFixture or one derived from it).
template <class Base> class TextFixtureOn : public Base {
protected:
    // A text frame on the first spread holding `text`; its story in `story`.
    UIDRef NewFrame(const char* text, InterfacePtr<ITextModel>& story, PMRect bounds = PMRect(36, 36, 336, 236))
    {
        const UIDRef frame = Utils<ITextUtils>()->CreateTextFrame(this->LayerOfSpread(0), bounds, WideString(text));
        story.reset(Utils<ITextUtils>()->QueryTextModel(frame));
        return frame;
    }
    UIDRef Workspace() const
    {
        InterfacePtr<IDocument> document = this->Document();
        return document->GetDocWorkSpace();
    }
    // A paragraph or character style (by its create command) with one attribute; kInvalidUID
    // when the command refuses.
    UID NewStyle(ClassID command, const char* name, const IPMUnknown* attribute, UID basedOn = kInvalidUID)
    {
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(command));
        InterfacePtr<IStyleInfo> info(create, UseDefaultIID());
        InterfacePtr<ITextAttributes> attributes(create, UseDefaultIID());
        info->SetName(name);
        info->SetBasedOn(basedOn);
        // With no attribute the style is still created, carrying just its name and its parent.
        if (attribute != nullptr)
            attributes->ApplyAttribute(attribute);
        // The item list is input and output here: the workspace goes in, and after processing the
        // first entry is read as the new style.
        create->SetItemList(UIDList(Workspace()));
        if (CmdUtils::ProcessCommand(create) != kSuccess)
            return kInvalidUID;
        return create->GetItemList()->At(0);
    }
    // Threads text frame `to` after text frame `from`.
    static ErrorCode Link(const UIDRef& from, const UIDRef& to)
    {
        InterfacePtr<ICommand> link(CmdUtils::CreateCommand(kTextLinkCmdBoss));
        // Order gives the direction of the thread: the frame that continues comes first, the one
        // it flows into second.
        UIDList items(from);
        items.Append(to.GetUID());
        link->SetItemList(items);
        return CmdUtils::ProcessCommand(link);
    }
    // Anchors `item` at `at` the way plug-ins do: the anchor character, then change-to-inline.
    static ErrorCode Anchor(ITextModel* story, TextIndex at, const UIDRef& item)
    {
        InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
        InterfacePtr<ICommand> insert(cmds->InsertCmd(at, std::make_shared<WideString>(std::u16string(1, u'\uFFFC'))));
        if (CmdUtils::ProcessCommand(insert) != kSuccess)
            return kFailure;
        InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kChangeToInlineCmdBoss));
        InterfacePtr<IRangeData> range(change, UseDefaultIID());
        InterfacePtr<IUIDData> uid(change, UseDefaultIID());
        // The range names the placeholder inserted just above, so `at` is still right: the insert
        // pushed later text back by one and put U+FFFC at `at` itself.
        range->Set(at, at);
        uid->Set(item);
        change->SetItemList(UIDList(::GetUIDRef(story)));
        return CmdUtils::ProcessCommand(change);
    }
    static std::string Text(const ITextModel* story)
    {
        WideString text;
        // The closing return is included, so a frame made with "note" reads back as "note\r".
        story->CopyRange(0, story->TotalLength(), text);
        return text.GetUTF8String();
    }
    static ICommand* Insert(ITextModel* story, TextIndex at, const char* text)
    {
        InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
        // The command is handed over unprocessed, together with its reference; pass it to
        // `Process`, or own it in an InterfacePtr.
        return cmds->InsertCmd(at, std::make_shared<WideString>(text));
    }
    static ICommand* Insert(ITextModel* story, TextIndex at, const char16_t* text)
    {
        InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
        return cmds->InsertCmd(at, std::make_shared<WideString>(text));
    }
    static ErrorCode Process(ICommand* command)
    {
        // Adopts the caller's reference and releases it on return, so the raw pointer must not be
        // used afterwards.
        InterfacePtr<ICommand> owned(command);
        return CmdUtils::ProcessCommand(owned);
    }
    template <class I> static InterfacePtr<I> MakeAttribute(ClassID attributeClass)
    {
        // The cast holds because the object is asked for the interface `I` itself through
        // `I::kDefaultIID`.
        return InterfacePtr<I>(static_cast<I*>(::CreateObject(attributeClass, I::kDefaultIID)));
    }
    static ErrorCode ApplyPointSize(ITextModel* story, TextIndex at, int32 length, double size)
    {
        auto attribute = MakeAttribute<ITextAttrRealNumber>(kTextAttrPointSizeBoss);
        attribute->SetRealNumber(size);
        return Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, at, length, attribute, kCharAttrStrandBoss));
    }
    static InterfacePtr<IAttributeStrand> Strand(const ITextModel* story, ClassID strand)
    {
        return InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(story->QueryStrand(strand, IID_IATTRIBUTESTRAND)));
    }
    static double PointSizeAt(const ITextModel* story, TextIndex at)
    {
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
            Strand(story, kCharAttrStrandBoss)->QueryAttributeAt(at, kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER)));
        // A missing point-size attribute gives -1, which cannot be mistaken for a real size in a
        // comparison.
        return size != nullptr ? size->GetRealNumber() : -1;
    }
    // Puts text on the path of `item` (one that has none yet), holding `text`; its story, nil on failure.
    static InterfacePtr<ITextModel> NewTextOnPath(const UIDRef& item, const char16_t* text)
    {
        InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddTextOnPathCmdBoss));
        add->SetItemList(UIDList(item));
        // Queried on the item rather than on the command; an item without this interface ends in a
        // nil story below.
        InterfacePtr<ITextOnPath> onPath(item, UseDefaultIID());
        if (CmdUtils::ProcessCommand(add) != kSuccess || onPath == nullptr)
            return InterfacePtr<ITextModel>();
        InterfacePtr<ITextFrameColumn> top(static_cast<ITextFrameColumn*>(onPath->QueryTextOnPath(IID_ITEXTFRAMECOLUMN)));
        InterfacePtr<ITextModel> story(top != nullptr ? top->QueryTextModel() : nullptr);
        // Index 0 lies before the closing return that a new story already holds, so the text ends
        // up in front of it.
        if (story == nullptr || Process(Insert(story, 0, text)) != kSuccess)
            return InterfacePtr<ITextModel>();
        return story;
    }
};

using TextFixture = TextFixtureOn<DocumentFixture>;

} // namespace kx::test
