/*
 * Checks how TimeStamp turns its fields into text, adds minutes, seconds and milliseconds, orders
 * two stamps and reads the clock. The constructor takes fields from year down to millisecond and
 * accepts values no clock shows, while ToString refuses a field too wide for its place. Added time
 * carries no further than the hour, so a stamp may hold hour 24, and the ordering test relies on
 * such a stamp.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>

#include "foundation/QvSystemError.h"
#include "foundation/TimeStamp.h"

namespace qv {
namespace {

// Gives the text of operator<<, which puts one space between date and time where ToString puts
// two. Failure messages use it too, because ToString may throw for the very stamp being reported.
std::string Streamed(const TimeStamp& stamp) {
    std::ostringstream os;
    os << stamp;
    return os.str();
}

TEST(TimeStamp, TextsWithFixedWidths) {
    const TimeStamp stamp(2014, 3, 5, 9, 7, 3, 45);
    EXPECT_EQ(stamp.ToString(), "03/05/2014  09:07:03.045");
    EXPECT_EQ(Streamed(stamp), "03/05/2014 09:07:03.045");
    EXPECT_EQ(stamp.GetDayOfWeek(), 3);  // a Wednesday
}

// A fill character stays set on a stream until it is changed. If the operator left a '0' fill
// behind, the 7 printed at width 3 would read 007 instead of two spaces and a 7.
TEST(TimeStamp, StreamKeepsItsFillCharacter) {
    std::ostringstream os;
    os << TimeStamp(2014, 3, 5, 9, 7, 3, 45) << std::setw(3) << 7;
    EXPECT_EQ(os.str(), "03/05/2014 09:07:03.045  7");
}

// Each refused row is one past the widest value that fits, such as 100 in a two-digit place. Width
// is judged and not the calendar, so hour 99 passes. Milliseconds are padded to three digits but
// may take four, so 9999 passes.
TEST(TimeStamp, FieldTooWideForItsPlaceIsRefused) {
    struct Case {
        TimeStamp stamp;
        bool fits;
    };
    const Case cases[] = {
        {TimeStamp(9999, 12, 31, 99, 59, 59, 9999), true},  // hour past 23 still fits
        {TimeStamp(10000, 1, 1, 0, 0, 0, 0), false},
        {TimeStamp(2014, 100, 1, 0, 0, 0, 0), false},
        {TimeStamp(2014, 1, 1, 100, 0, 0, 0), false},
        {TimeStamp(2014, 1, 1, 0, 100, 0, 0), false},
        {TimeStamp(2014, 1, 1, 0, 0, 100, 0), false},
        {TimeStamp(2014, 1, 1, 0, 0, 0, 10000), false},
    };
    for (const Case& c : cases) {
        if (c.fits) {
            EXPECT_NO_THROW((void)c.stamp.ToString()) << Streamed(c.stamp);
        } else {
            try {
                (void)c.stamp.ToString();
                ADD_FAILURE() << "no error for " << Streamed(c.stamp);
            } catch (const QvSystemError& e) {
                EXPECT_STREQ(e.what(), "System time conversion error");
            }
        }
    }
}

TEST(TimeStamp, FieldArithmeticCarriesUpToTheHourOnly) {
    enum Field { kMinutes, kSeconds, kMilliseconds };
    struct Case {
        Field field;
        int n;
        const char* before;  // as constructed from the numbers below
        std::uint16_t hour, minute, second, ms;
        const char* after;
    };
    // For 1500 ms added to 10:00:59.700, 700 + 1500 = 2200 leaves 200 ms and carries 2 s, and 59 +
    // 2 = 61 leaves 1 s and carries a minute. Negative amounts borrow: 500 - 700 = -200 becomes
    // 800 ms with one second taken away.
    const Case cases[] = {
        {kSeconds, 75, "10:59:30.000", 10, 59, 30, 0, "06/01/2020  11:00:45.000"},
        {kMinutes, 30, "23:45:00.000", 23, 45, 0, 0, "06/01/2020  24:15:00.000"},
        {kMilliseconds, 1500, "10:00:59.700", 10, 0, 59, 700, "06/01/2020  10:01:01.200"},
        {kMilliseconds, 0, "10:00:00.000", 10, 0, 0, 0, "06/01/2020  10:00:00.000"},
        {kMilliseconds, -700, "10:00:00.500", 10, 0, 0, 500, "06/01/2020  09:59:59.800"},
        {kSeconds, -61, "10:01:00.000", 10, 1, 0, 0, "06/01/2020  09:59:59.000"},
        {kMinutes, -600, "10:00:00.000", 10, 0, 0, 0, "06/01/2020  00:00:00.000"},
    };
    for (const Case& c : cases) {
        TimeStamp stamp(2020, 6, 1, c.hour, c.minute, c.second, c.ms);
        switch (c.field) {
            case kMinutes:
                stamp.AddMinutes(c.n);
                break;
            case kSeconds:
                stamp.AddSeconds(c.n);
                break;
            case kMilliseconds:
                stamp.AddMilliseconds(c.n);
                break;
        }
        EXPECT_EQ(stamp.ToString(), c.after) << c.before << " + " << c.n;
        // The day must stay 1 even in the row that ends at hour 24.
        EXPECT_EQ(stamp.GetDay(), 1);
    }
}

// From 00:30, taking 31 minutes would need hour -1, and adding 65536 hours would pass 65535, the
// largest 16-bit value. The text at the end proves that no minute was changed before the throw.
TEST(TimeStamp, HourOutOfRangeLeavesStampUnchanged) {
    TimeStamp stamp(2020, 6, 1, 0, 30, 0, 0);
    EXPECT_THROW(stamp.AddMinutes(-31), std::out_of_range);
    EXPECT_THROW(stamp.AddMinutes(65536 * 60), std::out_of_range);
    EXPECT_EQ(stamp.ToString(), "06/01/2020  00:30:00.000");
}

TEST(TimeStamp, Ordering) {
    struct Case {
        TimeStamp a;
        TimeStamp b;
        bool aEarlier;
        bool bEarlier;
    };
    const TimeStamp base(2014, 3, 5, 9, 7, 3, 45);
    TimeStamp past23(2014, 3, 5, 23, 45, 0, 0);
    past23.AddMinutes(30);  // hour 24, minute 15
    const Case cases[] = {
        {base, base, false, false},
        {base, TimeStamp(2014, 3, 5, 9, 7, 3, 46), true, false},
        {base, TimeStamp(2014, 3, 6, 0, 0, 0, 0), true, false},
        {TimeStamp(2013, 12, 31, 23, 59, 59, 999), TimeStamp(2014, 1, 1, 0, 0, 0, 0), true, false},
        {TimeStamp(2014, 2, 28, 12, 0, 0, 0), TimeStamp(2014, 3, 1, 1, 0, 0, 0), true, false},
        // Hour 24 of a day is hour 0 of the next day: neither is earlier.
        {past23, TimeStamp(2014, 3, 6, 0, 15, 0, 0), false, false},
        {past23, TimeStamp(2014, 3, 6, 0, 16, 0, 0), true, false},
    };
    // Both directions are asked, since equal stamps show only as two false answers.
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.IsEarlierThan(c.b), c.aEarlier) << Streamed(c.a) << " vs " << Streamed(c.b);
        EXPECT_EQ(c.b.IsEarlierThan(c.a), c.bEarlier) << Streamed(c.b) << " vs " << Streamed(c.a);
    }
}

TEST(TimeStamp, NowIsTheLocalClock) {
    // Taken before the stamp is built, so the stamp cannot come from an earlier reading.
    const std::time_t before = std::time(nullptr);
    const TimeStamp now;
    std::tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(now.GetYear(), local.tm_year + 1900);
    EXPECT_LE(now.GetMilliseconds(), 999);
    // The text of a clock time always fits.
    EXPECT_EQ(now.ToString().size(), std::string("MM/DD/YYYY  HH:MM:SS.mmm").size());
    // The later stamp may fall in the same millisecond, so the test asks for "not earlier" rather
    // than "later".
    EXPECT_FALSE(TimeStamp().IsEarlierThan(now));
}

}  // namespace
}  // namespace qv
