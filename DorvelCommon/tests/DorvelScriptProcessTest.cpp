// The word-styling "Script" process with a host whose script utilities come from a stand-in.
#include "DorvelUniCode.h"
#include "IScriptArgs.h"
#include "TempFolder.h"
#include "Utils.h"
#include "objectmodel/Host.h"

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
    kx::Host host{kx::HostOptions{{DORVEL_SCRIPT_STUB_DIR}, folder.Path("user")}};

    PMString Script(const std::string& name, const std::string& command)
    {
        folder.Write(name, command);
        return folder.PathText(name);
    }
};
} // namespace

TEST_F(ScriptProcess, TheScriptTransformsTheInput)
{
    ASSERT_TRUE(host.Loader().Problems().empty());
    WideString value("bolt m8");
    UseScriptToManipulate(Script("upper.jsx", "upper"), value);
    EXPECT_EQ(value, WideString("BOLT M8"));

    WideString record("Bolt\t");
    HandleWordStyling(ScriptStyling(Script("u.jsx", "upper").GetUTF8String()), WideString("Name\r"),
                      record);
    EXPECT_EQ(record, WideString("Bolt\rBOLT\r"));
}

TEST_F(ScriptProcess, OtherCallersArgumentsAreKeptAsideAndPutBack)
{
    Utils<IScriptArgs>()->Set("DataQuery", "SELECT 1");
    WideString value("x");
    UseScriptToManipulate(Script("peek.jsx", "peek"), value);
    EXPECT_EQ(value, WideString("x|none"));
    EXPECT_EQ(Utils<IScriptArgs>()->Get("DataQuery"), PMString("SELECT 1"));
    EXPECT_EQ(Utils<IScriptArgs>()->Get("scriptArguments"), PMString());
}

TEST_F(ScriptProcess, WithoutARunnerTheInputPassesUnchanged)
{
    const struct
    {
        PMString path;
        const char* expected;
    } cases[] = {
        {Script("upper.txt", "upper"), "keep"}, // no runner for this kind of file
        {Script("empty.jsx", ""), "keep"},      // the runner cannot run it
        {folder.PathText("missing.jsx"), "keep"},
        {Script("clear.jsx", "clear"), ""}, // the script left the argument empty
    };
    for (const auto& c : cases)
    {
        WideString value("keep");
        UseScriptToManipulate(c.path, value);
        EXPECT_EQ(value, WideString(c.expected)) << c.path.GetUTF8String();
    }
}

TEST(ScriptProcessWithoutScripting, PassesTheInputOn)
{
    TempFolder folder;
    folder.Write("upper.jsx", "upper");
    WideString value("keep");
    UseScriptToManipulate(folder.PathText("upper.jsx"), value);
    EXPECT_EQ(value, WideString("keep"));
}
