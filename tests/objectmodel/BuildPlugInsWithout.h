// The build's plug-ins (the folder KX_PLUGINS_DIR names) less some of them, as links in a folder
// of the test's own: for tests that stand in for a plug-in, or show what happens without it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace kx::test
{

// Makes into and links every plug-in of the build there but those named in leftOut (file names
// such as "KestrixMain.pln"); returns into. Without KX_PLUGINS_DIR the folder stays empty.
inline std::filesystem::path BuildPlugInsWithout(const std::filesystem::path& into,
                                                 std::initializer_list<std::string_view> leftOut)
{
    namespace fs = std::filesystem;
    fs::create_directories(into);
    if (const char* plugins = std::getenv("KX_PLUGINS_DIR"))
        for (const auto& entry : fs::directory_iterator(plugins))
            if (std::find(leftOut.begin(), leftOut.end(), entry.path().filename().string()) == leftOut.end() &&
                !fs::exists(fs::symlink_status(into / entry.path().filename())))
                fs::create_symlink(entry.path(), into / entry.path().filename());
    return into;
}

} // namespace kx::test
