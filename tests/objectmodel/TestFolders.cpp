/*
 * Builds the fixture paths from folders fixed at compile time, and makes scratch folders that last
 * as long as their TemporaryFolder object.
 */
#include "objectmodel/TestFolders.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace kx::test
{

namespace fs = std::filesystem;

fs::path TestPlugInsFolder()
{
    return KX_TEST_PLUGINS_DIR;
}

fs::path CalleePlugIn()
{
    return TestPlugInsFolder() / "callee" / "TestCallee.pln";
}

fs::path CallerPlugIn()
{
    return TestPlugInsFolder() / "caller" / "TestCaller.pln";
}

fs::path NoEntryLibrary()
{
    return fs::path(KX_TEST_FIXTURES_DIR) / "NoEntry.pln";
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (fs::temp_directory_path() / "kx-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs a writable string, which then
    // holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

void WriteTextFile(const fs::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
}

} // namespace kx::test
