/*
 * Checks that directive lines become spaces of equal length while line ends and strings stay.
 */
#include "scripting/ScriptPreprocessor.h"

#include <gtest/gtest.h>

namespace {

TEST(BlankPreprocessorLines, EmptiesDirectiveLinesOnly)
{
    EXPECT_EQ(kx::BlankPreprocessorLines("#target indesign\nvar a = '#x';\n  #include \"b.jsx\"\r\nc();"),
        "                \nvar a = '#x';\n                  \r\nc();");
}

} // namespace
