#pragma once
// The data of the text commands (host internal): which story, which range, what to put there.

#include "CPMUnknown.h"
#include "ITextModelCmds.h"

namespace kx {

struct TextEdit {
    TextIndex position = 0;
    int32 length = 0;
    WideStringConstPtr text;         // the text; for tables the column separator
    WideStringConstPtr rowSeparator; // tables
    UID style = kInvalidUID;
    ClassID strand = kCharAttrStrandBoss;
    ClassID attributeClass;          // clear: kInvalidClass clears every class
    bool removeOverrides = true;
    bool removeAllOverrides = false;
    bool insertLock = false;
    bool attributeLock = false;
    // Typed by the user (replace): text typed over a selection takes every attribute of the
    // first selected character, as the user sees it there (a program's replace keeps only those
    // whose report survives a replace).
    bool typed = false;
};

class ITextEditCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTEDITDATA;
    virtual TextEdit& Edit() = 0;
};

class TextEditCmdData : public CPMUnknown<ITextEditCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    TextEdit& Edit() override { return m_edit; }

private:
    TextEdit m_edit;
};

// A new command of `commandClass` aimed at the story (item list) with `edit`; one reference for
// the caller, nil when the class is not installed or the story is nil.
ICommand* MakeTextCommand(ClassID commandClass, const ITextModel* story, const TextEdit& edit);

} // namespace kx
