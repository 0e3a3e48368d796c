// A file base read whole: never while another program writes it, nor as two states in one build.
//
// A program that saves a file base in place (opens it for writing, empties it, writes it in
// pieces) leaves it half written for as long as its save takes. A read then answers only the
// records written so far. A base is taken as whole when it is at rest and its size, times and
// identity are the same before and after the read; otherwise it is being written. At rest is:
// - no process has it open for writing (the system grants a read lease, FileBaseLease.h, which is
//   held over the read, so that an open for writing during the read is seen: the read lets the
//   file go before its next MiB, so that the writer's open is held up no longer), and
// - it was not changed within the settling time (1 s, by this computer's clock) before the look:
//   a save that closes the file between its pieces, and any save where no lease can be had
//   (another account's file, NFS), leaves no trace but the time of its last piece. A time up to
//   an hour ahead of the clock counts as a change not over yet; a file system that keeps whole
//   seconds only (no nanoseconds in the time) is given 2 s more. A file the suite's own update
//   put in place (whole, by a rename; its lock file notes it, FileBaseLock.h) is at rest from the
//   start, in every process.
// Whether a base is at rest is asked before anything judges what it holds: half a save may be
// empty, or bytes still to be filled.
//
// While a build (or a write-back pass) holds its reads (FileBaseBuildReads, through
// IKXCOWaitScope), a base being written is waited for: looked at every 20 ms, for 10 s by the clock from the wait's start, and on the
// host's main thread only as long as the person or the script lets it, looked at between the
// looks (KXCOLockWait::LookAgain); a look does not read the base while it is not at rest. Outside
// them it is told at once (the refresh leaves its items as they were and reads it at its next
// pass). And every whole read of one base while a build holds its reads must find it as the
// first read of the build found it: a build reads one state of its base, or is refused.
//
// What is not told: a save that pauses for longer than the settling time with the file closed,
// or, where no lease can be had, with the file open (each pause is then a file at rest).
#pragma once

#include "DorvelTableText.h"
#include "PMString.h"

#include <functional>
#include <string>

// Reads the file base at path into table as DorvelTable::TableText::Read does, once it is whole.
// A base being written past the wait (or during a build, found in another state than the build's
// first read found it) gives ReadStatus::Unreadable, table empty and refusal the sentence that
// names it; refusal is empty for every other outcome.
DorvelTable::ReadStatus ReadWholeFileBase(const PMString& path, DorvelTable::TableText& table,
                                          PMString& refusal);

// The sentence of a base being written, or empty once it is at rest (waited for as
// ReadWholeFileBase waits), for a check that reads only a part of it.
PMString WhyFileBaseIsNotWhole(const PMString& path);

// The suite's own update has put the base at path in place: while a build's reads are held, the
// state their later reads of it compare with (its own save is no other program's).
void NoteFileBaseSaved(const std::string& path);

// While one lives (a build, held through IKXCOWaitScope::HoldFileBasesForBuild), reads wait for a
// base being written and keep the state of each base's first whole read. Nested ones share it.
class FileBaseBuildReads
{
public:
    FileBaseBuildReads();
    ~FileBaseBuildReads();
    FileBaseBuildReads(const FileBaseBuildReads&) = delete;
    FileBaseBuildReads& operator=(const FileBaseBuildReads&) = delete;
};

// Tests only: called before each MiB of a whole read, with its number (0 for the first).
void SetFileBaseWholeReadHookForTests(std::function<void(int piece)> hook);
