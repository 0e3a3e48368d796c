#pragma once
// The data of the text commands (host internal): which story, which range, what to put there.

#include "CPMUnknown.h"
#include "ITextModelCmds.h"

#include <memory>

namespace kx {

struct CharRun;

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
    // Typed at an insertion point (replace of nothing) that the user's deletion of the selected
    // characters left: the attributes of the first character deleted, which the typed text takes
    // there as it would have typed over them (nil: those of the character before it).
    std::shared_ptr<const CharRun> deletedAttributes;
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

// The attributes that text typed over the story's characters from `at` takes: every attribute of
// the character at `at`; nil for a story that is no story of this host or an index outside it.
std::shared_ptr<const CharRun> AttributesTypedOver(const ITextModel* story, TextIndex at);

// A new command of `commandClass` aimed at the story (item list) with `edit`; one reference for
// the caller, nil when the class is not installed or the story is nil.
ICommand* MakeTextCommand(ClassID commandClass, const ITextModel* story, const TextEdit& edit);

} // namespace kx
