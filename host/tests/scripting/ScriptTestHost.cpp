/*
 * Gives a script test its own Host and a randomly named temporary folder, which also holds the
 * host's user folder, and takes both down again in the destructor.
 */
#include "ScriptTestHost.h"

#include <fstream>
#include <random>

namespace kx::test {

ScriptTestHost::ScriptTestHost()
{
    std::random_device random;
    m_folder = std::filesystem::temp_directory_path() / ("pagehost-scripting-" + std::to_string(random()));
    std::filesystem::create_directories(m_folder);
    HostOptions options;
    options.userFolder = m_folder / "user";
    m_host = std::make_unique<Host>(std::move(options));
}

ScriptTestHost::~ScriptTestHost()
{
    // The host goes first because its user folder lies inside the tree that is removed next.
    m_host.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::filesystem::path ScriptTestHost::WriteScript(const std::string& name, const std::string& source) const
{
    const std::filesystem::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << source;
    return path;
}

} // namespace kx::test
