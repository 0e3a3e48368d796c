// The TCP sockets a driver opens while it connects, and how much has come in over them: how the
// answer of a driver that reads it whole within one call (MariaDB's ODBC driver) moves on, which
// its calls do not tell.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

struct KXCOSocket
{
    int fd = -1;
    ino_t inode = 0;
};

// The inodes of the sockets the process has open now.
std::vector<ino_t> KXCOSocketsOpen();
// The TCP sockets open now that were not open before (taken by KXCOSocketsOpen). Another thread
// may open one meanwhile: it counts too.
std::vector<KXCOSocket> KXCOSocketsOpenedSince(const std::vector<ino_t>& before);
// The bytes received so far over those of sockets that are still open as they were.
std::uint64_t KXCOBytesReceived(const std::vector<KXCOSocket>& sockets);
// Shuts those of sockets that are still open as they were down both ways: a driver that reads or
// writes over one returns at once (its connection lost). Each stays open until its owner closes
// it.
void KXCOShutDown(const std::vector<KXCOSocket>& sockets);
