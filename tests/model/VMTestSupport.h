#pragma once
// Helpers of the virtual-matrix tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/QvError.h"
#include "model/Reporter.h"
#include "model/VirtualMatrix.h"

namespace qv::test::vm {

// What a call raised: class, type and text; class 0 when it raised nothing.
struct Raised {
    std::int32_t errorClass = 0;
    std::uint16_t type = 0;
    std::string text;
};

template <class Call>
Raised RaisedBy(Call call) {
    try {
        call();
    } catch (QvError& e) {
        return {e.GetErrorClass(), ErrorTypeOf(e), e.GetText()};
    }
    return {};
}

// The channel numbers of a direction, in list order.
inline std::vector<std::uint16_t> SourceNumbers(const VirtualMatrix& vm) {
    std::vector<std::uint16_t> numbers;
    vm.GetSourceChannelNumbers(numbers);
    return numbers;
}

inline std::vector<std::uint16_t> DestinationNumbers(const VirtualMatrix& vm) {
    std::vector<std::uint16_t> numbers;
    vm.GetDestinationChannelNumbers(numbers);
    return numbers;
}

// Keeps the VM records and the order of everything reported.
struct VMReporter : Reporter {
    void ReportVirtualMatrix(VirtualMatrixReport& r) override {
        vms.push_back(r);
        events.push_back("vm " + r.name);
    }
    void ReportVirtualChannel(VirtualChannelReport& r) override {
        events.push_back("channel " + r.nodeName);
    }
    void ReportLocalPreset(LocalPresetReport& r) override { events.push_back("preset " + r.name); }

    std::vector<VirtualMatrixReport> vms;
    std::vector<std::string> events;
};

}  // namespace qv::test::vm
