/*
 * Implements a text attribute that carries a tag, the report that describes the attribute to the
 * host, and an adornment that paints tagged text. The report keeps no state: it reads the tag from
 * the ITestTextAttr interface of its own object whenever it is asked. A non-empty tag makes it
 * request the adornment while the text is composed, and the adornment later draws the run's box.
 * The tables at the end bind the implementations to two boss classes, and the resources object
 * hands those to the host.
 */
#include "TestTextAttr.h"

#include "CPMUnknown.h"
#include "GraphicsData.h"
#include "IAttrReport.h"
#include "ICompositionStyle.h"
#include "IPMStream.h"
#include "ITextAdornment.h"
#include "IWaxRun.h"
#include "ImplementationFactory.h"
#include "InterfacePtr.h"
#include "PlugIn.h"

class TestTextAttr : public CPMUnknown<ITestTextAttr> {
public:
    using CPMUnknown::CPMUnknown;
    void SetTag(const PMString& tag) override { m_tag = tag; }
    PMString GetTag() const override { return m_tag; }
    // One function serves both directions: the stream decides whether XferString reads or writes
    // m_tag. The saved form is this single string, so a new field would change the format.
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferString(m_tag); }

private:
    PMString m_tag;
};
// The persistent form of the macro ties ReadWrite to the implementation; the plain form used for
// the other two classes has no such function to call.
CREATE_PERSIST_PMINTERFACE(TestTextAttr, kTestTextAttrImpl)

class TestTextAttrReport : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsParagraphAttribute() const override { return kFalse; }
    bool16 LastsThroughStyleChange() const override { return kTrue; }
    bool16 AutomaticContinuation() const override { return Tag() == PMString("stop") ? kFalse : kTrue; }
    bool16 CanBeInStyle() const override { return kFalse; }
    bool16 RequiresRecomposition() const override { return kFalse; }
    void TellComposition(ICompositionStyle*, IDrawingStyle* drawingStyle) const override
    {
        // An empty tag asks for no adornment, so untagged text gets no green box.
        if (drawingStyle != nullptr && !Tag().empty())
            drawingStyle->AddTextAdornment(kTestTextAdornmentBoss, kTestTextAttrBoss, nullptr);
    }
    void AppendDescription(PMString* description, IDataBase*, const AttributeBossList*) const override
    {
        if (description == nullptr)
            return;
        description->Append("Tag: ");
        description->Append(Tag());
    }
    bool16 SurvivesReplace() const override { return kFalse; }
    bool16 OmitFromFocusCache() const override { return kFalse; }

private:
    PMString Tag() const
    {
        // Works because kAttrInterfaces puts the data and the report on one class. Without the
        // data the tag counts as empty, which means no adornment and normal continuation.
        InterfacePtr<ITestTextAttr> data(this, UseDefaultIID());
        return data != nullptr ? data->GetTag() : PMString();
    }
};
CREATE_PMINTERFACE(TestTextAttrReport, kTestTextAttrReportImpl)

class TestTextAdornment : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    // Half a unit below the background pass value, so the fill has its own place in the order and
    // does not share that value.
    Text::DrawPriority GetDrawPriority() const override { return Text::kTAPassPriBackground - 0.5; }
    void GetInkBounds(PMRect*, const IWaxRun*, const IPMUnknown*) const override {}
    // Fills the run's box from the line's top to its bottom in green, behind the glyphs. It draws
    // whatever the flags say, so a test sees whether the host calls it for output.
    void Draw(GraphicsData* graphics, int32, const IWaxRun* run, IWaxRenderData*, const IWaxGlyphs*,
        const IPMUnknown*) override
    {
        IGraphicsPort* port = graphics != nullptr ? graphics->GetGraphicsPort() : nullptr;
        // A null run gives a null line, so the check below also covers the later uses of run.
        InterfacePtr<IWaxLine> line(run != nullptr ? run->QueryWaxLine() : nullptr);
        if (port == nullptr || line == nullptr)
            return;
        port->gsave();
        port->setrgbcolor(0, 0.8, 0);
        port->newpath();
        // The height is a difference, not a coordinate: a line from 100 to 112 gives a box 12
        // high.
        port->rectpath(run->GetXPosition(), line->GetTop(), run->GetWidth(), line->GetBottom() - line->GetTop());
        port->fill();
        // Restores the graphics state, so the green does not carry over to what is drawn next.
        port->grestore();
    }
    IPMUnknown* SplitAt(TextIndex, const IWaxRun*, const IPMUnknown*) override { return nullptr; }
};
CREATE_PMINTERFACE(TestTextAdornment, kTestTextAdornmentImpl)

namespace {

constexpr InterfaceEntry kAttrInterfaces[] = {
    {IID_ITESTTEXTATTR, kTestTextAttrImpl}, {IID_IATTRREPORT, kTestTextAttrReportImpl}};
constexpr InterfaceEntry kAdornmentInterfaces[] = {{IID_ITEXTADORNMENT, kTestTextAdornmentImpl}};
constexpr ClassDescription kClasses[] = {
    {kTestTextAttrBoss, kInvalidClass, kAttrInterfaces, "kTestTextAttrBoss"},
    {kTestTextAdornmentBoss, kInvalidClass, kAdornmentInterfaces, "kTestTextAdornmentBoss"},
};

} // namespace

// The extern is needed: a const object at namespace scope has internal linkage by default, and the
// entry code could not link to it.
extern const PlugInResources kTestTextAttrResources = {
    .pluginID = kTestTextAttrPluginID,
    .name = "TestTextAttr",
    .version = "1.0",
    .classes = kClasses,
};
