// The session's font manager, cursor and interface colours, and opening web addresses.

#include "ICursorMgr.h"
#include "IFontMgr.h"
#include "IPMFont.h"
#include "IInterfaceColors.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "OpenURL.h"
#include "objectmodel/Host.h"
#include "ui/Responders.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{

// The tests reach the services through GetExecutionContextSession() and not through m_host. The
// member is there to keep a host alive from before the test body until after it.
class SessionServicesTest : public ::testing::Test
{
protected:
    SessionServicesTest() : m_host(HostOptions{}) {}
    Host m_host;
};

TEST_F(SessionServicesTest, FontManagerListsTheInstalledFamiliesAndTheirStyles)
{
    InterfacePtr<IFontMgr> fontMgr(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_NE(fontMgr, nullptr);
    // Checked first because the lookups below mean little on a machine where no font was found.
    ASSERT_GT(fontMgr->GetNumFontFamilies(), 0);
    // DejaVu Sans is on every machine (fonts-dejavu-core).
    InterfacePtr<IFontFamily> dejaVu(fontMgr->QueryFontFamily(PMString("dejavu sans")));
    ASSERT_NE(dejaVu, nullptr);
    // The lookup above was in lower case, while the family answers with its own spelling: case
    // does not matter for finding it and is not copied from the request.
    EXPECT_EQ(dejaVu->GetFamilyName(), "DejaVu Sans");
    std::vector<std::string> styles;
    for (int32 j = 0; j < dejaVu->GetNumFonts(); ++j)
        styles.push_back(dejaVu->GetNthFontStyleName(j).GrabCString());
    EXPECT_NE(std::find(styles.begin(), styles.end(), "Bold"), styles.end());
    EXPECT_TRUE(std::is_sorted(styles.begin(), styles.end()));
    // The valid indexes end at GetNumFonts() - 1. The count itself is one past the end and gives
    // an empty name, not a failure.
    EXPECT_EQ(dejaVu->GetNthFontStyleName(dejaVu->GetNumFonts()), "");

    // Families by index are sorted by name and include DejaVu Sans.
    std::vector<std::string> names;
    for (int32 i = 0; i < fontMgr->GetNumFontFamilies(); ++i)
    {
        InterfacePtr<IFontFamily> family(fontMgr->QueryFontFamily(i));
        ASSERT_NE(family, nullptr);
        names.push_back(family->GetFamilyName().GrabCString());
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
    // A family index one past the end gives nullptr, as does an unknown name in the next line, so
    // callers have to check the result before using it.
    EXPECT_EQ(fontMgr->QueryFontFamily(fontMgr->GetNumFontFamilies()), nullptr);
    EXPECT_EQ(fontMgr->QueryFontFamily(PMString("No Such Family")), nullptr);
}

// Drawers (page-item adornments) take the default font and measure text in an instance of it.
TEST_F(SessionServicesTest, FontManagerFindsFontsByNameForDrawing)
{
    InterfacePtr<IFontMgr> fontMgr(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_NE(fontMgr, nullptr);
    EXPECT_EQ(fontMgr->GetDefaultFontName(), "DejaVu Sans");
    struct Case
    {
        const char* name;
        const char* family; // nullptr: no font
        const char* style;
    };
    // A name is a family, optionally followed by a style. With no style the result is "Book";
    // "dejavu sans bold" splits into "DejaVu Sans" and "Bold". "DejaVu Sans Mono" could also be
    // read as "DejaVu Sans" with a style "Mono", which is why the longer family has to be tried.
    const Case cases[] = {
        {"DejaVu Sans", "DejaVu Sans", "Book"},
        {"dejavu sans bold", "DejaVu Sans", "Bold"},
        {"DejaVu Sans Mono", "DejaVu Sans Mono", "Book"}, // the longer family wins
        {"DejaVu Sans Heavy", nullptr, nullptr},          // no such style
        {"DejaVu", nullptr, nullptr},                     // part of a family's name only
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InterfacePtr<IPMFont> font(fontMgr->QueryFont(PMString(c.name)));
        if (c.family == nullptr)
        {
            // For these rows the right result is no font at all; the continue keeps the checks
            // below from using the null pointer.
            EXPECT_EQ(font, nullptr);
            continue;
        }
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetFamilyName(), c.family);
        EXPECT_EQ(font->GetStyleName(), c.style);
    }

    InterfacePtr<IPMFont> font(fontMgr->QueryFont(fontMgr->GetDefaultFontName()));
    ASSERT_NE(font, nullptr);
    // The matrix carries the size: 12 in both scale places and no shift gives an instance of size
    // 12.
    InterfacePtr<IFontInstance> instance(font->QueryFontInstance(PMMatrix(12, 0, 0, 12, 0, 0)));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetSize(), 12);
    // DejaVu Sans: ascent 0.928 em, descent 0.236 em; "0" is 0.636 em wide.
    EXPECT_NEAR(instance->GetAscent(), 11.14, 0.2);
    // 0.236 em at size 12 is 2.832, and the ascent above is 0.928 * 12 = 11.136. The margin of 0.2
    // leaves room for rounding in the font's metrics.
    EXPECT_NEAR(instance->GetDescent(), 2.83, 0.2);
    // Four zeros of 0.636 em at size 12 make 30.528. Widths add up per character, so the margin is
    // tighter here than for the ascent and descent.
    EXPECT_NEAR(instance->MeasureWidth(PMString("0000")), 4 * 0.636 * 12, 0.05);
    EXPECT_EQ(instance->MeasureWidth(PMString()), 0);
    // A matrix of zeros leaves no size to draw at, so there is no instance, and callers have to
    // expect null here too.
    EXPECT_EQ(InterfacePtr<IFontInstance>(font->QueryFontInstance(PMMatrix(0, 0, 0, 0, 0, 0))), nullptr);
}

TEST_F(SessionServicesTest, CursorAndInterfaceColours)
{
    InterfacePtr<ICursorMgr> cursor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetCursor(), kArrowCursor);
    // SetCursor is given an ID alone: GetCursor returns that ID, and the plug-in ID reads as
    // kInvalidPlugin.
    cursor->SetCursor(370);
    EXPECT_EQ(cursor->GetCursor(), 370);
    EXPECT_EQ(cursor->GetCursorPluginID(), kInvalidPlugin);

    InterfacePtr<IInterfaceColors> colors(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_NE(colors, nullptr);
    PMReal red, green, blue;
    EXPECT_TRUE(colors->GetRealRGBForUIColor(IInterfaceColors::kFailure, red, green, blue));
    EXPECT_EQ(red, PMReal(1));
    // An index without a colour returns false and still writes to the outputs: red was 1 from the
    // call before and is now 0. Callers can't count on their old values surviving a failed call.
    EXPECT_FALSE(colors->GetRealRGBForUIColor(4, red, green, blue));
    EXPECT_EQ(red, PMReal(0));
}

TEST_F(SessionServicesTest, WebAddressesAreRecordedAndOthersRefused)
{
    // The list of addresses is shared beyond this test and is compared as a whole below, so it has
    // to start empty.
    ClearRecordedURLs();
    struct Case
    {
        const char* url;
        bool taken;
    };
    const Case cases[] = {
        {"https://www.example.com/faq.php?jobID=KXSU", true},
        {"http://www.example.com/manual.php?lang=UK&jobID=KXSU&task=LIST", true},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"http://host/\nsecond line", false},
        {"", false},
    };
    // Holds the accepted addresses in table order. Comparing it with the whole record also proves
    // that a refused address leaves no entry.
    std::deque<std::string> expected;
    for (const Case& c : cases)
    {
        EXPECT_EQ(OpenURLInDefaultBrowser(c.url) != kFalse, c.taken) << c.url;
        if (c.taken)
            expected.push_back(c.url);
    }
    EXPECT_EQ(RecordedURLs(), expected);
    ClearRecordedURLs();
}

} // namespace
} // namespace kx
