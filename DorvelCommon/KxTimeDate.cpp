/*
 * Converts between the host's strings and DorvelCore, which formats the local time and compares
 * stamps.
 */
#include "KxTimeDate.h"

#include "DorvelStringBridge.h"

#include <ctime>

using namespace DorvelBridge;

PMString GetMySQLCurrentTimeDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 124 and 0 give 2024 and 1.
    return ToPM(DorvelCore::FormatTimeStamp({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                             local.tm_hour, local.tm_min, local.tm_sec}));
}

bool isTimeDateNewer(const PMString& a, const PMString& b)
{
    return DorvelCore::IsTimeDateNewer(ToCore16(a), ToCore16(b));
}
