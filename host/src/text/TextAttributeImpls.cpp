// The host's text attribute classes: value implementations and their report.

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "IAttrReport.h"
#include "ITextAttributes.h"
#include "ImplementationFactory.h"
#include "document/Persist.h"

#include <array>

namespace kx {

namespace {

// Attribute values are set before the attribute is applied; applied attributes never change,
// so the setters mark nothing dirty.
class TextAttrRealNumber : public CPMUnknown<ITextAttrRealNumber> {
public:
    // One implementation serves five attribute classes, so the starting value has to come from the
    // boss's class. A new point size attribute reads 12 and a new leading attribute reads
    // kAutoLeading, while kerning, tracking and baseline shift keep the 0 of the member
    // initializer.
    explicit TextAttrRealNumber(IPMUnknown* boss) : CPMUnknown(boss)
    {
        const ClassID kind = ::GetClass(boss);
        if (kind == kTextAttrPointSizeBoss)
            m_value = 12;
        else if (kind == kTextAttrLeadingBoss)
            m_value = kAutoLeading;
    }
    PMReal GetRealNumber() const override { return m_value; }
    void SetRealNumber(const PMReal& value) override { m_value = value; }
    // ReadWrite serves both directions: the stream either fills m_value or writes it out. Changing
    // the type or order of what is transferred changes the stored form of the attribute.
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferReal(m_value); }

private:
    PMReal m_value = 0;
};

class TextAttrUID : public CPMUnknown<ITextAttrUID> {
public:
    using CPMUnknown::CPMUnknown;
    // The value is a reference to another database object, so ReadWrite hands it to XferUID and
    // does not write it as a plain number.
    UID GetUIDData() const override { return m_value; }
    void SetUIDData(UID value) override { m_value = value; }
    void ReadWrite(IPMStream* stream, ImplementationID) { XferUID(stream, m_value); }

private:
    UID m_value;
};

class TextAttrFontStyle : public CPMUnknown<ITextAttrFontStyle> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetFontStyle() const override { return m_value; }
    void SetFontStyle(const PMString& styleName) override { m_value = styleName; }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferString(m_value); }

private:
    // A font style attribute names "Regular" until SetFontStyle is called.
    PMString m_value{"Regular"};
};

// Shared by the position and paragraph start classes. Both start at 0, and nothing here tells them
// apart, so what the number means is up to the code that reads the attribute.
class TextAttrInt16 : public CPMUnknown<ITextAttrInt16> {
public:
    using CPMUnknown::CPMUnknown;
    int16 GetInt16() const override { return m_value; }
    void SetInt16(int16 value) override { m_value = value; }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferInt16(m_value); }

private:
    int16 m_value = 0;
};

class TextAttrBoolean : public CPMUnknown<ITextAttrBoolean> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 GetBoolean() const override { return m_value; }
    // Folds every nonzero value into kTrue, so a caller that passes 5 reads back kTrue and values
    // can be compared directly.
    void SetBoolean(bool16 value) override { m_value = value ? kTrue : kFalse; }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferBool(m_value); }

private:
    bool16 m_value = kFalse;
};

class TextAttrAlign : public CPMUnknown<ITextAttrAlign> {
public:
    using CPMUnknown::CPMUnknown;
    // The enum pair and the int32 pair of accessors work on the same member, so a value set
    // through Set is what GetAlignment returns, cast to the enum.
    ParagraphAlignment GetAlignment() const override { return ParagraphAlignment(m_value); }
    void SetAlignment(ParagraphAlignment value) override { m_value = int32(value); }
    int32 Get() const override { return m_value; }
    void Set(int32 value) override { m_value = value; }
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferInt32(m_value); }

private:
    // Held as int32, not as the enum, so that XferInt32 can take the member itself when reading
    // and writing.
    int32 m_value = int32(ParagraphAlignment::kLeft);
};

// Paragraph attribute classes of the host; every other host class is a character attribute.
constexpr std::array kParagraphAttributeClasses = {kTextAttrAlignmentBoss, kTextAttrParaStartBoss};

// Has no state of its own: each answer is a constant or follows from the class of the boss it sits
// on, so one implementation serves all attribute classes of the host. The text commands read these
// answers through ReportSays.
class HostAttrReport : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    // Looks the boss's class up in kParagraphAttributeClasses. Alignment and paragraph start give
    // kTrue; a new paragraph attribute has to be added to that array or it is reported as a
    // character attribute.
    bool16 IsParagraphAttribute() const override
    {
        const ClassID kind = ::GetClass(this);
        for (ClassID paragraphClass : kParagraphAttributeClasses)
            if (kind == paragraphClass)
                return kTrue;
        return kFalse;
    }
    // kFalse lets ApplyTextStyleCmd remove the override when the edit asks for overrides to be
    // removed; kTrue would keep it in every case.
    bool16 LastsThroughStyleChange() const override { return kFalse; }
    // kTrue makes text inserted at the end of a run take this attribute too; see
    // InheritedAttributes.
    bool16 AutomaticContinuation() const override { return kTrue; }
    bool16 CanBeInStyle() const override { return kTrue; }
    bool16 RequiresRecomposition() const override { return kTrue; }
    void TellComposition(ICompositionStyle*, IDrawingStyle*) const override {}
    // Appends to what the string already holds, so a caller can collect several attributes in one
    // description. A null string is ignored.
    void AppendDescription(PMString* description, IDataBase*, const AttributeBossList*) const override
    {
        if (description != nullptr)
            description->Append(ClassName());
    }
    // kTrue keeps the attribute on the new text when ReplaceTextCmd replaces a range that was not
    // typed over.
    bool16 SurvivesReplace() const override { return kTrue; }
    bool16 OmitFromFocusCache() const override { return kFalse; }

private:
    // Returns string literals, so the pointer stays valid after the call and nobody frees it.
    const char* ClassName() const
    {
        const ClassID kind = ::GetClass(this);
        if (kind == kTextAttrPointSizeBoss)
            return "Size";
        if (kind == kTextAttrLeadingBoss)
            return "Leading";
        if (kind == kTextAttrKerningBoss)
            return "Kerning";
        if (kind == kTextAttrTrackingBoss)
            return "Tracking";
        if (kind == kTextAttrFontFamilyBoss)
            return "Font";
        if (kind == kTextAttrFontStyleBoss)
            return "Font Style";
        if (kind == kTextAttrPositionBoss)
            return "Position";
        if (kind == kTextAttrUnderlineBoss)
            return "Underline";
        if (kind == kTextAttrAlignmentBoss)
            return "Alignment";
        if (kind == kTextAttrParaStartBoss)
            return "Start Paragraph";
        if (kind == kTextAttrBaselineShiftBoss)
            return "Baseline Shift";
        // A class without a name above still gets a readable description.
        return "Attribute";
    }
};

} // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. TextClasses.cpp calls this while its registration object is being initialized, which
// works because a local static does not depend on the order in which source files are initialized.
const std::vector<ImplementationFactory>& TextAttributeFactories()
{
    // Value classes with a ReadWrite go through MakePersistentFactory. HostAttrReport has nothing
    // to store and uses MakeFactory.
    static const std::vector<ImplementationFactory> factories = {
        MakePersistentFactory<TextAttrRealNumber>(kTextAttrRealNumberImpl),
        MakePersistentFactory<TextAttrUID>(kTextAttrUIDImpl),
        MakePersistentFactory<TextAttrFontStyle>(kTextAttrFontStyleImpl),
        MakePersistentFactory<TextAttrInt16>(kTextAttrInt16Impl),
        MakePersistentFactory<TextAttrBoolean>(kTextAttrBooleanImpl),
        MakePersistentFactory<TextAttrAlign>(kTextAttrAlignImpl),
        MakeFactory<HostAttrReport>(kHostAttrReportImpl),
    };
    return factories;
}

} // namespace kx
