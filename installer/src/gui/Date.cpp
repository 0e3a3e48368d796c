/*
 * Supplies the current or a fixed time and formats stored seconds as local time through one shared
 * strftime helper.
 */
#include "gui/Date.h"

#include <ctime>

namespace gui
{

namespace
{
// Negative means the real clock; 0 is a valid fixed moment.
std::int64_t fixedNow = -1;

std::string Format(std::int64_t seconds, const char* format)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[128];
    // strftime returns 0 when the result does not fit, which gives an empty string.
    size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}
} // namespace

Date Date::Now()
{
    if (fixedNow >= 0)
        return Date(fixedNow);
    return Date(static_cast<std::int64_t>(std::time(nullptr)));
}

void Date::FixNow(std::int64_t totalSeconds)
{
    fixedNow = totalSeconds;
}

std::string Date::ShortDate() const
{
    return Format(_seconds, "%x");
}
std::string Date::SQLDate() const
{
    return Format(_seconds, "%Y-%m-%d");
}
std::string Date::SQLDateTimeT() const
{
    return Format(_seconds, "%Y-%m-%dT%H:%M:%S");
}

} // namespace gui
