#pragma once
// Text attributes: one object (boss) per attribute class, each carrying one value interface.
// Character attributes go on the character strand, paragraph attributes on the paragraph strand,
// through the commands of ITextAttrUtils (0x28D) or in styles.
//
//   class                       value interface          value
//   kTextAttrPointSizeBoss      ITextAttrRealNumber      points
//   kTextAttrLeadingBoss        ITextAttrRealNumber      points; kAutoLeading = 1.2 x point size
//   kTextAttrKerningBoss        ITextAttrRealNumber      thousandths of an em / 1000 (0.005 for 5)
//   kTextAttrTrackingBoss       ITextAttrRealNumber      thousandths of an em / 1000
//   kTextAttrBaselineShiftBoss  ITextAttrRealNumber      points
//   kTextAttrFontFamilyBoss     ITextAttrUID             font group UID (IDocFontMgr)
//   kTextAttrFontStyleBoss      ITextAttrFontStyle       style name ("Regular", "Bold", ...)
//   kTextAttrPositionBoss       ITextAttrInt16           TextPosition
//   kTextAttrUnderlineBoss      ITextAttrBoolean         on or off
//   kTextAttrAlignmentBoss      ITextAttrAlign           ParagraphAlignment (paragraph)
//   kTextAttrParaStartBoss      ITextAttrInt16           ParagraphStart (paragraph)
//
// Plug-ins add attribute classes of their own: a class with a persistent data interface and an
// IAttrReport (IAttrReport.h); the host keeps their data with the story.
//
//   InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
//       ::CreateObject(kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER)));
//   size->SetRealNumber(9);
//   InterfacePtr<ICommand> apply(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 0, 10, size,
//       kCharAttrStrandBoss));
//   CmdUtils::ProcessCommand(apply);

#include "AttributeBossList.h"
#include "ICommand.h"
#include "PMReal.h"
#include "PMString.h"
#include "TextTypes.h"

class ITextModel;

class ITextAttrRealNumber : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRREALNUMBER;
    virtual PMReal GetRealNumber() const = 0;
    virtual void SetRealNumber(const PMReal& value) = 0;
};

class ITextAttrUID : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRUID;
    virtual UID GetUIDData() const = 0;
    virtual void SetUIDData(UID value) = 0;
};

class ITextAttrFontStyle : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRFONTSTYLE;
    virtual PMString GetFontStyle() const = 0;
    virtual void SetFontStyle(const PMString& styleName) = 0;
};

class ITextAttrInt16 : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRINT16;
    virtual int16 GetInt16() const = 0;
    virtual void SetInt16(int16 value) = 0;
};

class ITextAttrBoolean : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRBOOLEAN;
    virtual bool16 GetBoolean() const = 0;
    virtual void SetBoolean(bool16 value) = 0;
};

class ITextAttrAlign : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRALIGN;
    virtual ParagraphAlignment GetAlignment() const = 0;
    virtual void SetAlignment(ParagraphAlignment value) = 0;
    // The same as a number (ParagraphAlignment's values).
    virtual int32 Get() const = 0;
    virtual void Set(int32 value) = 0;
};

// The attributes that an apply-text-attribute command applies (0x235 on the command).
class ITextAttrListData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRLISTDATA;
    virtual const AttributeBossList& GetAttributeList() const = 0;
    virtual void SetAttributeList(const AttributeBossList& attributes) = 0;
    // Adds one attribute (replacing one of its class).
    virtual void ApplyAttribute(const IPMUnknown* attribute) = 0;
};

// Text-attribute utilities (0x28D on the utilities object). Each builder returns a new command
// with one reference for the caller; nil for a nil story or a strand other than
// kCharAttrStrandBoss and kParaAttrStrandBoss. On the paragraph strand a range covers every
// paragraph it touches.
class ITextAttrUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRUTILS;
    // Applies `attribute` (nil: none yet; add them through the command's ITextAttrListData) to
    // [position, position + length) as local overrides.
    virtual ICommand* BuildApplyTextAttrCmd(ITextModel* story, TextIndex position, int32 length,
        const IPMUnknown* attribute, ClassID strand) = 0;
    virtual ICommand* BuildApplyTextAttrCmd(ITextModel* story, TextIndex position, int32 length,
        const AttributeBossList& attributes, ClassID strand) = 0;
    // Removes the local overrides of `attributeClass` (every class for kInvalidClass) from the
    // range.
    virtual ICommand* BuildClearTextAttrCmd(ITextModel* story, TextIndex position, int32 length,
        ClassID attributeClass, ClassID strand) = 0;
    // The attribute of `attributeClass` in force at `at` (IAttributeStrand::QueryAttributeAt
    // on the strand the class belongs to); nil when unknown.
    virtual IPMUnknown* QueryAttributeAt(ITextModel* story, TextIndex at, ClassID attributeClass,
        PMIID interfaceID) = 0;
    // Whether the class is a paragraph attribute (its report says so).
    virtual bool16 IsParagraphAttribute(ClassID attributeClass) = 0;
};
