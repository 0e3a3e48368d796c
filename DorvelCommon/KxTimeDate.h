// Time stamps "Y-M-D hh:mm:ss" (date parts without leading zeros, time parts of two digits).
#pragma once

#include "PMString.h"

// The current local date and time as a time stamp.
PMString GetMySQLCurrentTimeDate();

// True when stamp a is later than stamp b, by the calendar (64-bit seconds). Padded and
// unpadded parts compare alike; a part that is not a number counts as 0.
bool isTimeDateNewer(const PMString& a, const PMString& b);
