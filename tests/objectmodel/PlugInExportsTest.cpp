// Every plug-in library exports exactly one symbol: GetPlugIn.

#include "objectmodel/ProcessOutput.h"
#include "objectmodel/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace kx
{
namespace
{

namespace fs = std::filesystem;
using namespace test;

// A missing folder gives an empty list, as the error_code overload does not throw. The files come
// in whatever order the directory iterator meets them.
std::vector<fs::path> PlugInFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.path().extension() == ".pln")
            files.push_back(entry.path());
    }
    return files;
}

// The names of the symbols that `library` defines in its dynamic symbol table.
std::vector<std::string> ExportedSymbols(const fs::path& library)
{
    // Symbols the library merely imports are left out, since they are not its exports.
    CommandResult nm = RunCommand("nm -D --defined-only " + ShellQuote(library.string()));
    EXPECT_EQ(nm.exitCode, 0) << nm.err;
    std::vector<std::string> names;
    std::istringstream lines(nm.out);
    for (std::string line; std::getline(lines, line);)
    {
        // "<address> <type> <name>"
        std::istringstream fields(line);
        std::string address, type, name;
        // A line with fewer than three fields is skipped; "0000000000001139 T GetPlugIn" yields
        // "GetPlugIn".
        if (fields >> address >> type >> name)
            names.push_back(name);
    }
    return names;
}

TEST(PlugInExports, EveryPlugInExportsOnlyGetPlugIn)
{
    std::vector<fs::path> files = PlugInFiles(TestPlugInsFolder());
    // Without this check an empty folder would let the loop below pass with nothing examined.
    ASSERT_EQ(files.size(), 2u);
    if (const char* suiteFolder = std::getenv("KX_PLUGINS_DIR"))
    {
        // The temporary vector lives until the loop ends, so its paths can be moved out.
        for (fs::path& file : PlugInFiles(suiteFolder))
            files.push_back(std::move(file));
    }
    // Comparing whole lists catches an extra symbol as well as a missing GetPlugIn.
    for (const fs::path& file : files)
        EXPECT_EQ(ExportedSymbols(file), std::vector<std::string>{"GetPlugIn"}) << file;
}

} // namespace
} // namespace kx
