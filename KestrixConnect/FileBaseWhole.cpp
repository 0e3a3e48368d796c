#include "FileBaseWhole.h"

#include "FileBaseLease.h"
#include "FileBaseLock.h"
#include "KXCOLockWait.h"
#include "KXSQLFileIdentity.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace
{

using namespace std::chrono_literals;

// A save's pieces come closer together than this, or the save is not told (FileBaseWhole.h).
constexpr auto kSettleTime = 1s;
// A file system that keeps whole seconds (two on FAT) dates a piece up to this much earlier.
constexpr auto kCoarseTimeDoubt = 2s;
// A time further ahead of the clock is no time of a save going on (a clock far off, a file
// dated by a tool): it does not hold the base.
constexpr auto kAheadAtMost = 1h;

std::atomic<int> buildReads{0};

std::mutex& FirstReadsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The state of each base at the first whole read of the build, by its resolved path.
std::map<std::string, KXSQLFileIdentity>& FirstReads()
{
    static std::map<std::string, KXSQLFileIdentity> reads;
    return reads;
}

std::function<void(int)>& WholeReadHook()
{
    static std::function<void(int)> hook;
    return hook;
}

std::string QuotedBase(const PMString& path)
{
    return "\"" + path.GetUTF8String() + "\"";
}

// The sentence of a base being written: told at once, or after the wait (left or cancelled).
enum class Waited
{
    No,
    Out,
    Cancelled,
};
PMString SaveNotEnded(const PMString& path, Waited waited)
{
    const std::string base = "The file base " + QuotedBase(path) + " is being written by another program";
    switch (waited)
    {
    case Waited::No:
        return PMString(base + ".");
    case Waited::Out:
        return PMString(base + ": its save did not end within " +
                        std::to_string(KXCOLockWait::kTries) + " s.");
    case Waited::Cancelled:
        break;
    }
    return PMString(base + ": the wait for its save was cancelled.");
}

std::string ResolvedPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// The state as kept by resolved path: the path itself is no part of a state.
KXSQLFileIdentity Kept(KXSQLFileIdentity state, const std::string& resolved)
{
    state.path = resolved;
    return state;
}

// Whether a build's earlier read found the base in another state; the first read of the build
// keeps its state.
bool ChangedSinceTheBuildRead(const std::string& path, const KXSQLFileIdentity& state)
{
    if (buildReads.load() == 0)
        return false;
    const std::string resolved = ResolvedPath(path);
    const std::lock_guard<std::mutex> held(FirstReadsMutex());
    const auto [first, made] = FirstReads().try_emplace(resolved, Kept(state, resolved));
    return !made && !(first->second == Kept(state, resolved));
}

} // namespace

void NoteFileBaseSaved(const std::string& path)
{
    if (buildReads.load() == 0)
        return;
    const std::string resolved = ResolvedPath(path);
    const std::lock_guard<std::mutex> held(FirstReadsMutex());
    if (const auto first = FirstReads().find(resolved); first != FirstReads().end())
        first->second = Kept(IdentityOfFile(path), resolved);
}

namespace
{

// Whether a regular file in state (taken just now) changed within the settling time: another
// program may still be writing it, closing it between its pieces or where no lease shows it.
bool ChangedLately(const std::string& path, const KXSQLFileIdentity& state)
{
    struct stat info{};
    if (!state.exists || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const auto modified = std::chrono::seconds(state.modifiedSeconds) +
                          std::chrono::nanoseconds(state.modifiedNanoseconds);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    if (modified > now + kAheadAtMost)
        return false;
    const auto doubt = state.modifiedNanoseconds == 0 ? kCoarseTimeDoubt : 0s;
    return modified + kSettleTime + doubt > now &&
           !FileBaseLock::NotesPutInPlace(ResolvedPath(path), state);
}

// Looks at the base until look answers true (whole), waiting as a build waits; the sentence of a
// base being written past the wait, else empty.
template <typename Look> PMString WhenWhole(const PMString& path, Look look)
{
    if (look())
        return PMString();
    if (buildReads.load() == 0)
        return SaveNotEnded(path, Waited::No);
    KXCOLockWait wait(PMString("Waiting for the file base " + QuotedBase(path) +
                               ", which another program is writing"));
    do
        if (!wait.LookAgain())
            return SaveNotEnded(path, wait.Cancelled() ? Waited::Cancelled : Waited::Out);
    while (!look());
    return PMString();
}

} // namespace

DorvelTable::ReadStatus ReadWholeFileBase(const PMString& path, DorvelTable::TableText& table,
                                          PMString& refusal)
{
    refusal.clear();
    const std::string file = path.GetUTF8String();
    DorvelTable::ReadStatus status = DorvelTable::ReadStatus::Missing;
    std::optional<KXSQLFileIdentity> state;
    refusal = WhenWhole(path,
                        [&]
                        {
                            table.Release();
                            // Held over the read: an open for writing meanwhile breaks it.
                            const FileBaseLease lease(file);
                            if (lease.Taken() == FileBaseLease::State::kBeingWritten)
                                return false;
                            const KXSQLFileIdentity before = IdentityOfFile(file);
                            if (ChangedLately(file, before))
                                return false;
                            int piece = 0;
                            // A writer's open waits for the lease: it is let go within a MiB.
                            status = table.Read(path, DorvelTable::kMaxTableFileBytes,
                                                [&]
                                                {
                                                    if (WholeReadHook())
                                                        WholeReadHook()(piece++);
                                                    return !lease.Broken();
                                                });
                            const KXSQLFileIdentity after = IdentityOfFile(file);
                            const bool held =
                                lease.Taken() != FileBaseLease::State::kHeld ||
                                (!lease.Broken() && lease.IsOn(after.device, after.inode));
                            state = after;
                            return held && before == after;
                        });
    if (!refusal.empty())
    {
        table.Release();
        return DorvelTable::ReadStatus::Unreadable;
    }
    if (status == DorvelTable::ReadStatus::Read && ChangedSinceTheBuildRead(file, *state))
    {
        table.Release();
        refusal = PMString("The file base " + QuotedBase(path) +
                           " changed while the catalogue was built: another program saved it "
                           "after the build had read it. Build again once it is saved.");
        return DorvelTable::ReadStatus::Unreadable;
    }
    return status;
}

PMString WhyFileBaseIsNotWhole(const PMString& path)
{
    const std::string file = path.GetUTF8String();
    return WhenWhole(path,
                     [&]
                     {
                         return FileBaseLease(file).Taken() !=
                                    FileBaseLease::State::kBeingWritten &&
                                !ChangedLately(file, IdentityOfFile(file));
                     });
}

FileBaseBuildReads::FileBaseBuildReads()
{
    ++buildReads;
}

FileBaseBuildReads::~FileBaseBuildReads()
{
    if (--buildReads == 0)
    {
        const std::lock_guard<std::mutex> held(FirstReadsMutex());
        FirstReads().clear();
    }
}

void SetFileBaseWholeReadHookForTests(std::function<void(int piece)> hook)
{
    WholeReadHook() = std::move(hook);
}
