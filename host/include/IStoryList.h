#pragma once
// IStoryList (on the document, IID_ISTORYLIST): the document's stories in the order they were
// made. IItemLockData (on a story): its locks.
//
//   InterfacePtr<IStoryList> stories(document, UseDefaultIID());
//   for (int32 i = 0; i < stories->GetUserAccessibleStoryCount(); ++i) {
//       InterfacePtr<ITextModel> story(stories->GetNthUserAccessibleStoryUID(i), UseDefaultIID());
//       ...
//   }

#include "IPMUnknown.h"
#include "UIDRef.h"

class IStoryList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTORYLIST;
    // Stories of text frames and text on paths (every story of this host).
    virtual int32 GetUserAccessibleStoryCount() const = 0;
    // Story n as a reference; a nil reference out of range.
    virtual UIDRef GetNthUserAccessibleStoryUID(int32 n) const = 0;
    virtual int32 GetAllTextModelCount() const = 0;
    virtual UIDRef GetNthTextModelUID(int32 n) const = 0;
    // For the story commands (within a command).
    virtual void AddStory(UID story) = 0;
    virtual void RemoveStory(UID story) = 0;
};

// On a story: an insert lock refuses text edits (insert, delete, replace); an attribute lock
// refuses attribute and style changes. Commands refused by a lock fail with kFailure.
class IItemLockData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IITEMLOCKDATA;
    virtual bool16 GetInsertLock() const = 0;
    virtual bool16 GetAttributeLock() const = 0;
    // For commands (ITextModelCmds::SetLockCmd).
    virtual void SetInsertLock(bool16 locked) = 0;
    virtual void SetAttributeLock(bool16 locked) = 0;
};
