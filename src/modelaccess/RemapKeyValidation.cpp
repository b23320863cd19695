/*
 * Checks that the remapped keys of a pushbutton controller lead to VMs and channels that exist.
 * The VM reports only collect VM numbers and the largest channel counts, and each controller
 * report is judged against what was collected so far, so the VMs have to be visited before the
 * controllers. MapKeys sorts a controller's keys by class into three maps, and each map is then
 * compared with its own limit.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/RemapButton.h"
#include "model/ZoModelError.h"
#include "modelaccess/ValidationTests.h"

namespace qv {
namespace {

// The controller kinds whose keys are examined.
bool HasMappedKeys(ZoCoreRootNode kind) {
    switch (kind) {
        case ZoCoreRootNode_40Key_LM15Controller:
        case ZoCoreRootNode_32Key_LM15Controller:
        case ZoCoreRootNode_16Key_LM15Controller:
        case ZoCoreRootNode_LM32Controller:
        case ZoCoreRootNode_8x4JWController:
        case ZoCoreRootNode_8x8JWController:
        case ZoCoreRootNode_12x8JWController:
            return true;
        default:
            return false;
    }
}

// The detail of a key-mapping error: "K.V".
std::string KeyDetail(std::uint16_t key, std::uint32_t value) {
    // Key 12 mapped to channel 40 reads "12.40".
    return DecimalString(key) + "." + DecimalString(static_cast<std::int32_t>(value));
}

}  // namespace

RemapKeyValidation::KeyMaps RemapKeyValidation::MapKeys(const std::vector<RemapButton>& keys) {
    KeyMaps maps;
    for (const RemapButton& key : keys) {
        // Skipped before the channel is read, because the subtraction below relies on a valid key.
        if (!key.IsValid()) continue;
        const std::uint16_t number = key.GetKeyNumber();
        // Valid channel keys have a channel from 1, valid VM keys a VM.
        const auto index = static_cast<std::uint16_t>(key.GetChannel() - 1);
        // The index counts from zero, so channel 40 is stored as 39; VM keys store the VM's number
        // unchanged and ignore the index. Keys of a class not listed here enter no map and are
        // therefore not checked.
        switch (key.GetKeyClass()) {
            case ZoCoreKeyClass_VirtualMatrix:
                maps.vmKeys.emplace(number, static_cast<std::uint16_t>(key.GetVM()));
                break;
            case ZoCoreKeyClass_Source:
            case ZoCoreKeyClass_SourceIndex:
                maps.sourceKeys.emplace(number, index);
                break;
            case ZoCoreKeyClass_Destination:
            case ZoCoreKeyClass_DestinationIndex:
                maps.destinationKeys.emplace(number, index);
                break;
            default:
                break;
        }
    }
    return maps;
}

RemapKeyValidation::RemapKeyValidation(std::string name, NetworkValidator* validator,
                                       std::int32_t rating)
    : ValidationTest(std::move(name), validator, SourceFile::KeyMappingTest), rating_(rating) {
    RegisterFor(VisitKey::VirtualMatrix);
    RegisterFor(VisitKey::PushbuttonController);
}

void RemapKeyValidation::VisitVirtualMatrix(const VirtualMatrixReport& report) {
    vmNumbers_.insert(report.number);
    // The limits are maxima over the VMs visited: with VMs of 16 and 64 sources, a key for source
    // 40 passes, although the smaller VM has no such source.
    maxSources_ = std::max(maxSources_, report.sourceCount);
    maxDestinations_ = std::max(maxDestinations_, report.destinationCount);
}

void RemapKeyValidation::VisitPushbuttonController(const PushbuttonReport& report) {
    // Without a collected VM there is nothing to compare with, and every VM key would be reported.
    if (!HasMappedKeys(report.kind) || vmNumbers_.empty()) return;
    const KeyMaps maps = MapKeys(report.keys);
    for (const auto& [key, vm] : maps.vmKeys) {
        if (vmNumbers_.count(vm) != 0) continue;
        // The VM's own number: the message names the VM the key is mapped to.
        ReportModelError(ZoModelError::ErrorType_InvalidVMKeyMapping, KeyDetail(key, vm), rating_,
                         __LINE__);
    }
    for (const auto& [key, index] : maps.sourceKeys) {
        // Undoes the subtraction of MapKeys: index 39 is channel 40 again, which passes at a
        // maximum of 40 and is reported at 39.
        const std::uint32_t channel = index + 1u;
        if (channel <= maxSources_) continue;
        ReportModelError(ZoModelError::ErrorType_InvalidSourceKeyMapping, KeyDetail(key, channel),
                         rating_, __LINE__);
    }
    for (const auto& [key, index] : maps.destinationKeys) {
        const std::uint32_t channel = index + 1u;
        if (channel <= maxDestinations_) continue;
        ReportModelError(ZoModelError::ErrorType_InvalidDestKeyMapping, KeyDetail(key, channel),
                         rating_, __LINE__);
    }
}

}  // namespace qv
