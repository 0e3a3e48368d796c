#include "FileBaseWhole.h"

#include "FileBaseLease.h"
#include "KXCOLockWait.h"
#include "KXSQLFileIdentity.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace
{

constexpr auto kWholeLookEvery = std::chrono::milliseconds(20);
constexpr int kWholeLooksPerTry = 50; // a try of a second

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

// Whether a build's earlier read found the base in another state; the first read of the build
// keeps its state.
bool ChangedSinceTheBuildRead(const std::string& path, const KXSQLFileIdentity& state)
{
    if (buildReads.load() == 0)
        return false;
    const std::lock_guard<std::mutex> held(FirstReadsMutex());
    const auto [first, made] = FirstReads().try_emplace(ResolvedPath(path), state);
    return !made && !(first->second == state);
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
                               ", which another program is writing"),
                      KXCOLockWait::Tries::Looks);
    for (;;)
    {
        for (int tries = 0; tries < kWholeLooksPerTry; ++tries)
        {
            std::this_thread::sleep_for(kWholeLookEvery);
            if (look())
                return PMString();
        }
        if (!wait.TryAgain())
            return SaveNotEnded(path, wait.Cancelled() ? Waited::Cancelled : Waited::Out);
    }
}

bool OpenForWriting(const std::string& path)
{
    return FileBaseLease(path).Taken() == FileBaseLease::State::kBeingWritten;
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
                            status = table.Read(path);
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
    return WhenWhole(path, [&] { return !OpenForWriting(file); });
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
