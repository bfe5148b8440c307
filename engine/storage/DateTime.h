#pragma once
// Dates as 64-bit counts of 100 ns ticks since 0001-01-01, with the invariant text form "MM/dd/yyyy HH:mm:ss".
#include <compare>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A length that may be negative. Its parts then truncate toward zero and carry the sign: -90
// seconds has Minutes -1 and Seconds -30.
struct TimeSpan {
    int64_t ticks = 0;
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    // Rounds to the nearest tick, saturates at the int64_t limits and turns NaN into zero.
    static TimeSpan FromSeconds(double s);
    static TimeSpan FromMinutes(double m) { return FromSeconds(m * 60.0); }
    static TimeSpan FromHours(double h) { return FromSeconds(h * 3600.0); }
    static TimeSpan FromDays(double d) { return FromSeconds(d * 86400.0); }
    static TimeSpan FromTicks(int64_t t) { return {t}; }

    // Days is the whole count, while the parts below wrap within the next larger unit: 36 hours
    // give Days 1, Hours 12 and TotalHours 36.
    int Days() const { return static_cast<int>(ticks / TicksPerDay); }
    int Hours() const { return static_cast<int>((ticks / TicksPerHour) % 24); }
    int Minutes() const { return static_cast<int>((ticks / TicksPerMinute) % 60); }
    int Seconds() const { return static_cast<int>((ticks / TicksPerSecond) % 60); }
    int Milliseconds() const { return static_cast<int>((ticks / TicksPerMillisecond) % 1000); }
    double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(ticks) / TicksPerMillisecond; }

    TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
    TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
    TimeSpan operator-() const { return {-ticks}; }
    auto operator<=>(const TimeSpan&) const = default;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000LL;
    static DateTime MinValue() { return {0, DateTimeKind::Unspecified}; }
    static DateTime MaxValue() { return {MaxTicks, DateTimeKind::Unspecified}; }
    static DateTime Now();
    static DateTime UtcNow();
    static DateTime Today();
    // A fixed clock for tests; nullopt returns to the real one.
    static void SetNowOverride(std::optional<DateTime> now);
    // From now on the clock advances by the given seconds clock from the real time of this call, not by
    // the machine's: a run on a fixed frame clock then sees the same dates however fast it runs. An empty
    // function returns to the machine's clock.
    static void FollowClock(std::function<double()> seconds);
    // Ticks out of range are clamped into it.
    static DateTime FromTicks(int64_t t, DateTimeKind k = DateTimeKind::Unspecified);
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0,
                                             DateTimeKind k = DateTimeKind::Unspecified);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((ticks / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((ticks / TimeSpan::TicksPerSecond) % 60); }
    int Millisecond() const { return static_cast<int>((ticks / TimeSpan::TicksPerMillisecond) % 1000); }
    // 0 = Sunday.
    int DayOfWeek() const { return static_cast<int>((ticks / TimeSpan::TicksPerDay + 1) % 7); }
    int DayOfYear() const;
    // Midnight of the same day, with the kind kept.
    DateTime Date() const { return {ticks - ticks % TimeSpan::TicksPerDay, kind}; }

    // Saturating: the result stays within MinValue..MaxValue.
    DateTime AddTicks(int64_t t) const;
    DateTime Add(TimeSpan s) const { return AddTicks(s.ticks); }
    DateTime AddSeconds(double s) const;
    DateTime AddMinutes(double m) const { return AddSeconds(m * 60.0); }
    DateTime AddHours(double h) const { return AddSeconds(h * 3600.0); }
    // A day here is 86,400 seconds, so a daylight-saving change does not alter the clock time.
    DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }

    // "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // Custom formats of yyyy, MM, M, dd, d, HH, H, hh, mm, ss, fff, tt and literal characters.
    std::string ToString(std::string_view format) const;
    // Reads "MM/dd/yyyy HH:mm:ss" (one-digit month, day and hour accepted); nothing for other text.
    static std::optional<DateTime> TryParse(std::string_view text);

    // Subtracts raw ticks with no zone conversion, so both dates should be on the same clock.
    TimeSpan operator-(const DateTime& o) const { return {ticks - o.ticks}; }
    DateTime operator+(TimeSpan s) const { return Add(s); }
    DateTime operator-(TimeSpan s) const { return AddTicks(-s.ticks); }
    // Kind plays no part: a Utc and a Local date with equal ticks are equal. It is written out
    // because a custom <=> does not supply ==.
    bool operator==(const DateTime& o) const { return ticks == o.ticks; }
    auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
};
