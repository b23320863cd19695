#pragma once
// A fixture for the enclosure device operations against a scripted device:
// the shipped hardware database, the network node operations installed and
// a link that is up.

#include <memory>
#include <string>
#include <vector>

#include "DeviceLinkScript.h"
#include "devices/NetworkNodeOperations.h"
#include "foundation/ExceptionAccumulator.h"
#include "model/DeviceOperationsTestSupport.h"
#include "modelaccess/ShippedHardware.h"

namespace qv::test {

class EnclosureOperationsTest : public ShippedHardware, public ScriptedLinkTest {
protected:
    EnclosureOperationsTest() {
        UseSettings(UdpTo("10.0.0.2", 5000));
        link.script.log.clear();
        previous_ = InstallNetworkNodeOperations();
    }
    ~EnclosureOperationsTest() override { InstallNodeDeviceOperations(std::move(previous_)); }

    // The requests sent, without the time-out lines.
    std::vector<std::string> Log() const {
        std::vector<std::string> sent;
        for (const std::string& line : link.script.log) {
            if (line.rfind("timeout ", 0) != 0) sent.push_back(line);
        }
        return sent;
    }
    // The texts of the errors, in order, without their rating prefixes.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& e : errors.Errors()) texts.push_back(MessageOf(*e));
        return texts;
    }
    void Fail(StatusWord status) { link.script.statuses.push_back(status); }

    ExceptionAccumulator errors;
    device::RecordingProgress progress;

private:
    std::unique_ptr<NodeDeviceOperations> previous_;
};

}  // namespace qv::test
