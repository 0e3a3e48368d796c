// The commands that edit stories: insert, delete and replace text; apply and clear attributes;
// apply styles; set locks. Each is one undo step: the story records the range it changes.

#include "text/TextCommands.h"

#include "CmdUtils.h"
#include "Command.h"
#include "CreateObject.h"
#include "IAttrReport.h"
#include "ITextAttributes.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "document/DocumentImpls.h"
#include "text/TextStory.h"
#include "objectmodel/CommandFailure.h"

namespace kx {

namespace {


// Whether the attribute's report answers `question` with true; true for an attribute without
// a report or whose class is not installed.
bool ReportSays(const AttrImage& image, bool16 (IAttrReport::*question)() const)
{
    // The cast is right only because IID_IATTRREPORT is the interface asked for; the two must be
    // changed together. The InterfacePtr releases the object on return.
    InterfacePtr<IAttrReport> report(static_cast<IAttrReport*>(MaterializeAttribute(image, IID_IATTRREPORT)));
    // With no report the answer is true for all three questions asked in this file, and each time
    // that means the attribute is kept: at the end of a run, on replacement and on a style change.
    return report == nullptr || (report.get()->*question)();
}

} // namespace

// Takes a snapshot of the style and overrides at `at`, in the form that ReplaceTextCmd accepts as
// deletedAttributes. Null when the story is not a TextStory or `at` lies outside the text.
std::shared_ptr<const CharRun> AttributesTypedOver(const ITextModel* story, TextIndex at)
{
    const TextStory* text = StoryOf(story);
    if (text == nullptr || at < 0 || at >= text->TotalLength())
        return nullptr;
    const CharRun& first = text->Data().CharRuns()[text->Data().CharRunIndex(at)];
    // Copies the run, so later edits to the story do not change the result. The length is 0
    // because only the attributes count.
    return std::make_shared<const CharRun>(CharRun{0, first.style, first.overrides});
}

// Builds a command but does not run it. The caller gets the reference that CreateCommand returned,
// or null when there is no story, no command or no edit data on it.
ICommand* MakeTextCommand(ClassID commandClass, const ITextModel* story, const TextEdit& edit)
{
    if (story == nullptr)
        return nullptr;
    ICommand* command = CmdUtils::CreateCommand(commandClass);
    InterfacePtr<ITextEditCmdData> data(command, UseDefaultIID());
    if (data == nullptr) {
        // The command exists but cannot carry the edit, so its reference has to be given back
        // here.
        if (command != nullptr)
            command->Release();
        return nullptr;
    }
    data->Edit() = edit;
    // The item list holds the story and nothing else, as TextCommand::Story requires.
    command->SetItemList(UIDList(::GetUIDRef(story)));
    return command;
}

namespace {

// Base of the text commands: finds the story and the edit, and checks the story's locks.
class TextCommand : public Command {
public:
    using Command::Command;

protected:
    // Null unless the item list holds exactly one item and that item is a text story. Callers test
    // for null and do not release the result.
    TextStory* Story() const
    {
        const UIDList* items = GetItemList();
        if (items == nullptr || items->Length() != 1)
            return nullptr;
        InterfacePtr<ITextModel> model(items->GetRef(0), UseDefaultIID());
        return StoryOf(model);
    }
    // Returns a copy, or a default TextEdit when the command has no edit data.
    TextEdit Data() const
    {
        InterfacePtr<ITextEditCmdData> data(this, UseDefaultIID());
        return data != nullptr ? data->Edit() : TextEdit{};
    }
    // Edits to the text ask for the insert lock; applying or clearing attributes and styles asks
    // for the attribute lock. A story without lock data counts as unlocked. The callers test the
    // story for null first.
    static bool Locked(const TextStory* story, bool attributes)
    {
        InterfacePtr<IItemLockData> locks(story, UseDefaultIID());
        return locks != nullptr && (attributes ? locks->GetAttributeLock() : locks->GetInsertLock());
    }
};

// The character attributes that text inserted at `at` takes: those of the character before it
// (of the one after it at the start). Typed at the end of a run, attributes whose report refuses
// automatic continuation stay behind.
CharRun InheritedAttributes(const StoryData& data, TextIndex at)
{
    // At position 0 nothing comes before, so the first character's run is used.
    const TextIndex from = at > 0 ? at - 1 : 0;
    TextIndex runStart = 0;
    const CharRun& run = data.CharRuns()[data.CharRunIndex(from, &runStart)];
    CharRun inherited{0, run.style, {}};
    // With a run that starts at 4 and has length 3, inserting at 7 looks at character 6 and finds
    // 4 + 3 == 7, the end of the run. Inserting at 6 falls inside the run, and there every
    // override is kept without asking the reports.
    const bool atRunEnd = at > 0 && runStart + run.length == at;
    for (const AttrImage& image : run.overrides)
        if (!atRunEnd || ReportSays(image, &IAttrReport::AutomaticContinuation))
            inherited.overrides.push_back(image);
    return inherited;
}

// Removes the page items and tables that deleted text owned.
void DeleteOwnedItems(IDataBase* dataBase, const std::vector<OwnedItem>& items)
{
    for (const OwnedItem& item : items) {
        // An inline is the root of a tree of page items that must go with it. Other owned items
        // are deleted by their UID alone.
        if (item.classID == kInlineBoss)
            DeleteItemTree(UIDRef(dataBase, item.uid));
        else
            dataBase->DeleteUID(item.uid);
    }
}

class InsertTextCmd : public TextCommand {
public:
    using TextCommand::TextCommand;

protected:
    void Do() override
    {
        TextStory* story = Story();
        const TextEdit edit = Data();
        // The position must lie before the last unit's end: with a total length of 6, positions 0
        // to 5 are valid, so text never goes after the story's last unit.
        if (story == nullptr || edit.text == nullptr || Locked(story, false) || edit.position < 0
            || edit.position >= story->TotalLength())
            return Fail();
        const std::u16string& units = edit.text->GetUTF16String();
        // Inserting nothing succeeds and leaves the story untouched.
        if (units.empty())
            return;
        // Taken by value and before the insertion, because Insert changes the runs it is read
        // from.
        const CharRun attributes = InheritedAttributes(story->Data(), edit.position);
        story->EditRange(edit.position, edit.position).Insert(edit.position, units, attributes);
        // Tells the story the position, how many units went and how many came: here 0 and the
        // length of the text.
        story->Changed(edit.position, 0, int32(units.size()));
    }
    PMString* CreateName() override { return new PMString("Typing"); }
};

class DeleteTextCmd : public TextCommand {
public:
    using TextCommand::TextCommand;

protected:
    void Do() override
    {
        TextStory* story = Story();
        const TextEdit edit = Data();
        // The last unit of the story cannot be deleted. With a total length of 6, deleting 2 units
        // at 3 ends at 5 and is allowed; 3 units end at 6 and fail. The sum is made in int64 so
        // that a huge length cannot overflow and pass the test.
        if (story == nullptr || Locked(story, false) || edit.position < 0 || edit.length <= 0
            || int64(edit.position) + edit.length > story->TotalLength() - 1)
            return Fail();
        // Remove returns the owned items of the range. They have to be kept, as the story no
        // longer lists them afterwards and their objects are still in the database.
        const std::vector<OwnedItem> removed =
            story->EditRange(edit.position, edit.position + edit.length).Remove(edit.position, edit.length);
        DeleteOwnedItems(::GetDataBase(story), removed);
        story->Changed(edit.position, edit.length, 0);
    }
    PMString* CreateName() override { return new PMString("Delete"); }
};

// Removes and inserts in one command, so that undo takes back both together. A length of 0 makes
// it an insertion and an empty text makes it a deletion.
class ReplaceTextCmd : public TextCommand {
public:
    using TextCommand::TextCommand;

protected:
    void Do() override
    {
        TextStory* story = Story();
        const TextEdit edit = Data();
        if (story == nullptr || edit.text == nullptr || Locked(story, false) || edit.position < 0 || edit.length < 0
            || int64(edit.position) + edit.length > story->TotalLength() - 1)
            return Fail();
        const std::u16string& units = edit.text->GetUTF16String();
        CharRun attributes;
        // When text is replaced, the new text takes the style and overrides of the first replaced
        // character, whatever runs follow. Typing over it keeps all overrides; otherwise those
        // whose report refuses SurvivesReplace are dropped.
        if (edit.length > 0) {
            const CharRun& first = story->Data().CharRuns()[story->Data().CharRunIndex(edit.position)];
            attributes.style = first.style;
            for (const AttrImage& image : first.overrides)
                if (edit.typed || ReportSays(image, &IAttrReport::SurvivesReplace))
                    attributes.overrides.push_back(image);
        } else if (edit.typed && edit.deletedAttributes != nullptr) {
            // Nothing is replaced now, but the edit brings attributes along, so typing continues
            // with those and not with those of the neighbouring character.
            attributes = *edit.deletedAttributes;
        } else {
            attributes = InheritedAttributes(story->Data(), edit.position);
        }
        // The attributes are settled before this point because Remove may take away the run they
        // come from. The range covers the old text, which is what undo has to bring back.
        StoryData& data = story->EditRange(edit.position, edit.position + edit.length);
        const std::vector<OwnedItem> removed = data.Remove(edit.position, edit.length);
        data.Insert(edit.position, units, attributes);
        DeleteOwnedItems(::GetDataBase(story), removed);
        // Replacing 3 units at 10 by 5 reports (10, 3, 5), so the story can shift what follows by
        // 2.
        story->Changed(edit.position, edit.length, int32(units.size()));
    }
    PMString* CreateName() override { return new PMString(Data().typed ? "Typing" : "Replace"); }
};

// Range checks shared by the attribute and style commands: characters need a range inside the
// story; paragraphs need a start inside it.
bool FitsStrand(const TextStory* story, const TextEdit& edit)
{
    // A range may end at the very end of the story, unlike in the commands that change text, since
    // attributes also apply to the last unit.
    if (edit.position < 0 || edit.length < 0 || int64(edit.position) + edit.length > story->TotalLength())
        return false;
    // A paragraph edit may have length 0: a bare position inside the story is enough to name its
    // paragraph.
    if (edit.strand == kParaAttrStrandBoss)
        return edit.position < story->TotalLength();
    // Any strand other than the two attribute strands is refused.
    return edit.strand == kCharAttrStrandBoss;
}

// Calls change(style, overrides) on each paragraph or character run the edit covers, then tells
// the story what changed.
template <class Change>
void ChangeAttributes(TextStory* story, const TextEdit& edit, Change change)
{
    // A paragraph changes as a whole even if the edit covers only part of it, so the range given
    // to EditRange reaches to the end of the last paragraph touched.
    if (edit.strand == kParaAttrStrandBoss)
        story->EditRange(edit.position, story->Data().ParagraphsEnd(edit.position, edit.length))
            .ChangeParagraphs(edit.position, edit.length, [&](ParaAttrs& p) { change(p.style, p.overrides); });
    else if (edit.length > 0)
        story->EditRange(edit.position, edit.position + edit.length)
            .ChangeCharRuns(edit.position, edit.length, [&](CharRun& r) { change(r.style, r.overrides); });
    // Equal lengths before and after say that no units moved, only their attributes changed.
    story->Changed(edit.position, edit.length, edit.length);
}

class ApplyTextAttrCmd : public TextCommand {
public:
    using TextCommand::TextCommand;

protected:
    void Do() override
    {
        TextStory* story = Story();
        const TextEdit edit = Data();
        InterfacePtr<ITextAttrListData> list(this, UseDefaultIID());
        if (story == nullptr || list == nullptr || Locked(story, true) || !FitsStrand(story, edit))
            return Fail();
        // All attributes are captured before the story is touched, so a failure on the third one
        // does not leave the first two applied.
        AttrSet images;
        const AttributeBossList& attributes = list->GetAttributeList();
        for (int32 i = 0; i < attributes.CountBosses(); ++i) {
            InterfacePtr<IPMUnknown> attribute(attributes.QueryBossN(i, IID_IUNKNOWN));
            auto image = CaptureAttribute(attribute);
            if (!image)
                return Fail();
            SetAttribute(images, std::move(*image));
        }
        // No attributes, or no characters to put them on, counts as success and changes nothing.
        if (images.empty() || (edit.strand == kCharAttrStrandBoss && edit.length == 0))
            return;
        // Adds to the overrides and leaves the style alone, which is why the first argument is
        // unused.
        ChangeAttributes(story, edit, [&](auto&, AttrSet& overrides) {
            for (const AttrImage& image : images)
                SetAttribute(overrides, image);
        });
    }
    PMString* CreateName() override { return new PMString("Apply Attributes"); }
};

class ClearTextAttrCmd : public TextCommand {
public:
    using TextCommand::TextCommand;

protected:
    void Do() override
    {
        TextStory* story = Story();
        const TextEdit edit = Data();
        if (story == nullptr || Locked(story, true) || !FitsStrand(story, edit))
            return Fail();
        ChangeAttributes(story, edit, [&](auto&, AttrSet& overrides) {
            // kInvalidClass removes every override; any other class removes only that one. The
            // text falls back to its style, which stays.
            if (edit.attributeClass == kInvalidClass)
                overrides.clear();
            else
                RemoveAttribute(overrides, edit.attributeClass);
        });
    }
    PMString* CreateName() override { return new PMString("Clear Attributes"); }
};

class ApplyTextStyleCmd : public TextCommand {
public:
    using TextCommand::TextCommand;

protected:
    void Do() override
    {
        TextStory* story = Story();
        const TextEdit edit = Data();
        if (story == nullptr || Locked(story, true) || !FitsStrand(story, edit))
            return Fail();
        IDataBase* dataBase = ::GetDataBase(story);
        // A style must match the strand: paragraph styles for paragraphs, character styles for
        // characters. kInvalidUID skips the test, so an edit can also set the style to none.
        if (edit.style != kInvalidUID && dataBase->GetClass(edit.style)
                != (edit.strand == kParaAttrStrandBoss ? kParaStyleBoss : kCharStyleBoss))
            return Fail();
        // Fetched once, before the loop over the runs, because every run is compared with the same
        // style.
        const AttrSet styleAttributes = StyleAttributeImages(dataBase, edit.style);
        auto restyle = [&](UID& style, AttrSet& overrides) {
            style = edit.style;
            std::erase_if(overrides, [&](const AttrImage& image) {
                // Asked before the flags are looked at, so such an attribute stays even when all
                // overrides are to be removed.
                if (ReportSays(image, &IAttrReport::LastsThroughStyleChange))
                    return false;
                // Take a run with size and underline overrides and a style that sets only the
                // size. removeOverrides drops the size and keeps the underline, removeAllOverrides
                // drops both, and with neither flag both stay on top of the new style.
                return edit.removeAllOverrides
                    || (edit.removeOverrides && FindAttribute(styleAttributes, image.classID) != nullptr);
            });
        };
        ChangeAttributes(story, edit, restyle);
    }
    PMString* CreateName() override { return new PMString("Apply Style"); }
};

class SetStoryLockCmd : public TextCommand {
public:
    using TextCommand::TextCommand;

protected:
    void Do() override
    {
        TextStory* story = Story();
        InterfacePtr<IItemLockData> locks(story, UseDefaultIID());
        // Also covers a missing story. The locks themselves are not tested here, since a locked
        // story could otherwise never be unlocked.
        if (locks == nullptr)
            return Fail();
        const TextEdit edit = Data();
        // Both locks are written each time, so a caller that wants to change one has to pass the
        // present state of the other.
        locks->SetInsertLock(edit.insertLock);
        locks->SetAttributeLock(edit.attributeLock);
    }
    PMString* CreateName() override { return new PMString("Lock Story"); }
};

// Turns calls on a story into commands. Each method fills only the TextEdit fields its command
// reads, and ranges and locks are checked later, when the command runs.
class TextModelCmdsImpl : public CPMUnknown<ITextModelCmds> {
public:
    using CPMUnknown::CPMUnknown;
    ICommand* InsertCmd(TextIndex position, const WideStringConstPtr& text) override
    {
        TextEdit edit;
        edit.position = position, edit.text = text;
        return Make(kInsertTextCmdBoss, edit);
    }
    ICommand* DeleteCmd(TextIndex position, int32 length) override
    {
        TextEdit edit;
        edit.position = position, edit.length = length;
        return Make(kDeleteTextCmdBoss, edit);
    }
    // The language and the last flag are not used. `typed` keeps its default, so how overrides are
    // carried over depends on that default.
    ICommand* ReplaceCmd(TextIndex position, int32 length, const WideStringConstPtr& text, const ILanguage*,
        bool16) override
    {
        TextEdit edit;
        edit.position = position, edit.length = length, edit.text = text;
        return Make(kReplaceTextCmdBoss, edit);
    }
    ICommand* ApplyStyleCmd(TextIndex position, int32 length, UID style, ClassID strand, bool16 removeOverrides,
        bool16 removeAllOverrides, bool16) override
    {
        TextEdit edit;
        edit.position = position, edit.length = length, edit.style = style, edit.strand = strand;
        // bool16 is a number type; comparing with kFalse turns any nonzero value into true.
        edit.removeOverrides = removeOverrides != kFalse, edit.removeAllOverrides = removeAllOverrides != kFalse;
        return Make(kApplyTextStyleCmdBoss, edit);
    }
    ICommand* SetLockCmd(bool16 insertLock, bool16 attributeLock) override
    {
        TextEdit edit;
        edit.insertLock = insertLock != kFalse, edit.attributeLock = attributeLock != kFalse;
        return Make(kSetStoryLockCmdBoss, edit);
    }

private:
    ICommand* Make(ClassID commandClass, const TextEdit& edit) const
    {
        // This object sits on the story's boss, so asking itself for ITextModel gives the story to
        // edit.
        InterfacePtr<ITextModel> story(this, UseDefaultIID());
        return MakeTextCommand(commandClass, story, edit);
    }
};

class TextAttrListData : public CPMUnknown<ITextAttrListData> {
public:
    using CPMUnknown::CPMUnknown;
    const AttributeBossList& GetAttributeList() const override { return m_list; }
    // Replaces the whole list, while ApplyAttribute adds to the one already there.
    void SetAttributeList(const AttributeBossList& attributes) override { m_list = attributes; }
    void ApplyAttribute(const IPMUnknown* attribute) override { m_list.ApplyAttribute(attribute); }

private:
    AttributeBossList m_list;
};

} // namespace

// The IDs must agree with the interface tables in TextClasses.cpp, which refer to these
// implementations by ID only. One TextEditCmdData factory serves all commands that carry a
// TextEdit.
const std::vector<ImplementationFactory>& TextCommandFactories()
{
    static const std::vector<ImplementationFactory> factories = {
        MakeFactory<TextEditCmdData>(kTextEditCmdDataImpl),
        MakeFactory<TextAttrListData>(kTextAttrListDataImpl),
        MakeFactory<InsertTextCmd>(kInsertTextCmdImpl),
        MakeFactory<DeleteTextCmd>(kDeleteTextCmdImpl),
        MakeFactory<ReplaceTextCmd>(kReplaceTextCmdImpl),
        MakeFactory<ApplyTextAttrCmd>(kApplyTextAttrCmdImpl),
        MakeFactory<ClearTextAttrCmd>(kClearTextAttrCmdImpl),
        MakeFactory<ApplyTextStyleCmd>(kApplyTextStyleCmdImpl),
        MakeFactory<SetStoryLockCmd>(kSetStoryLockCmdImpl),
        MakeFactory<TextModelCmdsImpl>(kTextModelCmdsImpl),
    };
    return factories;
}

} // namespace kx
