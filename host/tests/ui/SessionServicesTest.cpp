// The session's font manager, cursor and interface colours, and opening web addresses.

#include "ICursorMgr.h"
#include "IFontMgr.h"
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
    ASSERT_GT(fontMgr->GetNumFontFamilies(), 0);
    // DejaVu Sans is on every machine (fonts-dejavu-core).
    InterfacePtr<IFontFamily> dejaVu(fontMgr->QueryFontFamily(PMString("dejavu sans")));
    ASSERT_NE(dejaVu, nullptr);
    EXPECT_EQ(dejaVu->GetFamilyName(), "DejaVu Sans");
    std::vector<std::string> styles;
    for (int32 j = 0; j < dejaVu->GetNumFonts(); ++j)
        styles.push_back(dejaVu->GetNthFontStyleName(j).GrabCString());
    EXPECT_NE(std::find(styles.begin(), styles.end(), "Bold"), styles.end());
    EXPECT_TRUE(std::is_sorted(styles.begin(), styles.end()));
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
    EXPECT_EQ(fontMgr->QueryFontFamily(fontMgr->GetNumFontFamilies()), nullptr);
    EXPECT_EQ(fontMgr->QueryFontFamily(PMString("No Such Family")), nullptr);
}

TEST_F(SessionServicesTest, CursorAndInterfaceColours)
{
    InterfacePtr<ICursorMgr> cursor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetCursor(), kArrowCursor);
    cursor->SetCursor(370);
    EXPECT_EQ(cursor->GetCursor(), 370);
    EXPECT_EQ(cursor->GetCursorPluginID(), kInvalidPlugin);

    InterfacePtr<IInterfaceColors> colors(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_NE(colors, nullptr);
    PMReal red, green, blue;
    EXPECT_TRUE(colors->GetRealRGBForUIColor(IInterfaceColors::kFailure, red, green, blue));
    EXPECT_EQ(red, PMReal(1));
    EXPECT_FALSE(colors->GetRealRGBForUIColor(4, red, green, blue));
    EXPECT_EQ(red, PMReal(0));
}

TEST_F(SessionServicesTest, WebAddressesAreRecordedAndOthersRefused)
{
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
