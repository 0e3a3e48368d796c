// A file base read whole: never while another program writes it, nor as two states in one build.
//
// A program that saves a file base in place (opens it for writing, empties it, writes it in
// pieces) leaves it half written for as long as its save takes. A read then answers only the
// records written so far. A base is taken as whole when no process has it open for writing (the
// system grants a read lease, FileBaseLease.h, which is held over the read, so that an open for
// writing during the read is seen) and its size, times and identity are the same before and after
// the read; otherwise it is being written.
//
// While a build holds its reads (FileBaseBuildReads, through IKXCOWaitScope), a base being written
// is waited for, in tries of a second, 10 s at most, on the host's main thread only as long as the
// person or the script lets it (KXCOLockWait.h); outside a build it is told at once (the refresh
// leaves its items as they were and reads it at its next pass). And every whole read of one base
// while a build holds its reads must find it as the first read of the build found it: a build reads
// one state of its base, or is refused.
//
// What is not told: a program that closes the file between its pieces (each piece is then a file
// at rest), or where no lease can be had (another account's file, NFS), one whose save pauses
// while the file is read.
#pragma once

#include "DorvelTableText.h"
#include "PMString.h"

// Reads the file base at path into table as DorvelTable::TableText::Read does, once it is whole.
// A base being written past the wait (or during a build, found in another state than the build's
// first read found it) gives ReadStatus::Unreadable, table empty and refusal the sentence that
// names it; refusal is empty for every other outcome.
DorvelTable::ReadStatus ReadWholeFileBase(const PMString& path, DorvelTable::TableText& table,
                                          PMString& refusal);

// The sentence of a base being written, or empty once no program has it open for writing (waited
// for as ReadWholeFileBase waits), for a check that reads only a part of it.
PMString WhyFileBaseIsNotWhole(const PMString& path);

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
