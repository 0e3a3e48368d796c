// Attribute reports of plug-in attribute classes are told when a run that carries them is
// composed, and the adornments they ask for are kept with the composition.

#include "IAttrReport.h"
#include "ICompositionStyle.h"
#include "IFrameList.h"
#include "objectmodel/HostModules.h"
#include "text/TextFixture.h"
#include "text/TextFrameModel.h"

namespace kx::test {

namespace {

// A plug-in's attribute class: a persistent tag number and a report that asks for a highlight.
constexpr ClassID kTestTagAttrBoss{0x7F0A01};
constexpr ClassID kTestHighlightAdornmentBoss{0x7F0A02};
constexpr PMIID IID_ITESTTAGDATA{0x7F0A01};
constexpr ImplementationID kTestTagDataImpl{0x7F0A01};
constexpr ImplementationID kTestTagReportImpl{0x7F0A02};

// Kept at file level because the host creates the report from its class ID, so the test holds no
// pointer to the object and reads here what it was told.
int g_toldComposition = 0;
PMReal g_toldPointSize = 0;

class ITestTagData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTTAGDATA;
    virtual int32 Get() const = 0;
    virtual void Set(int32 tag) = 0;
};

class TestTagData : public CPMUnknown<ITestTagData> {
public:
    using CPMUnknown::CPMUnknown;
    int32 Get() const override { return m_tag; }
    void Set(int32 tag) override { m_tag = tag; }
    // One transfer call serves both directions: the stream decides whether m_tag is written or
    // filled in.
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferInt32(m_tag); }

private:
    int32 m_tag = 0;
};

class TestTagReport : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsParagraphAttribute() const override { return kFalse; }
    bool16 LastsThroughStyleChange() const override { return kTrue; }
    bool16 AutomaticContinuation() const override { return kFalse; }
    bool16 CanBeInStyle() const override { return kFalse; }
    bool16 RequiresRecomposition() const override { return kFalse; }
    // Being const, the method records its call in the globals. Composition and drawing are checked
    // separately, so a call with just one of them still counts and does its half.
    void TellComposition(ICompositionStyle* composition, IDrawingStyle* drawing) const override
    {
        ++g_toldComposition;
        if (composition != nullptr)
            g_toldPointSize = composition->GetPointSize();
        if (drawing != nullptr)
            drawing->AddTextAdornment(kTestHighlightAdornmentBoss, kTestTagAttrBoss, nullptr);
    }
    void AppendDescription(PMString*, IDataBase*, const AttributeBossList*) const override {}
    bool16 SurvivesReplace() const override { return kTrue; }
    bool16 OmitFromFocusCache() const override { return kFalse; }
};

constexpr InterfaceEntry kTagInterfaces[] = {
    {IID_ITESTTAGDATA, kTestTagDataImpl}, {IID_IATTRREPORT, kTestTagReportImpl}};
constexpr ClassDescription kTestClasses[] = {{kTestTagAttrBoss, kInvalidClass, kTagInterfaces, "kTestTagAttrBoss"}};
// The tag data goes through the persistent factory because it has a value to stream in ReadWrite;
// the report holds no state and takes the plain one.
const std::vector<ImplementationFactory> kTestFactories = {
    MakePersistentFactory<TestTagData>(kTestTagDataImpl),
    MakeFactory<TestTagReport>(kTestTagReportImpl),
};
// Built during static initialization, before any test runs. It must stay below the two tables it
// takes, as objects in one source file are constructed from top to bottom.
const HostModuleRegistration registration{{kTestFactories, kTestClasses}};

using ComposeReportTest = TextFixture;

} // namespace

TEST_F(ComposeReportTest, ReportOfAPlugInAttributeIsToldAndItsAdornmentKept)
{
    InterfacePtr<ITextModel> story;
    NewFrame("Tagged text and plain text\r", story);
    // Covers the same six characters, "Tagged", as the tag below, so size and tag share one run
    // and the report should read 9 from that run's style.
    ASSERT_EQ(ApplyPointSize(story, 0, 6, 9), kSuccess);
    auto tag = MakeAttribute<ITestTagData>(kTestTagAttrBoss);
    ASSERT_NE(tag, nullptr);
    tag->Set(42);
    ASSERT_EQ(Process(Utils<ITextAttrUtils>()->BuildApplyTextAttrCmd(story, 0, 6, tag, kCharAttrStrandBoss)), kSuccess);

    // Drops any calls made while the commands above ran, so that the count covers the updates
    // below alone.
    g_toldComposition = 0;
    InterfacePtr<ICompositionState> state(story, UseDefaultIID());
    state->Update();
    // One call for one tagged run: the untagged rest of the line, from character 6 on, adds none.
    EXPECT_EQ(g_toldComposition, 1);
    EXPECT_EQ(g_toldPointSize, 9);
    const auto& styles = state->DrawingStyles();
    // Just the run with an adornment is listed, not the plain text after it.
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].start, 0);
    EXPECT_EQ(styles[0].length, 6);
    ASSERT_EQ(styles[0].style->CountTextAdornments(), 1);
    EXPECT_EQ(styles[0].style->GetNthAdornmentClass(0), kTestHighlightAdornmentBoss);

    // Nothing changed: the reports are not asked again.
    state->Update();
    EXPECT_EQ(g_toldComposition, 1);
}

} // namespace kx::test
