// A running host with the connector (and the test script runner) loaded, a temporary folder,
// and the connector reached as other plug-ins reach it: through CreateObject.
#pragma once

#include "CreateObject.h"
#include "FileBaseSaves.h"
#include "IKXCORemote.h"
#include "InterfacePtr.h"
#include "objectmodel/Host.h"
#include "ui/AlertCenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace kxco::test
{

class TempFolder
{
public:
    TempFolder()
    {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() /
                 ("kxco-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path Path(const std::string& name) const { return m_path / name; }
    std::string Text(const std::string& name) const { return (m_path / name).string(); }
    // Writes the file whole, dated back (DateBack): a test's file is at rest once written.
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        DateBack(Path(name));
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_path;
};

// The 22 values of a database settings string, each followed by ";".
struct SettingsValues
{
    std::string values[22];
    std::string& operator[](int n) { return values[n - 1]; } // n counted from 1
    std::string Text() const
    {
        std::string text;
        for (const std::string& value : values)
            text += value + ";";
        return text;
    }
};

inline std::vector<std::filesystem::path> ConnectorPlugInFolders()
{
    std::vector<std::filesystem::path> folders;
    if (const char* plugins = std::getenv("KX_PLUGINS_DIR"))
        folders.emplace_back(std::filesystem::path(plugins));
    return folders;
}

// The UTF-8 of a wide text, CR and TAB kept.
inline std::string U8(const WideString& text)
{
    return text.GetUTF8String();
}

class ConnectorTest : public testing::Test
{
protected:
    TempFolder folder;
    kx::Host host{kx::HostOptions{ConnectorPlugInFolders(), folder.Path("user")}};

    void SetUp() override { kx::ClearRecordedAlerts(); }

    InterfacePtr<IKXCORemote> Remote() const
    {
        return InterfacePtr<IKXCORemote>(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    }
    static std::vector<std::string> Alerts()
    {
        std::vector<std::string> texts;
        for (const kx::AlertRecord& alert : kx::RecordedAlerts())
            texts.push_back(alert.message);
        return texts;
    }
};

} // namespace kxco::test
