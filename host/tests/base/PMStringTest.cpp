#include "PMString.h"

#include <gtest/gtest.h>

TEST(PMString, AppendNumberWritesShortestDecimal)
{
    PMString s;
    s.AppendNumber(PMReal(12.5));
    EXPECT_EQ(std::string(s.GrabCString()), "12.5");
}
