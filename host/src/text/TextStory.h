#pragma once
// The story object's implementations (host internal): the text model with its data, the strand
// views and the story's locks; and the lookups that resolve attributes through styles.

#include "CPMUnknown.h"
#include "ImplementationFactory.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "text/StoryModel.h"
#include "text/StoryAccess.h"

namespace kx {

class TextStory : public CPMUnknown<ITextModel> {
public:
    using CPMUnknown::CPMUnknown;

    int32 TotalLength() const override { return m_data.TotalLength(); }
    int32 GetPrimaryStoryThreadSpan() const override { return m_data.TotalLength(); }
    int32 GetStoryThreadSpan(TextIndex at, TextIndex* threadStart) const override;
    int32 CopyRange(TextIndex start, int32 length, WideString& out) const override;
    UTF32TextChar GetChar(TextIndex at) const override;
    IPMUnknown* QueryStrand(ClassID strandClass, PMIID interfaceID) const override;
    IFrameList* QueryFrameList() const override;

    const StoryData& Data() const { return m_data; }
    // The data, to be changed within a command: records the story for undo first.
    StoryData& Edit()
    {
        PreDirty();
        ++m_changes;
        return m_data;
    }
    // The data, to be changed within a command in [at, end) only (an insert at `at` changes
    // [at, at)): undo records that range, so that the edit costs what it changes.
    StoryData& EditRange(TextIndex at, TextIndex end);
    // Undo and redo of a range: replaces [span.at, span.at + length) with the span, tells the
    // listeners, and answers what it replaced. Records nothing.
    StorySpan RestoreRange(const StorySpan& span, int32 length);
    uint64 ChangeCount() const { return m_changes; }
    // Tells the story-change listeners.
    void Changed(TextIndex start, int32 removed, int32 inserted) const;
    void ReadWrite(IPMStream* stream, ImplementationID);

private:
    StoryData m_data;
    uint64 m_changes = 0;
};

// The story implementation behind any interface of a story object; nil for other objects.
TextStory* StoryOf(const IPMUnknown* anyInterface);

class StoryLockData : public CPMUnknown<IItemLockData> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 GetInsertLock() const override { return m_insert; }
    bool16 GetAttributeLock() const override { return m_attribute; }
    void SetInsertLock(bool16 locked) override
    {
        PreDirty();
        m_insert = locked ? kTrue : kFalse;
    }
    void SetAttributeLock(bool16 locked) override
    {
        PreDirty();
        m_attribute = locked ? kTrue : kFalse;
    }
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferBool(m_insert);
        stream->XferBool(m_attribute);
    }

private:
    bool16 m_insert = kFalse;
    bool16 m_attribute = kFalse;
};

// The attribute of `attributeClass` in force at `at` of the character strand (`paragraph`
// false: character overrides and style, then the paragraph's) or the paragraph strand; nil
// when none is set anywhere (the class's defaults apply).
const AttrImage* ResolveAttribute(const TextStory& story, TextIndex at, ClassID attributeClass, bool paragraph);
// The attributes of a text style with those of its based-on styles (nearer ones win).
AttrSet StyleAttributeImages(IDataBase* dataBase, UID style);

const std::vector<ImplementationFactory>& StoryFactories();

} // namespace kx
