// The word-styling "Script" process with the host's JavaScript runner and the .jsx files in
// scripts/.
#include "DorvelUniCode.h"
#include "IScriptArgs.h"
#include "TempFolder.h"
#include "Utils.h"
#include "objectmodel/Host.h"
#include "ui/AlertCenter.h"

#include <gtest/gtest.h>

namespace
{
WideString ScriptStyling(const std::string& scriptPath)
{
    return WideString("<?xml version=\"1.0\"?><Process><OutputField>Out</OutputField>"
                      "<ProcessType>Script</ProcessType><ProcessInfo>[Name]</ProcessInfo>"
                      "<ScriptFile>" +
                      scriptPath + "</ScriptFile></Process>");
}

class ScriptProcess : public testing::Test
{
protected:
    TempFolder folder;
    kx::Host host{kx::HostOptions{{}, folder.Path("user")}};

    void SetUp() override { kx::ClearRecordedAlerts(); }

    // A copy of the fixture script under `name` in the test's folder.
    PMString Script(const std::string& name, const std::string& fixture)
    {
        std::filesystem::copy_file(std::filesystem::path(DORVEL_SCRIPT_FIXTURES_DIR) / fixture, folder.Path(name));
        return folder.PathText(name);
    }
};
} // namespace

TEST_F(ScriptProcess, TheScriptTransformsTheInput)
{
    ASSERT_TRUE(host.Loader().Problems().empty());
    WideString value("bolt m8");
    UseScriptToManipulate(Script("upper.jsx", "upper.jsx"), value);
    EXPECT_EQ(value, WideString("BOLT M8"));

    WideString record("Bolt\t");
    HandleWordStyling(ScriptStyling(Script("u.jsx", "upper.jsx").GetUTF8String()), WideString("Name\r"),
                      record);
    EXPECT_EQ(record, WideString("Bolt\rBOLT\r"));
}

TEST_F(ScriptProcess, OtherCallersArgumentsAreKeptAsideAndPutBack)
{
    Utils<IScriptArgs>()->Set("DataQuery", "SELECT 1");
    WideString value("x");
    UseScriptToManipulate(Script("peek.jsx", "peek.jsx"), value);
    EXPECT_EQ(value, WideString("x|none"));
    EXPECT_EQ(Utils<IScriptArgs>()->Get("DataQuery"), PMString("SELECT 1"));
    EXPECT_EQ(Utils<IScriptArgs>()->Get("scriptArguments"), PMString());
}

TEST_F(ScriptProcess, WithoutARunnableScriptTheInputPassesUnchanged)
{
    std::filesystem::create_directory(folder.Path("folder.jsx"));
    const struct
    {
        PMString path;
        const char* expected;
    } cases[] = {
        {Script("upper.txt", "upper.jsx"), "keep"}, // no runner for this kind of file
        {folder.PathText("folder.jsx"), "keep"},    // the runner cannot run it
        {folder.PathText("missing.jsx"), "keep"},
        {Script("broken.jsx", "broken.jsx"), "keep"},     // does not compile
        {Script("throws.jsx", "throws.jsx"), "half done"}, // what it set before it failed
        {Script("clear.jsx", "clear.jsx"), ""},           // the script left no argument
    };
    for (const auto& c : cases)
    {
        WideString value("keep");
        UseScriptToManipulate(c.path, value);
        EXPECT_EQ(value, WideString(c.expected)) << c.path.GetUTF8String();
    }
    // Word-styling scripts run without error alerts.
    EXPECT_TRUE(kx::RecordedAlerts().empty());
}

TEST(ScriptProcessWithoutScripting, PassesTheInputOn)
{
    TempFolder folder;
    std::filesystem::copy_file(std::filesystem::path(DORVEL_SCRIPT_FIXTURES_DIR) / "upper.jsx", folder.Path("upper.jsx"));
    WideString value("keep");
    UseScriptToManipulate(folder.PathText("upper.jsx"), value);
    EXPECT_EQ(value, WideString("keep"));
}
