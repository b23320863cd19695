/*
 * Presents several virtual matrices as one: sources are answered by the master alone, destinations
 * by the constituents laid end to end. GetChannelCount sets the valid range, GetChannel relies on
 * it to map a meta number to a constituent's channel, and ApplyDefaultChannelNames numbers its
 * labels through the same mapping. The device operations hold no logic of their own; they pass
 * this object and their arguments to the shared device layer and return its answer.
 */
#include "model/Looping_VM.h"

#include <algorithm>

#include "foundation/TextHelpers.h"
#include "model/NodeDeviceOperations.h"
#include "model/Reporter.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"

namespace qv {
namespace {

constexpr const char* kComparePrefix = "APR VM Comparison: ";
constexpr int kInput = 0;
constexpr int kOutput = 1;

// Gives the channel the default name when its name still is a default.
void RenameDefault(VirtualChannel* channel, const char* defaultMark, const std::string& name) {
    // The mark is looked for anywhere in the name, and a name without it counts as custom and
    // stays. A null channel is skipped, so callers can pass a lookup result directly.
    if (channel != nullptr && channel->GetChannelName().find(defaultMark) != std::string::npos) {
        channel->SetChannelName(name);
    }
}

}  // namespace

Looping_VM::Looping_VM(std::uint16_t number, const std::string& name,
                       const std::string& abbreviation)
    : MetaVM(number, name, abbreviation) {}

// --- Channels --------------------------------------------------------------------

std::uint16_t Looping_VM::GetChannelCount(ChannelDirection direction) const {
    const ConstituentMap& constituents = GetConstituents();
    if (direction == ChannelDirection::Destination) {
        // Summed in 64 bits and narrowed at the end, so the total cannot wrap on the way.
        // Destinations need neither a master nor a second constituent, unlike the sources below.
        std::int64_t sum = 0;
        for (const auto& [key, vm] : constituents) sum += vm->GetDestinationChannelCount();
        return ClampedCount(sum);
    }
    if (GetConstituentCount() < 2 || GetMaster() == nullptr) return 0;
    // The map has at least two entries here, so the iterator is valid to dereference. A source is
    // usable just when each constituent has it: with 8, 16 and 16 sources the answer is 8.
    const auto smallest = std::min_element(
        constituents.begin(), constituents.end(), [](const auto& a, const auto& b) {
            return a.second->GetSourceChannelCount() < b.second->GetSourceChannelCount();
        });
    return smallest->second->GetSourceChannelCount();
}

VirtualChannel* Looping_VM::GetChannel(ChannelDirection direction, std::uint16_t number) const {
    // Numbers start at 1. This check also protects the next line: without a master the source
    // count is 0, so a source number never gets as far as GetMaster().
    if (number == 0 || number > GetChannelCount(direction)) return nullptr;
    if (direction == ChannelDirection::Source) return GetMaster()->GetSourceChannel(number);
    std::int32_t before = 0;
    for (const auto& [key, vm] : GetConstituents()) {
        const std::int32_t count = vm->GetDestinationChannelCount();
        // before is the number of destinations in the constituents already passed. With 16 and 16
        // destinations, number 16 is the first one's last channel, and number 20 fails 20 <= 16,
        // then passes 20 <= 32 and becomes channel 4 of the second. A constituent without
        // destinations is stepped over.
        if (number <= before + count) {
            return vm->GetDestinationChannel(static_cast<std::uint16_t>(number - before));
        }
        before += count;
    }
    return nullptr;
}

// --- Roles, validity, names ------------------------------------------------------

std::string Looping_VM::GetRole(const std::string& vmName) const {
    // The first constituent with this name decides; a name that none of them has is left to the
    // base class.
    for (const auto& [key, vm] : GetConstituents()) {
        if (vm->GetName() == vmName) return key == 0 ? "Support VM (master)" : "Support VM";
    }
    return MetaVM::GetRole(vmName);
}

bool Looping_VM::AssertValid() const {
    // Checked first because all_of is true for an empty map, so a router without constituents
    // would otherwise pass.
    if (GetConstituentCount() < 2 || GetMaster() == nullptr) return false;
    const ConstituentMap& constituents = GetConstituents();
    return std::all_of(constituents.begin(), constituents.end(),
                       [](const auto& entry) { return entry.second->AssertValid(); });
}

void Looping_VM::ApplyDefaultChannelNames(bool /*keepCustomNames*/) {
    const std::int32_t sources = GetSourceChannelCount();
    // The counter is wider than a channel number so that the loop ends even at 65535, where a
    // 16-bit counter would wrap to 0. The range is the meta source count: master sources beyond
    // the smallest constituent keep their names.
    for (std::int32_t n = 1; n <= sources; ++n) {
        RenameDefault(GetSourceChannel(static_cast<std::uint16_t>(n)), "I_Ch",
                      ChannelLabel(kInput, n));
    }
    for (VirtualMatrix* support : OtherConstituents()) {
        for (std::int32_t j = 1; j <= support->GetSourceChannelCount(); ++j) {
            if (VirtualChannel* channel =
                    support->GetSourceChannel(static_cast<std::uint16_t>(j))) {
                // Written without looking at the old name, so custom names on these sources are
                // lost. Numbering restarts at 1 for each support VM.
                channel->SetChannelName("(support " + DecimalString(j) + ")");
            }
        }
    }
    const std::int32_t destinations = GetDestinationChannelCount();
    for (std::int32_t n = 1; n <= destinations; ++n) {
        // The labels carry the mark that is searched for, so a later run recognises them and
        // renumbers them, for example after a constituent's destination count has changed.
        RenameDefault(GetDestinationChannel(static_cast<std::uint16_t>(n)), "O_Ch",
                      ChannelLabel(kOutput, n));
    }
}

// --- Report and comparison -------------------------------------------------------

void Looping_VM::Accept(Reporter& reporter) {
    LoopingVMReport report;
    FillReport(report);
    reporter.ReportLoopingVM(report);
}

int Looping_VM::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                        CompareFlags& flags) const {
    return CompareMetaVMs(other, errors, flags, kComparePrefix, ConfigNodeType_LoopingVM);
}

// --- Device operations -----------------------------------------------------------

bool Looping_VM::Configure(ExceptionAccumulator& errors, QvProgress& progress) {
    // The null enclosure stands for no restriction to a single one.
    return ConfigureVirtualMatrix(errors, progress, nullptr);
}

bool Looping_VM::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverAPR(*this, errors, progress);
}

bool Looping_VM::ConfigureVirtualMatrix(ExceptionAccumulator& errors, QvProgress& progress,
                                        Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureAPRVirtualMatrix(*this, errors, progress, enclosure);
}

bool Looping_VM::ConfigureNamespace(ExceptionAccumulator& errors, QvProgress& progress,
                                    Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureAPRNamespace(*this, errors, progress, enclosure);
}

// The key and the offset go on as given: this class neither checks that the constituent exists nor
// works out the offset, so the caller must supply both correctly.
bool Looping_VM::ConfigureCage(ExceptionAccumulator& errors, QvProgress& progress, std::int32_t key,
                               std::int32_t destinationOffset, Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureAPRCage(*this, errors, progress, key,
                                                      destinationOffset, enclosure);
}

bool Looping_VM::ConfigureSystemPartitions(ExceptionAccumulator& errors, QvProgress& progress,
                                           Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureAPRSystemPartitions(*this, errors, progress,
                                                                  enclosure);
}

bool Looping_VM::ConfigureConstituentDetails(ExceptionAccumulator& errors, QvProgress& progress,
                                             std::int32_t key, Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureAPRConstituentDetails(*this, errors, progress, key,
                                                                    enclosure);
}

}  // namespace qv
