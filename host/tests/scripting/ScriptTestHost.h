#pragma once
// A running host without plug-ins and a temporary folder for script files.

#include "objectmodel/Host.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kx::test {

class ScriptTestHost {
public:
    ScriptTestHost();
    ~ScriptTestHost();

    // Writes a script file in the temporary folder and answers its path.
    std::filesystem::path WriteScript(const std::string& name, const std::string& source) const;
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<Host> m_host;
};

} // namespace kx::test
