/*
 * Calls one host library function, so linking itself is tested.
 */
#include <gtest/gtest.h>
namespace kx { int hostVersion(); }
TEST(HostLibrary, LinksIntoTests) { EXPECT_EQ(kx::hostVersion(), 1); }
