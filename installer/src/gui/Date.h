// Dates in seconds, local time; the clock can be fixed for tests.
#pragma once

#include <cstdint>
#include <string>

namespace gui
{

class Date
{
public:
    Date() = default;
    explicit Date(std::int64_t totalSeconds) : _seconds(totalSeconds) {}

    // The current moment, or the fixed moment set by FixNow().
    static Date Now();
    // Fixes Now() to the given seconds since the epoch; a negative value returns to the clock.
    static void FixNow(std::int64_t totalSeconds);

    std::int64_t TotalSeconds() const { return _seconds; }
    // The system's short date format of the current locale (strftime "%x").
    std::string ShortDate() const;
    // "YYYY-MM-DD".
    std::string SQLDate() const;
    // "YYYY-MM-DDThh:mm:ss".
    std::string SQLDateTimeT() const;

    auto operator<=>(const Date&) const = default;

private:
    std::int64_t _seconds = 0;
};

} // namespace gui
