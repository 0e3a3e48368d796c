#pragma once
// Paragraph and character styles of a document. The document workspace lists them with
// IStyleGroupManager (IObjectStyles.h) under IID_IPARASTYLES (0xCA0C) and IID_ICHARSTYLES
// (0xCA0D); a new document has "[No paragraph style]" and "[None]" first, which set nothing.
// A style carries IStyleInfo (0x218) and ITextAttributes (0x21B).
//
// New styles come from the create-style commands (kCreateCharStyleCmdBoss 0x20D,
// kCreateParaStyleCmdBoss): item list = the workspace; IStyleInfo and ITextAttributes on the
// command give the new style's name and attributes; the new style's UID is the command's item
// list afterwards. A name already in use makes the command fail. Styles are applied with
// ITextModelCmds::ApplyStyleCmd.

#include "AttributeBossList.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IStyleInfo : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTYLEINFO;
    enum StyleKind : int32 { kCharacterStyle = 0, kParagraphStyle = 1 };
    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    // kInvalidUID for none.
    virtual UID GetBasedOn() const = 0;
    virtual void SetBasedOn(UID style) = 0;
    virtual UID GetNextStyle() const = 0;
    virtual void SetNextStyle(UID style) = 0;
    virtual int32 GetStyleKind() const = 0;
    virtual void SetStyleKind(int32 kind) = 0;
};

class ITextAttributes : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRIBUTES;
    virtual const AttributeBossList& GetAttributes() const = 0;
    virtual void SetAttributes(const AttributeBossList& attributes) = 0;
    virtual void ApplyAttribute(const IPMUnknown* attribute) = 0;
};

namespace TextStyles {
inline constexpr const char* kNoParagraphStyleName = "[No paragraph style]";
inline constexpr const char* kNoCharacterStyleName = "[None]";
} // namespace TextStyles
