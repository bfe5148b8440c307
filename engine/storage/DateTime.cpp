/*
 * Turns a count of 100-nanosecond ticks since 0001-01-01 into calendar dates and text and back,
 * and supplies the current time. The current time comes from the override if one is set, else from
 * the followed clock, else from the machine; nowMutex guards the first two. Date parts and
 * formatting split ticks into whole days and pass them through CivilFromDays, while FromParts,
 * which TryParse ends in, checks its fields and goes the other way through DaysFromCivil. Adding
 * to a date clamps the result between zero and MaxTicks instead of overflowing.
 */
#include "engine/storage/DateTime.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>

namespace {
std::mutex nowMutex;
std::optional<DateTime> nowOverride;
// The followed clock: the machine's UTC ticks and local offset when it was set, and its reading then.
struct Followed {
    // Empty means that no clock is followed; UtcNow and Now test this before using the other
    // fields.
    std::function<double()> seconds;
    int64_t utcTicks = 0, localOffset = 0;
    double start = 0;
};
Followed followed;
// The caller must hold nowMutex and have checked that followed.seconds is not empty. The callback
// runs under that lock, so it must not call Now or UtcNow itself.
int64_t FollowedTicks() {
    const double elapsed = followed.seconds() - followed.start;
    return followed.utcTicks + static_cast<int64_t>(elapsed * static_cast<double>(TimeSpan::TicksPerSecond));
}

// Days between 0001-01-01 and 1970-01-01.
constexpr int64_t kEpochDays = 719162;

// Days since 0001-01-01 of a proleptic Gregorian date (civil-day arithmetic relative to 1970).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the previous year, so years run from March and the
    // leap day falls at the very end. 1970-01-01 becomes year 1969 with doy 306 and doe 135080;
    // with era 4 the sum is 719468, which cancels and leaves kEpochDays.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 0, 31, 61, 92
    // and so on.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + kEpochDays;
}

// Inverse of DaysFromCivil, using the same March-based years and 400-year eras of 146097 days.
void CivilFromDays(int64_t days, int& y, int& m, int& d) {
    int64_t z = days - kEpochDays + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days so that dividing by 365 gives the right year even on a leap day. For
    // doe 1460 it gives 1459 / 365 = 3, leaving doy 365, which is 29 February; without the
    // correction it would give year 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must be 1 to 12, since it indexes the table unchecked.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Takes a long double so that callers can add past the int64_t range before the limits are
// applied. A fraction of a tick is dropped.
int64_t ClampTicks(long double t) {
    if (!(t > 0)) return 0;  // NaN and negatives
    if (t > static_cast<long double>(DateTime::MaxTicks)) return DateTime::MaxTicks;
    return static_cast<int64_t>(t);
}
}  // namespace

// Rounds to the nearest tick, saturates at the int64_t limits, and turns NaN into zero.
TimeSpan TimeSpan::FromSeconds(double s) {
    long double t = static_cast<long double>(s) * TicksPerSecond;
    if (std::isnan(static_cast<double>(t))) return {0};
    if (t > static_cast<long double>(std::numeric_limits<int64_t>::max())) return {std::numeric_limits<int64_t>::max()};
    if (t < static_cast<long double>(std::numeric_limits<int64_t>::min())) return {std::numeric_limits<int64_t>::min()};
    return {static_cast<int64_t>(std::llroundl(t))};
}

// While set, the same ticks come back from both UtcNow and Now, so local time equals UTC. An empty
// optional lifts the override.
void DateTime::SetNowOverride(std::optional<DateTime> now) {
    std::lock_guard lock(nowMutex);
    nowOverride = now;
}

// Continues from the present reading at the pace of the given clock; an empty function just stops
// following.
void DateTime::FollowClock(std::function<double()> seconds) {
    DateTime utc, local;
    {
        // The old clock is dropped first so that the readings below don't come from it. The lock
        // ends with this block because UtcNow and Now take the same mutex.
        std::lock_guard lock(nowMutex);
        followed = {};
    }
    if (!seconds) return;
    utc = UtcNow();
    local = Now();
    std::lock_guard lock(nowMutex);
    followed.utcTicks = utc.ticks;
    // This offset stays fixed while the clock is followed, so a daylight saving change in between
    // is not picked up.
    followed.localOffset = local.ticks - utc.ticks;
    followed.start = seconds();
    // Stored last, as this is what switches following on; if the first reading throws, it stays
    // off.
    followed.seconds = std::move(seconds);
}

DateTime DateTime::UtcNow() {
    {
        std::lock_guard lock(nowMutex);
        if (nowOverride) return {nowOverride->ticks, DateTimeKind::Utc};
        if (followed.seconds) return {FollowedTicks(), DateTimeKind::Utc};
    }
    auto now = std::chrono::system_clock::now().time_since_epoch();
    int64_t t = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    return {UnixEpochTicks + t, DateTimeKind::Utc};
}

DateTime DateTime::Now() {
    {
        std::lock_guard lock(nowMutex);
        if (nowOverride) return {nowOverride->ticks, DateTimeKind::Local};
        if (followed.seconds) return {FollowedTicks() + followed.localOffset, DateTimeKind::Local};
    }
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // Only the offset from UTC, in seconds and with daylight saving included, is taken from here;
    // the fraction of a second comes from now itself.
    localtime_r(&secs, &local);
    int64_t offset = local.tm_gmtoff;
    int64_t t = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    return {UnixEpochTicks + t + offset * TimeSpan::TicksPerSecond, DateTimeKind::Local};
}

DateTime DateTime::Today() { return Now().Date(); }

DateTime DateTime::FromTicks(int64_t t, DateTimeKind k) {
    if (t < 0) t = 0;
    if (t > MaxTicks) t = MaxTicks;
    return {t, k};
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind k) {
    // Out-of-range fields are refused, not carried over: 29 February 2023 gives nothing, 29
    // February 2024 a date. Year and month are tested before DaysInMonth needs them.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
        return std::nullopt;
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    int64_t t = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
    return DateTime{t, k};
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks / TimeSpan::TicksPerDay, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks / TimeSpan::TicksPerDay, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks / TimeSpan::TicksPerDay, y, m, d);
    return d;
}
// Counts from 1, so 1 March 2024 is 60 days after 1 January and gives 61.
int DateTime::DayOfYear() const {
    int64_t days = ticks / TimeSpan::TicksPerDay;
    return static_cast<int>(days - DaysFromCivil(Year(), 1, 1)) + 1;
}

DateTime DateTime::AddTicks(int64_t t) const {
    long double r = static_cast<long double>(ticks) + static_cast<long double>(t);
    return {ClampTicks(r), kind};
}

DateTime DateTime::AddSeconds(double s) const {
    long double r = static_cast<long double>(ticks) + static_cast<long double>(s) * TimeSpan::TicksPerSecond;
    // NaN leaves the date as it is; ClampTicks would turn it into tick 0.
    if (std::isnan(static_cast<double>(r))) return *this;
    return {ClampTicks(r), kind};
}

// TryParse reads this format back, without the fraction of a second.
std::string DateTime::ToString() const { return ToString("MM/dd/yyyy HH:mm:ss"); }

// Each run of one repeated character is handled as a unit, its length choosing the width. There is
// no quoting or escaping: format letters are replaced wherever they occur.
std::string DateTime::ToString(std::string_view f) const {
    int y, mo, d;
    CivilFromDays(ticks / TimeSpan::TicksPerDay, y, mo, d);
    std::string out;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < f.size() && f[i + n] == c) ++n;
        return n;
    };
    while (i < f.size()) {
        char c = f[i];
        size_t n = run(c);
        switch (c) {
            // One or two letters give the last two digits of the year; longer runs pad the full
            // year with zeros to the run's length.
            case 'y': out += n <= 2 ? fmt::format("{:02}", y % 100) : fmt::format("{:0{}}", y, n); break;
            case 'M': out += n == 1 ? fmt::format("{}", mo) : fmt::format("{:02}", mo); break;
            case 'd': out += n == 1 ? fmt::format("{}", d) : fmt::format("{:02}", d); break;
            case 'H': out += n == 1 ? fmt::format("{}", Hour()) : fmt::format("{:02}", Hour()); break;
            case 'h': {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                int h12 = Hour() % 12 == 0 ? 12 : Hour() % 12;
                out += n == 1 ? fmt::format("{}", h12) : fmt::format("{:02}", h12);
                break;
            }
            case 'm': out += n == 1 ? fmt::format("{}", Minute()) : fmt::format("{:02}", Minute()); break;
            case 's': out += n == 1 ? fmt::format("{}", Second()) : fmt::format("{:02}", Second()); break;
            case 'f': {
                int64_t frac = ticks % TimeSpan::TicksPerSecond;  // 7 digits
                std::string digits = fmt::format("{:07}", frac);
                // Cuts digits off without rounding: a fraction of 1289999 ticks under "ff" gives
                // "12". More than seven letters add nothing.
                out += digits.substr(0, std::min<size_t>(n, 7));
                break;
            }
            case 't': out += Hour() < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM"); break;
            default: out.append(n, c); break;
        }
        i += n;
    }
    return out;
}

std::optional<DateTime> DateTime::TryParse(std::string_view s) {
    // M/d/yyyy H:mm:ss with leading and trailing blanks allowed.
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    size_t i = 0;
    // Reads up to maxDigits digits at the cursor and leaves it after them; succeeds if there were
    // at least minDigits. Signs and blanks are not digits, so they end the number.
    auto number = [&](int minDigits, int maxDigits, int& out) {
        int n = 0, v = 0;
        while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        out = v;
        return n >= minDigits;
    };
    auto expect = [&](char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    int mo, d, y, h, mi, se;
    // The order of the tests moves the cursor through the text, and the last one refuses anything
    // left over. "3/7/2024 9:05:00" passes; "3/7/24 9:05:00" fails on the year. Ranges are left to
    // FromParts, which refuses month 13.
    if (!number(1, 2, mo) || !expect('/') || !number(1, 2, d) || !expect('/') || !number(4, 4, y) || !expect(' ') ||
        !number(1, 2, h) || !expect(':') || !number(2, 2, mi) || !expect(':') || !number(2, 2, se) || i != s.size())
        return std::nullopt;
    return FromParts(y, mo, d, h, mi, se);
}
