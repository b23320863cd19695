// The configuration stamp a configure run writes into every enclosure.

#include <gtest/gtest.h>

#include <string>

#include "app/ConfigureRuns.h"

namespace qv {
namespace {

TEST(ConfigurationStamp, TakesTheProgramTheDatabaseAndTheFileNameOnly) {
    const std::string longName(70, 'n');
    struct Case {
        std::string path;
        std::string fileName;
    };
    const Case cases[] = {
        {"/home/studio/configs/site.zcf", "site.zcf"},
        {"C:\\files\\system.zcf", "system.zcf"},
        {"system.zcf", "system.zcf"},
        {"", ""},
        {"/data/" + longName + ".zcf", longName.substr(0, 63)},
        // Cut at a character boundary: "é" (two bytes) would end at byte 64.
        {"/data/" + std::string(62, 'n') + "\xC3\xA9.zcf", std::string(62, 'n')},
        {"/data/" + std::string(61, 'n') + "\xC3\xA9.zcf", std::string(61, 'n') + "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ConfigurationStamp stamp = MakeConfigurationStamp("4.2 (2026-11-30)", c.path);
        EXPECT_EQ(stamp.configuredWith, "QvTessaly v2.12.3");
        EXPECT_EQ(stamp.databaseVersion, "4.2 (2026-11-30)");
        EXPECT_EQ(stamp.configuredOn, "Undefined");
        EXPECT_EQ(stamp.fileName, c.fileName);
    }
}

}  // namespace
}  // namespace qv
