#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/Enumerations.h"

namespace qv {

class ConfigNode;
class Enclosure;
class ExceptionAccumulator;
class ZoModel;

// The device questions the checks before a configuration ask. The program's
// form (QvNetDeviceProbe) goes through the query layer; tests script them.
class IDeviceProbe {
public:
    // Keeps the link open for a series of questions while it lives.
    class Scope {
    public:
        virtual ~Scope() = default;
    };

    virtual ~IDeviceProbe() = default;
    // Throws QvError when no link can be used.
    virtual std::unique_ptr<Scope> OpenScope() = 0;
    // A failed ping has added its own error.
    virtual bool Ping(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                      std::chrono::milliseconds timeout) = 0;
    // The IO board ids the device reports, as many as it says it has; a
    // failed request has added its error.
    virtual bool GetIOBoardTable(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                                 std::vector<std::uint16_t>& boardIds) = 0;
    virtual bool GetASPIConversionFactor(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                                         std::uint8_t& factor) = 0;
};

// IDeviceProbe over the query layer (QvNetQuery).
class QvNetDeviceProbe : public IDeviceProbe {
public:
    std::unique_ptr<Scope> OpenScope() override;
    bool Ping(ExceptionAccumulator& errors, std::uint32_t qvNetId,
              std::chrono::milliseconds timeout) override;
    bool GetIOBoardTable(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                         std::vector<std::uint16_t>& boardIds) override;
    bool GetASPIConversionFactor(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                                 std::uint8_t& factor) override;
};

// How long a device may take to answer the ping that shows it is there (a
// cancel of the checks ends the wait at once).
inline constexpr std::chrono::milliseconds kDevicePingTimeout{7000};
// The entries of the board table the MRSPI check reads.
inline constexpr std::size_t kMRSPIBoardTableSize = 33;
// Board ids of an empty slot in that table.
inline constexpr std::uint16_t kNoBoardId = 0;
inline constexpr std::uint16_t kNoBoardIdToo = 0xFFFE;
// ASPI conversion factors judged when the device gives none.
inline constexpr std::int32_t kAssumedQuilletASPI = 4;
inline constexpr std::int32_t kAssumedHalvexASPI = 5;

// The QvNet ID a node answers to: a bindable node's own, else a bind
// target's (an enclosure's), else 0.
std::uint32_t DeviceAddressOf(const ConfigNode& node);

// The checks of the live system before a configuration: every device
// answers, and the enclosures' hardware agrees with the model. Each failure
// leaves its error in the accumulator and answers false; the walks go on
// after a failure.
class DeviceChecks {
public:
    explicit DeviceChecks(IDeviceProbe& probe,
                          std::chrono::milliseconds pingTimeout = kDevicePingTimeout)
        : probe_(probe), pingTimeout_(pingTimeout) {}

    // Responding, then MRSPI, then ASPI; the first that fails ends it.
    bool CheckSystemDevices(ExceptionAccumulator& errors, ZoModel& model);
    // Enclosures, bindable devices and controllers, in that order.
    bool AreAllDevicesResponding(ExceptionAccumulator& errors, ZoModel& model);
    // A node without an address fails without a ping.
    bool CheckDeviceResponding(ExceptionAccumulator& errors, const ConfigNode& node);
    bool CheckAllMRSPI(ExceptionAccumulator& errors, ZoModel& model);
    // Only Saberin enclosures: the largest board capacity the device's board
    // table gives must equal the larger of the model's slot sizes.
    bool CheckMRSPI(ExceptionAccumulator& errors, ConfigNode& node);
    bool CheckAllASPI(ExceptionAccumulator& errors, ZoModel& model);
    // Quillet and Halvex enclosures: the model enclosure judges the factor
    // the device reports (or the assumed one); an accepted factor becomes
    // the model's.
    bool CheckASPI(ExceptionAccumulator& errors, ConfigNode& node);

    // Called before each device of the whole-model checks is asked, on
    // the checking thread: a progress step, where a cancel ends the checks
    // (by throwing). None: nothing.
    void SetStep(std::function<void()> step) { step_ = std::move(step); }
    // How many steps CheckSystemDevices takes when every check passes.
    static int CountSteps(ZoModel& model);

private:
    template <class Check>
    bool StepThroughEvery(ZoModel& model, ConfigNodeType type, Check check);

    IDeviceProbe& probe_;
    std::chrono::milliseconds pingTimeout_;
    std::function<void()> step_;
};

}  // namespace qv
