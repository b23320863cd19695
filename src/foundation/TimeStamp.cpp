/*
 * Fills date and time fields from the local clock or from given numbers, and turns them into text
 * or into a count of milliseconds. The arithmetic methods collapse the time of day into one total,
 * shift it and split it again in SetTimeOfDay, so they leave the date alone. Comparison adds the
 * days that DaysFromCivil counts, which also give the given-date constructor its day of the week.
 */
#include "foundation/TimeStamp.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <limits>
#include <ostream>
#include <stdexcept>

#include <fmt/format.h>

#include "foundation/QvSystemError.h"

namespace qv {

namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;

// Largest value that each field's place in the text can hold.
constexpr unsigned kMaxTwoDigits = 99;
// Bounds the milliseconds as well as the year: the text pads milliseconds to three digits, but
// that width is a minimum, so 1000 to 9999 print with four.
constexpr unsigned kMaxFourDigits = 9999;

// Rounds towards minus infinity where the plain division rounds towards zero: FloorDiv(-1, 12) is
// -1, not 0. The calendar and borrow arithmetic relies on this for negative values; b must not be
// 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1 January 1970 to the given date of the proleptic Gregorian
// calendar; months outside 1..12 and days outside the month count on.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    // Whole years are carried out of the month before the month is reduced, as both steps need the
    // original month. Month 0 of 2014 becomes month 12 of 2013, and month 13 becomes month 1 of
    // 2015.
    year += FloorDiv(month - 1, 12);
    month = month - 1 - 12 * FloorDiv(month - 1, 12) + 1;
    // Years are counted from March here, so a leap day is the last day of its year and January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    // The fraction gives the days before the month, counted from March: April is month 1, and (153
    // + 2) / 5 = 31, the length of March.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves day 0 from 1 March of year 0 to 1
    // January 1970.
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

TimeStamp::TimeStamp() { SetToNow(); }

TimeStamp::TimeStamp(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                     std::uint16_t minute, std::uint16_t second, std::uint16_t milliseconds)
    : year_(year),
      month_(month),
      day_(day),
      hour_(hour),
      minute_(minute),
      second_(second),
      milliseconds_(milliseconds) {
    // 1 January 1970 was a Thursday (4).
    const std::int64_t days = DaysFromCivil(year, month, day);
    // This is (days + 4) modulo 7, never negative: day 0 gives 4, day 3 gives 0 (Sunday) and day
    // -1 gives 3.
    day_of_week_ = static_cast<std::uint16_t>(days - 7 * FloorDiv(days + 4, 7) + 4);
}

void TimeStamp::SetToNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto sinceSecond = now - std::chrono::time_point_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::from_time_t(seconds));
    std::tm local{};
    // Fills the caller's own structure, where localtime would share one static buffer between
    // threads.
    localtime_r(&seconds, &local);
    year_ = static_cast<std::uint16_t>(local.tm_year + 1900);
    month_ = static_cast<std::uint16_t>(local.tm_mon + 1);
    day_of_week_ = static_cast<std::uint16_t>(local.tm_wday);
    day_ = static_cast<std::uint16_t>(local.tm_mday);
    hour_ = static_cast<std::uint16_t>(local.tm_hour);
    minute_ = static_cast<std::uint16_t>(local.tm_min);
    second_ = static_cast<std::uint16_t>(std::min(local.tm_sec, 59));  // no leap second
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count();
    // Clamped because to_time_t may round up instead of down, which makes the remainder negative.
    milliseconds_ = static_cast<std::uint16_t>(ms < 0 ? 0 : (ms > 999 ? 999 : ms));
}

std::string TimeStamp::ToString() const {
    if (month_ > kMaxTwoDigits || hour_ > kMaxTwoDigits || minute_ > kMaxTwoDigits ||
        second_ > kMaxTwoDigits || year_ > kMaxFourDigits || milliseconds_ > kMaxFourDigits) {
        throw QvSystemError("System time conversion error");
    }
    return fmt::format("{:02}/{:02}/{:04}  {:02}:{:02}:{:02}.{:03}", month_, day_, year_, hour_,
                       minute_, second_, milliseconds_);
}

std::int64_t TimeStamp::TimeOfDay() const {
    return hour_ * kMsPerHour + minute_ * kMsPerMinute + second_ * kMsPerSecond + milliseconds_;
}

// Floor division makes a total below zero give a negative hour, which is refused before any field
// is written. Otherwise the remainder is 0 to 3599999, which keeps minute and second within 0 to
// 59.
void TimeStamp::SetTimeOfDay(std::int64_t total) {
    const std::int64_t hour = FloorDiv(total, kMsPerHour);
    if (hour < 0 || hour > std::numeric_limits<std::uint16_t>::max()) {
        throw std::out_of_range("TimeStamp: hour out of range");
    }
    total -= hour * kMsPerHour;
    hour_ = static_cast<std::uint16_t>(hour);
    minute_ = static_cast<std::uint16_t>(total / kMsPerMinute);
    total %= kMsPerMinute;
    second_ = static_cast<std::uint16_t>(total / kMsPerSecond);
    milliseconds_ = static_cast<std::uint16_t>(total % kMsPerSecond);
}

// From 23:59:00.000, adding 2 minutes gives a total of 86460000, hence hour 24 and minute 1 on the
// same date.
void TimeStamp::AddMinutes(int n) { SetTimeOfDay(TimeOfDay() + n * kMsPerMinute); }

void TimeStamp::AddSeconds(int n) { SetTimeOfDay(TimeOfDay() + n * kMsPerSecond); }

void TimeStamp::AddMilliseconds(int n) { SetTimeOfDay(TimeOfDay() + n); }

// The local fields are counted without any time zone or daylight offset, so the result serves to
// order stamps and is not a UTC time.
std::int64_t TimeStamp::MillisecondsSinceEpoch() const {
    return DaysFromCivil(year_, month_, day_) * kMsPerDay + TimeOfDay();
}

bool TimeStamp::IsEarlierThan(const TimeStamp& other) const {
    return MillisecondsSinceEpoch() < other.MillisecondsSinceEpoch();
}

std::ostream& operator<<(std::ostream& os, const TimeStamp& stamp) {
    // The fill character stays set on the stream, unlike setw, which lasts for one output; hence
    // it is put back at the end.
    const char oldFill = os.fill('0');
    os << std::setw(2) << stamp.GetMonth() << '/' << std::setw(2) << stamp.GetDay() << '/'
       << std::setw(4) << stamp.GetYear() << ' ' << std::setw(2) << stamp.GetHour() << ':'
       << std::setw(2) << stamp.GetMinute() << ':' << std::setw(2) << stamp.GetSecond() << '.'
       << std::setw(3) << stamp.GetMilliseconds();
    os.fill(oldFill);
    return os;
}

}  // namespace qv
