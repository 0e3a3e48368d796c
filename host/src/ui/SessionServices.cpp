// Small services of the session: the cursor, the interface colours and opening web addresses.

#include "ICursorMgr.h"
#include "IInterfaceColors.h"
#include "OpenURL.h"

#include "CPMUnknown.h"
#include "ui/Responders.h"
#include "ui/UIImplementations.h"

#include <array>
#include <cstdio>
#include <deque>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>

// POSIX has the program declare this itself. Launch hands it to posix_spawnp so that the child
// gets the host's environment.
extern char** environ;

namespace kx
{

namespace
{

// Setting a cursor only stores it with its plug-in ID, and the getters return the last pair set.
// Until then the cursor is the arrow.
class CursorMgr : public CPMUnknown<ICursorMgr>
{
public:
    using CPMUnknown::CPMUnknown;
    void SetCursor(CursorID cursor, PluginID pluginID) override
    {
        m_cursor = cursor;
        m_pluginID = pluginID;
    }
    CursorID GetCursor() const override { return m_cursor; }
    PluginID GetCursorPluginID() const override { return m_pluginID; }

private:
    CursorID m_cursor = kArrowCursor;
    PluginID m_pluginID;
};

struct RGB
{
    double red, green, blue;
};
// Index: panel background, panel text, selection background, failure (a light red).
constexpr std::array<RGB, IInterfaceColors::kNumInterfaceColors> kInterfaceColors = {{
    {0.93, 0.93, 0.93},
    {0.0, 0.0, 0.0},
    {0.22, 0.46, 0.84},
    {1.0, 0.8, 0.8},
}};

class InterfaceColors : public CPMUnknown<IInterfaceColors>
{
public:
    using CPMUnknown::CPMUnknown;
    bool16 GetRealRGBForUIColor(int32 index, PMReal& red, PMReal& green,
                                PMReal& blue) const override
    {
        if (index < 0 || std::size_t(index) >= kInterfaceColors.size())
        {
            // The outputs are set even when the index is refused, so a caller that ignores the
            // result reads black rather than old values.
            red = green = blue = 0;
            return kFalse;
        }
        const RGB& color = kInterfaceColors[std::size_t(index)];
        red = color.red;
        green = color.green;
        blue = color.blue;
        return kTrue;
    }
};

struct URLState
{
    // Oldest first; OpenURLInDefaultBrowser keeps at most the last 10000 addresses.
    std::deque<std::string> opened;
    // While this is false, addresses are recorded but nothing is started.
    bool launch = false;
};

URLState& URLs()
{
    static URLState state;
    return state;
}

bool IsWebAddress(const std::string& url)
{
    auto startsWith = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    return (startsWith("http://") || startsWith("https://")) &&
           url.find_first_of("\r\n") == std::string::npos;
}

// Starts xdg-open with the address as its one argument (no shell). The main thread does not
// wait for it; a helper thread reaps it so that it leaves no zombie.
void Launch(const std::string& url)
{
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv),
                     environ) != 0)
    {
        std::fprintf(stderr, "pagehost: xdg-open could not be started\n");
        return;
    }
    // The process ID is captured by value, since this function returns while the thread may still
    // be waiting.
    std::thread(
        [child]
        {
            int status = 0;
            waitpid(child, &status, 0);
        })
        .detach();
}

} // namespace

const std::deque<std::string>& RecordedURLs()
{
    return URLs().opened;
}

void ClearRecordedURLs()
{
    URLs().opened.clear();
}

// Returns the former setting, so a caller can put it back afterwards.
bool SetLaunchURLs(bool launch)
{
    return std::exchange(URLs().launch, launch);
}

const ImplementationFactory kCursorMgrFactory = MakeFactory<CursorMgr>(kCursorMgrImpl);
const ImplementationFactory kInterfaceColorsFactory =
    MakeFactory<InterfaceColors>(kInterfaceColorsImpl);

} // namespace kx

bool16 OpenURLInDefaultBrowser(const PMString& url)
{
    const std::string address = url.GrabCString();
    if (!kx::IsWebAddress(address))
        return kFalse;
    kx::URLState& state = kx::URLs();
    // The address is recorded before any launch, so it is in the list even if xdg-open cannot be
    // started; the result is kTrue then too.
    state.opened.push_back(address);
    // One address is added per call, so removing one is enough to return to 10000.
    if (state.opened.size() > 10000)
        state.opened.pop_front();
    if (state.launch)
        kx::Launch(address);
    return kTrue;
}
