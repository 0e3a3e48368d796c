#pragma once
// Text targets: a story and a range in it, the subject of a text selection or of a text
// operation. The host's text-target object (kTextTargetBoss 0x2C0) carries ITextTarget (0x27E)
// and IParaStartTarget (0x28E).
//
//   InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(::CreateObject(kTextTargetBoss,
//       IID_ITEXTTARGET)));
//   target->SetTextFocus(storyRef, RangeData(at, at), 1);
//   InterfacePtr<IParaStartTarget> start(target, UseDefaultIID());
//   start->SetParagraphStart(kParaStartNextPage);

#include "IPMUnknown.h"
#include "TextTypes.h"

class ITextTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTTARGET;
    // Aims the target at `range` of the story. `flags` is accepted (1 as usual).
    virtual void SetTextFocus(const UIDRef& story, const RangeData& range, int32 flags = 1) = 0;
    virtual void ClearTextFocus() = 0;
    virtual bool16 HasTextFocus() const = 0;
    virtual UIDRef GetTextModelRef() const = 0;
    // The story, with a reference for the caller; nil without a focus.
    virtual ITextModel* QueryTextModel() const = 0;
    // The range, clipped to the story as it is now.
    virtual RangeData GetRange() const = 0;
    virtual InDesign::TextRange GetTextRange() const = 0;
};

// Sets the paragraph start (ParagraphStart) of every paragraph the target's range touches, by
// one command.
class IParaStartTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPARASTARTTARGET;
    virtual ErrorCode SetParagraphStart(int32 paragraphStart) = 0;
};
