#pragma once
// ITextModelCmds (0x2FE, on a story): builds the commands that edit the story. Each builder
// returns a new command with one reference for the caller, to be processed with
// CmdUtils::ProcessCommand (one undo step each) and released; nil when the story is nil.
// A command whose range does not fit the story fails when processed (kFailure) and changes
// nothing. The closing character can never be deleted or replaced.
//
//   InterfacePtr<ITextModelCmds> cmds(story, UseDefaultIID());
//   InterfacePtr<ICommand> insert(cmds->InsertCmd(0, std::make_shared<WideString>("Chair\r")));
//   ErrorCode result = CmdUtils::ProcessCommand(insert);

#include "ICommand.h"
#include "TextTypes.h"
#include "WideString.h"

#include <memory>

using WideStringConstPtr = std::shared_ptr<const WideString>;

class ILanguage;

class ITextModelCmds : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTMODELCMDS;

    // Inserts the text before `position` (0 <= position < total length). The new text takes
    // the character attributes of the character before it (of the one after it at 0), and the
    // paragraph attributes of the paragraph it enters; an attribute whose report refuses
    // automatic continuation is not carried over.
    virtual ICommand* InsertCmd(TextIndex position, const WideStringConstPtr& text) = 0;
    // Deletes [position, position + length); the range must end before the closing character.
    virtual ICommand* DeleteCmd(TextIndex position, int32 length) = 0;
    ICommand* DeleteCmd(const RangeData& range) { return DeleteCmd(range.Start(), range.Length()); }
    // Replaces [position, position + length) by the text, which takes the attributes of the
    // first replaced character. `language` is accepted and ignored.
    virtual ICommand* ReplaceCmd(TextIndex position, int32 length, const WideStringConstPtr& text,
        const ILanguage* language = nullptr, bool16 keepAttributes = kTrue) = 0;
    // Applies the style (a paragraph style on kParaAttrStrandBoss, a character style on
    // kCharAttrStrandBoss) to the range; paragraph styles cover every paragraph the range
    // touches. With `removeOverrides` the range loses its local attributes of the classes the
    // style sets; with `removeAllOverrides` all of them. `notify` is accepted (changes are
    // always notified).
    virtual ICommand* ApplyStyleCmd(TextIndex position, int32 length, UID style, ClassID strand,
        bool16 removeOverrides = kTrue, bool16 removeAllOverrides = kFalse, bool16 notify = kTrue) = 0;
    // Sets the story's locks (IItemLockData).
    virtual ICommand* SetLockCmd(bool16 insertLock, bool16 attributeLock) = 0;
};
