// A finding about a device names it as the model does: its name beside the
// address the device layer wrote.

#include "modelaccess/DeviceFindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "modelaccess/ModelTestSupport.h"

namespace qv {
namespace {

using test::model::Add;
using test::model::MakeAccessory;
using test::model::MakeEnclosure;

// Checks the pass that adds device names to accumulated errors, so that a text giving an address
// also says which device it is. One model holds three devices; each case fills a fresh accumulator
// with an earlier error and its own, runs the pass twice and compares the whole list of texts.
// This shows both what is added and what must stay untouched, namely errors before the start index
// and texts named already.
std::vector<std::string> FindingTexts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& error : errors.Errors()) texts.push_back(error->GetText());
    return texts;
}

TEST(DeviceFindings, EachDeviceAFindingNamesByAddressIsNamedOnce) {
    ZoModel model;
    Add(model, MakeEnclosure("RTR-A", 0x1001));
    Add(model, MakeAccessory("STAT-A", 0x1101));
    Add(model, MakeAccessory("PSU", 0x10AB));
    struct Case {
        const char* what;
        const char* text;
        // Null means the text must come out unchanged.
        const char* named;  // after the rating
    };
    // The seven-digit 0x0011011 begins with the digits of STAT-A, 0x001101, so matching just the
    // first six would name the wrong device.
    const Case cases[] = {
        {"a device the model holds",
         "Failed to set Name for device at 0x001101: QV_ERROR_REQUEST_FAILED",
         "Failed to set Name for device at 0x001101: QV_ERROR_REQUEST_FAILED The device at "
         "0x001101 is 'STAT-A'."},
        {"upper-case digits: named as the model shows the address",
         "Failed to set binding(s) for device at 0x0010AB: x",
         "Failed to set binding(s) for device at 0x0010AB: x The device at 0x0010ab is 'PSU'."},
        {"an enclosure", "Failed, of VM #3, for device at 0x001001: x",
         "Failed, of VM #3, for device at 0x001001: x The device at 0x001001 is 'RTR-A'."},
        {"two devices, one of them twice",
         "device at 0x001001 and device at 0x001101, again device at 0x001001",
         "device at 0x001001 and device at 0x001101, again device at 0x001001 The device at "
         "0x001001 is 'RTR-A'. The device at 0x001101 is 'STAT-A'."},
        {"an address the model does not hold", "Failed for device at 0x002222: x", nullptr},
        {"more than six digits", "Failed for device at 0x0011011: x", nullptr},
        {"no address", "Failed for device at: x", nullptr},
        {"cut short", "Failed for device at 0x0011", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExceptionAccumulator errors;
        // Mentions a device the model holds, so it would gain a sentence if the pass ignored its
        // start index.
        errors.Add(QvError("before the run: device at 0x001101", ErrorRating_Error));
        errors.Add(QvError(c.text, ErrorRating_Error));
        // The 1 skips the first error, the one that was there before the run.
        NameDevicesInFindings(model, errors, 1);
        // Asked again, nothing more is added.
        NameDevicesInFindings(model, errors, 1);
        const std::string expected = std::string("error: ") + (c.named ? c.named : c.text);
        EXPECT_EQ(
            FindingTexts(errors),
            (std::vector<std::string>{"error: before the run: device at 0x001101", expected}));
    }
    model.Clear();
}

}  // namespace
}  // namespace qv
