#pragma once
// Where the test plug-ins are, and a temporary folder that removes itself.

#include <filesystem>
#include <string>

namespace kx::test
{

std::filesystem::path TestPlugInsFolder(); // holds callee/ and caller/
std::filesystem::path CalleePlugIn();      // callee/TestCallee.pln
std::filesystem::path CallerPlugIn();      // caller/TestCaller.pln
std::filesystem::path NoEntryLibrary();    // a .pln library without GetPlugIn

class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

void WriteTextFile(const std::filesystem::path& file, const std::string& text);

} // namespace kx::test
