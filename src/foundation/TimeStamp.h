#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

namespace qv {

// One local date and time of day with milliseconds. Written as text
// ("03/05/2014  09:07:03.045"), moved by field arithmetic and ordered.
class TimeStamp {
public:
    // The current local time.
    TimeStamp();
    // A given local time; the day of the week follows from the date.
    TimeStamp(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
              std::uint16_t minute, std::uint16_t second, std::uint16_t milliseconds);

    // Reads the current local time into the fields.
    void SetToNow();

    std::uint16_t GetYear() const { return year_; }
    std::uint16_t GetMonth() const { return month_; }
    std::uint16_t GetDayOfWeek() const { return day_of_week_; }  // 0 Sunday .. 6 Saturday
    std::uint16_t GetDay() const { return day_; }
    std::uint16_t GetHour() const { return hour_; }
    std::uint16_t GetMinute() const { return minute_; }
    std::uint16_t GetSecond() const { return second_; }
    std::uint16_t GetMilliseconds() const { return milliseconds_; }

    // "MM/DD/YYYY  HH:MM:SS.mmm" (two blanks). A field too wide for its place
    // (a month, hour, minute or second above 99, a year or milliseconds above
    // 9999) raises QvSystemError "System time conversion error".
    std::string ToString() const;

    // Add n to one field and carry upwards: milliseconds into seconds by 1000,
    // seconds into minutes by 60, minutes into hours by 60. Nothing carries
    // into the day, so the hour may pass 23. A negative n borrows, so every
    // field below the hour stays in its range. An hour that would fall below
    // 0 or above 65535 raises std::out_of_range and leaves the stamp as it was.
    void AddMinutes(int n);
    void AddSeconds(int n);
    void AddMilliseconds(int n);

    // True when this stamp lies strictly before the other. Fields beyond their
    // calendar range count arithmetically (hour 24 of one day is hour 0 of the
    // next), so any two stamps compare.
    bool IsEarlierThan(const TimeStamp& other) const;

private:
    // Milliseconds since 1 January 1970 of the fields, taken arithmetically.
    std::int64_t MillisecondsSinceEpoch() const;
    // Sets hour, minute, second and milliseconds from a total of milliseconds
    // counted from the start of the day (hour unbounded).
    void SetTimeOfDay(std::int64_t totalMilliseconds);
    std::int64_t TimeOfDay() const;

    std::uint16_t year_ = 0;
    std::uint16_t month_ = 0;
    std::uint16_t day_of_week_ = 0;
    std::uint16_t day_ = 0;
    std::uint16_t hour_ = 0;
    std::uint16_t minute_ = 0;
    std::uint16_t second_ = 0;
    std::uint16_t milliseconds_ = 0;
};

// "MM/DD/YYYY HH:MM:SS.mmm" (one blank), each number right-aligned in its
// width and filled with "0".
std::ostream& operator<<(std::ostream& os, const TimeStamp& stamp);

}  // namespace qv
