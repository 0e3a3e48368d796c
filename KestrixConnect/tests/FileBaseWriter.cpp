// A second writer of a file base, as a process of its own: one edit through the connector's
// update (as UpdateRecordFields makes it), under the suite's lock, told on standard output.
//
//   KXCOFileBaseWriter PATH KEYFIELD KEY FIELD HELD VALUE [--pause-when-written]
//                      [--pause-when-read] [--no-lease]
//
// Lines written: "lock busy" when the update first finds the base's lock held by another;
// with --pause-when-read, "read" once it has read the file, and with --pause-when-written,
// "written" once its new file is written beside the base, after each of which it waits for a
// line on standard input before it goes on; last "outcome N REASON". With --no-lease it takes
// no lease on the base, as where none can be had (a base of another account, NFS).
#include "FileBase.h"
#include "FileBaseLease.h"
#include "FileBaseLock.h"
#include "KXCOWorkerThread.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace
{
void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// A hook that, the first time it is called, says `said` and waits for a line on standard input.
std::function<void(const PMString&)> PauseOnce(const std::string& said)
{
    return [said, paused = false](const PMString&) mutable
    {
        if (std::exchange(paused, true))
            return;
        Say(said);
        std::string go;
        std::getline(std::cin, go);
    };
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 7)
    {
        std::fputs("usage: KXCOFileBaseWriter PATH KEYFIELD KEY FIELD HELD VALUE "
                   "[--pause-when-written] [--pause-when-read] [--no-lease]\n",
                   stderr);
        return 2;
    }
    const std::vector<std::string> options(argv + 7, argv + argc);
    const auto given = [&](const char* option)
    { return std::find(options.begin(), options.end(), option) != options.end(); };
    if (given("--no-lease"))
        SetFileBaseLeasesForTests(false);
    if (given("--pause-when-read"))
        SetFileBaseReadHookForTests(PauseOnce("read"));
    // No progress bar: this process has no person to show it to.
    const KXCOWorkerThreadScope worker;
    bool toldBusy = false;
    SetFileBaseLockBusyHookForTests(
        [&](const std::string&)
        {
            if (!std::exchange(toldBusy, true))
                Say("lock busy");
        });
    if (given("--pause-when-written"))
        SetFileBaseWrittenHookForTests(PauseOnce("written"));
    std::vector<KXCOFieldEdit> edits{
        {PMString(argv[3]), PMString(argv[4]), WideString(argv[5]), WideString(argv[6])}};
    UpdateFieldsFile(PMString(argv[2]), PMString(argv[1]), edits);
    Say("outcome " + std::to_string(edits[0].outcome) + " " + edits[0].reason.GetUTF8String());
    return 0;
}
