// What the program configures, it reads back: seeded random designs (frames
// of every kind the hardware database and the simulator both serve, their
// slots filled at random with empty slots in every place, VMs over one or
// two frames with random channels and edge numbers, local presets, DSRs,
// names of every letter width) are validated, configured into a simulated
// network of their frames as the configure run does (full, then
// communication), discovered back and compared field by field: what the
// devices do not hold is set aside by name (kSetAside, the verification's
// own list), nothing else may differ. A second configure changes nothing the
// devices hold. A design the validation refuses must be refused for a limit
// of the devices that the generator explores on purpose (kDeviceLimits), and
// nothing is sent for it.
//
// A few seeds run here in process. A long run:
//
//   QV_ROUNDTRIP_SEEDS=1-500 QV_ROUNDTRIP_LINK=udp QV_ROUNDTRIP_KEEP_GOING=1
//   build/asan/tests/test_app --gtest_filter='RandomDesignRoundTrip.*'
//
// (the variables in the environment of the second line).
//
// QV_ROUNDTRIP_LINK: inprocess (the default), udp, tcp, serial;
// QV_ROUNDTRIP_LABELS: the byte lengths of labels, "1-63" (what the devices
// keep) unless set; "1-126" asks for every length up to the field's limit,
// the longer ones refused by the validation;
// QV_ROUNDTRIP_MINUTES: a bound on the run's time (0: none);
// QV_ROUNDTRIP_KEEP_GOING: each failed seed is told and the run goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/CompareCommands.h"
#include "app/CompareTexts.h"
#include "configfile/ModelFile.h"
#include "configfile/ModelSave.h"
#include "devices/DeviceModelOperations.h"
#include "devices/NetworkNodeOperations.h"
#include "devices/configure/ZoModelConfigDecorator.h"
#include "devices/discovery/DiscoveryTexts.h"
#include "devices/discovery/DiscoveryTiming.h"
#include "devices/requests/DeviceNamespace.h"
#include "model/CompareFlags.h"
#include "model/Connector.h"
#include "model/VirtualChannel.h"
#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/AbstractController.h"
#include "model/MSR_VM.h"
#include "model/PushbuttonController.h"
#include "model/ReportRecords.h"
#include "model/Matrix.h"
#include "model/Slot.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuildDecoratorTestSupport.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "modelaccess/ValidationSuite.h"
#include "net/sim/SimScenario.h"
#include "sim/SimStack.h"
#include "test_support/EnvSeeds.h"
#include "test_support/TempDir.h"

namespace qv::test {
namespace {

constexpr DiscoveryTiming kRoundTripPauses{std::chrono::milliseconds(2),
                                           std::chrono::milliseconds(1)};

// What the devices do not hold, which the verification takes over from the
// model before it compares (TakeOverWhatTheDevicesDoNotKeep): nothing else
// may differ.
const std::vector<std::string> kSetAside = {"VM flags", "signal matrix flags",
                                            "controller serial numbers", "panel passwords"};

// The one word of a discovery over a Neuron-based Halvex.
const std::string kNoVMsOfNeuronFrames =
    std::string("warning: ") + DiscoveryTexts::kNeuronHalvexWithoutVMs;

// The limits of the devices the generator crosses on purpose now and then:
// the validation refuses such a design before anything is sent, with one of
// these texts.
const std::vector<std::string> kDeviceLimits = {" destination channels, the final stage ",
                                                " tie lines of its prestages",
                                                " direct sources no place",
                                                " its device can list",
                                                " bytes that the devices keep"};

// --- Names --------------------------------------------------------------------------------

// Letters of each width: ASCII, two-, three- and four-byte UTF-8.
const std::vector<std::vector<std::string>> kLetters = {
    {"A", "b", "Z", "q", "7", "K"},
    {"\xC3\xA9", "\xC3\x9F", "\xD0\x96", "\xCE\xA9"},
    {"\xE2\x82\xAC", "\xE4\xB8\xAD", "\xE3\x81\x82"},
    {"\xF0\x9D\x84\x9E", "\xF0\x9F\x98\x80"},
};

class Names {
public:
    // The signals' names are taken already: a node may not bear one.
    explicit Names(std::mt19937& random) : random_(random) {
        for (const auto& signal : SignalCatalogue::Instance().StandardSignals()) {
            used_.insert(signal->GetName());
        }
    }

    // A text of a byte length drawn from [least, most], of letters of one
    // width or mixed, never one the design holds already (among names).
    std::string Text(int least, int most) {
        for (;;) {
            const int length = Draw(least, most);
            const int width = Draw(0, 4);  // 4: mixed
            std::string text;
            while (true) {
                const auto& letters = kLetters[static_cast<std::size_t>(width == 4 ? Draw(0, 3) : width)];
                const std::string& letter = letters[static_cast<std::size_t>(
                    Draw(0, static_cast<int>(letters.size()) - 1))];
                if (static_cast<int>(text.size() + letter.size()) > length) break;
                text += letter;
            }
            // A length a wide letter cannot fill ends in ASCII letters.
            while (static_cast<int>(text.size()) < length) text += "x";
            if (used_.insert(text).second) return text;
        }
    }
    int Draw(int least, int most) {
        return std::uniform_int_distribution<int>(least, most)(random_);
    }

private:
    std::mt19937& random_;
    std::set<std::string> used_;
};

// --- Frames -------------------------------------------------------------------------------

// The boards of every Halvex type: RGB, HV, stereo audio, video.
const std::vector<std::uint16_t> kHalvexBoards = {0x0901, 0x0902, 0x0903, 0x0904};

struct FrameKind {
    const char* profile;  // the simulator's
    ZoCoreRootNode kind;
    std::int32_t slots;
    std::int32_t productType;
    std::vector<std::uint16_t> inputs;
    std::vector<std::uint16_t> outputs;
};

const std::vector<FrameKind> kFrameKinds = {
    {"torvane-256", ZoCoreRootNode_Torvane, 32, 0, {0x0101, 0x0103, 0x0109}, {0x0102, 0x0104, 0x010a}},
    {"torvane-128", ZoCoreRootNode_Torvane128, 16, 0, {0x0101, 0x0105, 0x0109}, {0x0102, 0x0106, 0x010a}},
    {"brevant-rtv-8", ZoCoreRootNode_TorvaneRTV, 8, 2, {0x0d01, 0x0d05, 0x0d07}, {0x0d02, 0x0d06, 0x0d08}},
    {"torvane-rtv-16", ZoCoreRootNode_TorvaneRTV, 16, 1, {0x0d03, 0x0d01, 0x0d09}, {0x0d04, 0x0d02, 0x0d0a}},
    {"torvane-rtv-32", ZoCoreRootNode_TorvaneRTV, 32, 5, {0x0d01, 0x0d05}, {0x0d02, 0x0d06}},
    {"sixteenw", ZoCoreRootNode_16W, 18, 0, {0x0b01, 0x0b03, 0x0b07, 0x0b09, 0x0b0b},
     {0x0b02, 0x0b04, 0x0b08, 0x0b0a, 0x0b0c}},
    // The Halvex frames: each board carries inputs and outputs.
    {"halvex-neuron-8x4", ZoCoreRootNode_Halvex8x4, 5, 0, kHalvexBoards, {}},
    {"halvex-neuron-8x8", ZoCoreRootNode_Halvex8x8, 5, 0, kHalvexBoards, {}},
    {"halvex-neuron-12x8", ZoCoreRootNode_Halvex12x8, 5, 0, kHalvexBoards, {}},
    {"halvex-sd-8x4", ZoCoreRootNode_Halvex8x4CPU32, 5, 0, kHalvexBoards, {}},
    {"halvex-sd-8x8", ZoCoreRootNode_Halvex8x8CPU32, 5, 0, kHalvexBoards, {}},
    {"halvex-sd-12x8", ZoCoreRootNode_Halvex12x8CPU32, 5, 0, kHalvexBoards, {}},
    {"halvex-sd-12x4", ZoCoreRootNode_Halvex12x4CPU32, 5, 0, kHalvexBoards, {}},
};

bool IsHalvex(ZoCoreRootNode kind) {
    return kind >= ZoCoreRootNode_Halvex && kind <= ZoCoreRootNode_Halvex12x4CPU32;
}
// A frame whose device reports no boards, serial ports, bound devices or VMs.
bool IsNeuronBased(const Enclosure& frame) {
    const ZoCoreRootNode kind = frame.GetRootNodeType();
    return kind >= ZoCoreRootNode_Halvex && kind <= ZoCoreRootNode_Halvex8x4;
}

// The unused connectors of one matrix of a frame for one signal type.
struct Pool {
    Enclosure* frame = nullptr;
    int path = 0;
    ConnectorSignalType type{};
    std::vector<std::int32_t> inputs;   // normalized numbers
    std::vector<std::int32_t> outputs;
};

// --- The design ---------------------------------------------------------------------------

// A DSR's stage: its tie lines (a final stage's first sources, a prestage's
// destinations) keep the default names, which are all the devices give them
// back, and it has no local presets (the devices hold a meta VM's, not its
// stages').
struct Stage {
    bool constituent;
    int unnamedSources;
    bool unnamedDestinations;
};
constexpr Stage kNoStage{false, 0, false};

struct Settings {
    std::pair<int, int> names{1, 23};
    std::pair<int, int> labels{1, 63};
    // A channel's or preset's name is "None" one time in this many while its
    // scope (a VM's channels of one direction, its presets) holds none; 0:
    // never.
    int noneOneIn = 0;
};

class Design {
public:
    Design(std::uint32_t seed, BuildDecorator& build, ZoModel& model, const Settings& settings)
        : random_(seed), names_(random_), build_(build), model_(model), settings_(settings) {}

    // The frames and their scenario text.
    std::string Frames() {
        std::string scenario = "reboot-silence 0\nudp 0\ntcp 0\nserial new\n";
        const int frames = names_.Draw(1, 3);
        for (int f = 0; f < frames; ++f) {
            const FrameKind& kind =
                kFrameKinds[static_cast<std::size_t>(names_.Draw(0, static_cast<int>(kFrameKinds.size()) - 1))];
            const std::uint32_t address = 0x1001u + static_cast<std::uint32_t>(f);
            EnclosureDefinition d{names_.Text(settings_.names.first, settings_.names.second),
                                  names_.Text(1, 23), kind.slots, kind.kind, {},
                                  address, kind.productType};
            d.boardIds.assign(static_cast<std::size_t>(kind.slots), 0);
            if (IsHalvex(kind.kind)) {
                // Boards from slot 1 on without a gap: a Halvex numbers the
                // matrices of its populated slots one after the other, which
                // places the connectors of a slot after an empty one in no
                // matrix.
                const int boards = names_.Draw(1, kind.slots);
                for (int slot = 0; slot < boards; ++slot) {
                    d.boardIds[static_cast<std::size_t>(slot)] = kind.inputs[static_cast<std::size_t>(
                        names_.Draw(0, static_cast<int>(kind.inputs.size()) - 1))];
                }
            } else {
                // The input half as the model counts it: half the slots, 9 of
                // the Torvane QJ's 18.
                const std::int32_t inputSlots = kind.kind == ZoCoreRootNode_16W ? 9 : kind.slots / 2;
                Fill(d.boardIds, 0, inputSlots, kind.inputs);
                Fill(d.boardIds, inputSlots, kind.slots, kind.outputs);
            }
            Enclosure* frame = build_.CreateEnclosureNode(d);
            if (frame == nullptr) {
                ADD_FAILURE() << "frame " << kind.profile << " not made";
                continue;
            }
            frames_.push_back(frame);
            scenario += "device " + std::string(kind.profile) + " " + std::to_string(address) +
                        " name \"FACTORY\"";
            // An RTV reports its product type and its IO slot count (the
            // variant), as the frame of the design has them.
            if (kind.kind == ZoCoreRootNode_TorvaneRTV) {
                scenario += " product " + std::to_string(kind.productType) + " variant " +
                            std::to_string(kind.slots);
            }
            scenario += "\n";
            AddPools(*frame);
        }
        return scenario;
    }

    // VMs, presets and now and then a DSR; numbers at the edges of their range.
    void Matrices() {
        std::vector<std::uint16_t> numbers = {1, 0xFFFD};
        const int vms = names_.Draw(1, 5);
        for (int v = 0; v < vms; ++v) {
            const std::uint16_t number = v < 2 && names_.Draw(0, 1) == 0
                                             ? numbers[static_cast<std::size_t>(v)]
                                             : static_cast<std::uint16_t>(names_.Draw(2, 0xFFFC));
            if (!numbers_.insert(number).second) continue;
            MakeVM(number, names_.Draw(1, 6), {});
        }
        // The stages of a DSR are found through their frames: none on a
        // frame that lists no VMs.
        if (frames_.size() >= 2 && names_.Draw(0, 2) == 0 &&
            std::ranges::none_of(frames_, [](const Enclosure* f) { return IsNeuronBased(*f); })) {
            MakeDSR();
        }
        // Now and then one frame in more VMs than its device lists.
        if (names_.Draw(0, 9) == 0) {
            for (int v = 0; v < 18; ++v) {
                const auto number = static_cast<std::uint16_t>(names_.Draw(2, 0xFFFC));
                if (numbers_.insert(number).second) MakeVM(number, 1, frames_.front());
            }
        }
    }

    // Key panels bound to frames or to none, with passwords, serial numbers
    // and keys mapped to the VMs' channels, the VMs themselves and nothing;
    // the scenario lines of their devices.
    std::string Controllers() {
        std::string scenario;
        NodeList vms;
        model_.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
        const int panels = names_.Draw(0, 2);
        for (int p = 0; p < panels; ++p) {
            const std::uint32_t address = 0x2001u + static_cast<std::uint32_t>(p);
            BindableDefinition d;
            d.kind = ZoCoreRootNode_LM32Controller;
            d.qvNetId = address;
            d.name = names_.Text(settings_.names.first, settings_.names.second);
            d.label = names_.Text(settings_.names.first, settings_.names.second);
            if (names_.Draw(0, 2) != 0) {
                d.bindTarget = frames_[static_cast<std::size_t>(
                    names_.Draw(0, static_cast<int>(frames_.size()) - 1))];
            }
            AbstractController* controller = build_.CreateController(d);
            if (controller == nullptr) {
                ADD_FAILURE() << "panel not made";
                continue;
            }
            controller->SetSerialNumber(names_.Text(1, 16));
            std::array<std::int32_t, AbstractController::kPasswordLength> digits{};
            for (std::int32_t& digit : digits) digit = names_.Draw(0, 9);
            if (controller->HasPassword()) (void)controller->SetPassword(digits);
            if (auto* panel = dynamic_cast<PushbuttonController*>(controller); panel && !vms.empty()) {
                int leastSources = 0xFFFF;
                int leastDestinations = 0xFFFF;
                for (const ConfigNode* node : vms) {
                    const auto* each = dynamic_cast<const VirtualMatrix*>(node);
                    leastSources = std::min<int>(leastSources, each->GetSourceChannelCount());
                    leastDestinations = std::min<int>(leastDestinations, each->GetDestinationChannelCount());
                }
                // Every key: one the VMs hold, or none.
                for (int index = 0; index < panel->GetButtonCount(); ++index) {
                    const auto* vm = dynamic_cast<const VirtualMatrix*>(
                        vms[static_cast<std::size_t>(names_.Draw(0, static_cast<int>(vms.size()) - 1))]);
                    // A channel's index, from 0, that every VM has (the
                    // validation sets a key against the VMs it met before
                    // the panel), or the VM's number.
                    const int kind = names_.Draw(0, 3);
                    bool set = false;
                    if (kind == 0 && leastSources > 0) {
                        set = panel->SetButton(index, ZoCoreKeyClass_Source,
                                               names_.Draw(0, leastSources - 1), vm->GetNumber());
                    } else if (kind == 1 && leastDestinations > 0) {
                        set = panel->SetButton(index, ZoCoreKeyClass_Destination,
                                               names_.Draw(0, leastDestinations - 1), vm->GetNumber());
                    } else if (kind == 2) {
                        set = panel->SetButton(index, ZoCoreKeyClass_VirtualMatrix, vm->GetNumber(), 0);
                    } else {
                        set = panel->SetButton(index, ZoCoreKeyClass_Noop, 0, 0);
                    }
                    // A key that takes only some classes: the first it takes.
                    if (!set && leastSources > 0) {
                        set = panel->SetButton(index, ZoCoreKeyClass_Source,
                                               names_.Draw(0, leastSources - 1), vm->GetNumber());
                    }
                    if (!set && leastDestinations > 0) {
                        set = panel->SetButton(index, ZoCoreKeyClass_Destination,
                                               names_.Draw(0, leastDestinations - 1), vm->GetNumber());
                    }
                    if (!set) set = panel->SetButton(index, ZoCoreKeyClass_VirtualMatrix, vm->GetNumber(), 0);
                    if (!set) ++unsetKeys_;
                }
            }
            panels_.push_back(address);
            scenario += "device lm-32 " + std::to_string(address) + " name \"FACTORY\"\n";
        }
        return scenario;
    }

    const std::vector<Enclosure*>& GetFrames() const { return frames_; }
    // The addresses of every device: frames, then panels.
    std::vector<std::uint32_t> Devices() const {
        std::vector<std::uint32_t> devices;
        for (const Enclosure* frame : frames_) devices.push_back(frame->GetQvNetID());
        for (const std::uint32_t panel : panels_) devices.push_back(panel);
        return devices;
    }
    // Each frame: its kind, slots and boards ("." an empty slot).
    std::string Describe() const {
        std::string text;
        for (const Enclosure* frame : frames_) {
            std::vector<std::uint16_t> ids;
            frame->GetBoardIDs(ids);
            char head[64];
            std::snprintf(head, sizeof head, "  frame 0x%06x kind %d:", frame->GetQvNetID(),
                          static_cast<int>(frame->GetRootNodeType()));
            text += head;
            for (const std::uint16_t id : ids) {
                char board[8];
                std::snprintf(board, sizeof board, " %04x", id);
                text += id == 0 ? std::string(" .") : std::string(board);
            }
            text += "\n";
        }
        return text;
    }

private:
    // Boards into slots first..last - 1, each slot empty now and then; at
    // least one board.
    void Fill(std::vector<std::uint16_t>& boards, std::int32_t first, std::int32_t last,
              const std::vector<std::uint16_t>& choice) {
        const int emptyOdds = names_.Draw(1, 4);  // in 5
        bool any = false;
        for (std::int32_t s = first; s < last; ++s) {
            if (names_.Draw(0, 4) < emptyOdds) continue;
            boards[static_cast<std::size_t>(s)] =
                choice[static_cast<std::size_t>(names_.Draw(0, static_cast<int>(choice.size()) - 1))];
            any = true;
        }
        if (!any) boards[static_cast<std::size_t>(names_.Draw(first, last - 1))] = choice.front();
    }

    void AddPools(Enclosure& frame) {
        std::set<int> paths;
        frame.GetSignalPaths(paths);
        // A Halvex has one matrix per slot, and a VM's signal keeps to one
        // matrix: its pools are the slots'.
        const bool bySlot = IsHalvex(frame.GetRootNodeType());
        std::map<std::tuple<int, ConnectorSignalType, std::int32_t>, Pool> pools;
        for (const int path : paths) {
            for (const ConnectorDirection direction :
                 {ConnectorDirection_Input, ConnectorDirection_Output}) {
                const std::int32_t length = frame.GetConnectorListLength(direction, path);
                for (std::int32_t n = 1; n < length; ++n) {
                    const Connector* c = direction == ConnectorDirection_Input
                                             ? frame.GetInputConnector(n, path)
                                             : frame.GetOutputConnector(n, path);
                    if (c == nullptr || SignalOf(c->GetSignalType()) == nullptr) continue;
                    Pool& pool = pools[{path, c->GetSignalType(), bySlot ? c->GetSlotNumber() : 0}];
                    pool.frame = &frame;
                    pool.path = path;
                    pool.type = c->GetSignalType();
                    (direction == ConnectorDirection_Input ? pool.inputs : pool.outputs).push_back(n);
                }
            }
        }
        for (auto& [key, pool] : pools) {
            if (!pool.inputs.empty() && !pool.outputs.empty()) pools_.push_back(std::move(pool));
        }
    }

    static ZoSignal* SignalOf(ConnectorSignalType type) {
        for (const auto& signal : SignalCatalogue::Instance().StandardSignals()) {
            if (signal->GetSignalType() == type) return signal.get();
        }
        return nullptr;
    }

    // A VM of up to channels channel pairs over one or two frames (only the
    // frame given, when one is); null when no pool has room.
    VirtualMatrix* MakeVM(std::uint16_t number, int channels, Enclosure* only,
                          int destinations = 0, Stage stage = kNoStage) {
        std::vector<Pool*> chosen;
        std::set<Enclosure*> frames;
        const int wanted = only != nullptr ? 1 : names_.Draw(1, 2);
        std::vector<Pool*> candidates;
        for (Pool& pool : pools_) {
            if ((only == nullptr || pool.frame == only) && !pool.inputs.empty() &&
                !pool.outputs.empty()) {
                candidates.push_back(&pool);
            }
        }
        std::shuffle(candidates.begin(), candidates.end(), random_);
        std::set<ConnectorSignalType> types;
        for (Pool* pool : candidates) {
            if (static_cast<int>(chosen.size()) == wanted) break;
            if (frames.count(pool->frame) != 0 || types.count(pool->type) != 0) continue;
            // A VM is read back from its frames: one over a frame that lists
            // no VMs stays on such frames, which the verification names.
            if (!chosen.empty() && IsNeuronBased(*pool->frame) != IsNeuronBased(*chosen[0]->frame)) {
                continue;
            }
            chosen.push_back(pool);
            frames.insert(pool->frame);
            types.insert(pool->type);
        }
        if (chosen.empty()) return nullptr;
        std::size_t room = 1000;
        for (const Pool* pool : chosen) room = std::min({room, pool->inputs.size(), pool->outputs.size()});
        const int sources = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(channels), room));
        const int outputs = destinations > 0
                                ? static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(destinations), room))
                                : sources;
        std::vector<ZoSignal*> signals;
        for (const Pool* pool : chosen) signals.push_back(SignalOf(pool->type));
        const std::string name = names_.Text(settings_.names.first, settings_.names.second);
        // The VM's label (a DSR stage's is the constituent's label the
        // devices keep) of every length of the label range.
        if (!build_.CreateVirtualMatrix(number, name,
                                        names_.Text(settings_.labels.first, settings_.labels.second),
                                        signals, false)) {
            ADD_FAILURE() << "VM " << number << " not made";
            return nullptr;
        }
        auto* vm = dynamic_cast<VirtualMatrix*>(build_.FindNodeByName(name, ConfigNodeType_VirtualMatrix));
        if (vm == nullptr) return nullptr;
        for (const ChannelDirection direction :
             {ChannelDirection::Source, ChannelDirection::Destination}) {
            bool none = false;
            const int count = direction == ChannelDirection::Source ? sources : outputs;
            for (int n = 1; n <= count; ++n) {
                const auto channel = static_cast<std::uint16_t>(n);
                (void)vm->AddChannel(direction, channel);
                for (std::size_t k = 0; k < chosen.size(); ++k) {
                    auto& free = direction == ChannelDirection::Source ? chosen[k]->inputs
                                                                       : chosen[k]->outputs;
                    const auto at = free.begin() + names_.Draw(0, static_cast<int>(free.size()) - 1);
                    const std::int32_t connector = *at;
                    free.erase(at);
                    vm->AssignConnector(direction, channel, chosen[k]->frame, signals[k], connector,
                                        chosen[k]->path);
                }
                const bool unnamed = direction == ChannelDirection::Source
                                         ? n <= stage.unnamedSources
                                         : stage.unnamedDestinations;
                if (!unnamed) {
                    vm->SetChannelName(direction, channel, ScopedName(none));
                }
                vm->SetChannelLabel(direction, channel,
                                    names_.Text(settings_.labels.first, settings_.labels.second));
            }
        }
        const int presets = stage.constituent ? 0 : names_.Draw(0, 2);
        bool nonePreset = false;
        for (int p = 1; p <= presets; ++p) {
            if (!vm->AddLocalPreset(p, ScopedName(nonePreset),
                                    names_.Text(settings_.labels.first, settings_.labels.second))) {
                continue;
            }
            LocalPreset* preset = vm->GetLocalPreset(p);
            const int switches = names_.Draw(1, 3);
            for (int s = 0; s < switches; ++s) {
                (void)preset->AddSwitch(static_cast<std::uint16_t>(names_.Draw(1, outputs)),
                                        static_cast<std::uint16_t>(names_.Draw(1, sources)));
            }
        }
        return vm;
    }

    // A final stage on the first frame and one or two prestages on others;
    // now and then a prestage of another destination count, or a final stage
    // short of its tie lines.
    void MakeDSR() {
        const int d = names_.Draw(1, 3);
        const int prestages = std::min<int>(names_.Draw(1, 2), static_cast<int>(frames_.size()) - 1);
        const bool otherCount = names_.Draw(0, 4) == 0;
        const bool shortOfTies = names_.Draw(0, 6) == 0;
        ConstituentMap constituents;
        const int tieLines = prestages * d;
        auto* final = MakeVM(Fresh(), shortOfTies ? tieLines - 1 + (tieLines == 1 ? 1 : 0)
                                                  : tieLines + names_.Draw(0, 2),
                             frames_[0], d, Stage{true, tieLines, false});
        if (final == nullptr) return;
        constituents[0] = final;
        for (int k = 1; k <= prestages; ++k) {
            const int own = otherCount && k == prestages ? d + 1 : d;
            auto* stage = MakeVM(Fresh(), names_.Draw(1, 3), frames_[static_cast<std::size_t>(k)], own,
                                 Stage{true, 0, true});
            if (stage == nullptr) return;
            constituents[k] = stage;
        }
        MetaVMDefinition definition;
        definition.number = Fresh();
        definition.name = names_.Text(settings_.names.first, settings_.names.second);
        definition.label = names_.Text(settings_.names.first, settings_.names.second);
        definition.constituents = constituents;
        if (build_.CreateMSRVM(definition) == 0) ADD_FAILURE() << "DSR not made";
    }

    std::uint16_t Fresh() {
        for (;;) {
            const auto number = static_cast<std::uint16_t>(names_.Draw(2, 0xFFFC));
            if (numbers_.insert(number).second) return number;
        }
    }

    // A name of the settings' range, or "None" (Settings::noneOneIn) while
    // the scope has none (taken).
    std::string ScopedName(bool& taken) {
        if (settings_.noneOneIn > 0 && !taken && names_.Draw(1, settings_.noneOneIn) == 1) {
            taken = true;
            return "None";
        }
        return names_.Text(settings_.names.first, settings_.names.second);
    }

    std::mt19937 random_;
    Names names_;
    BuildDecorator& build_;
    ZoModel& model_;
    Settings settings_;
    std::vector<Enclosure*> frames_;
    std::vector<std::uint32_t> panels_;
    std::vector<Pool> pools_;

public:
    // Keys a panel refused to take.
    int unsetKeys_ = 0;

private:
    std::set<std::uint16_t> numbers_;
};

// --- The run ------------------------------------------------------------------------------

Transport LinkOfTheRun() {
    const char* text = std::getenv("QV_ROUNDTRIP_LINK");
    const std::string link = text != nullptr ? text : "";
    if (link == "udp") return Transport::Udp;
    if (link == "tcp") return Transport::TcpNoLogin;
    if (link == "serial") return Transport::SerialNew;
    return Transport::InProcess;
}

const char* LinkName(Transport link) {
    switch (link) {
        case Transport::Udp: return "UDP";
        case Transport::TcpNoLogin: return "TCP";
        case Transport::SerialNew: return "serial line (pty)";
        default: return "in process";
    }
}

std::string AllTexts(const ExceptionAccumulator& errors) {
    std::string all;
    for (const auto& e : errors.Errors()) all += std::string(e->GetText()) + "\n";
    return all;
}

// What the devices hold for the program, leaving out the configuration
// stamp (its time changes with every configure).
using HeldTables = std::tuple<std::map<std::uint16_t, sim::Bytes>,
                              std::map<std::tuple<std::uint8_t, std::uint16_t, std::uint16_t>, sim::Values>,
                              std::map<sim::Pair, std::vector<sim::Pair>>,
                              std::map<std::tuple<std::uint8_t, std::uint16_t, std::uint16_t>, std::string>,
                              std::map<std::uint8_t, sim::Bytes>, std::map<std::uint8_t, std::uint32_t>,
                              std::map<std::uint8_t, sim::Values>, std::string,
                              std::map<std::pair<std::uint8_t, std::uint16_t>, std::uint16_t>,
                              std::map<std::tuple<std::uint16_t, std::uint16_t, std::uint8_t>, sim::Bytes>,
                              std::map<std::tuple<std::uint8_t, std::uint16_t, std::uint8_t>, sim::Bytes>>;

std::vector<HeldTables> Held(const sim::SimNetwork& network, const std::vector<std::uint32_t>& devices) {
    std::vector<HeldTables> held;
    for (const std::uint32_t device : devices) {
        const sim::SimNode node = network.Node(device);
        auto names = node.store.names;
        std::erase_if(names, [](const auto& entry) {
            return std::get<0>(entry.first) == DeviceNamespaceTable_ApplicationDetails;
        });
        held.emplace_back(node.store.vmAttributes, node.store.channels, node.store.presets, names,
                          node.store.serialPorts, node.store.matrixFlags, node.store.linkTables,
                          node.setName, node.store.keyMappings, node.store.elementBindings,
                          node.store.dataBlocks);
    }
    return held;
}

// The channels of each VM of the design that differ from the discovered
// VM of its number: name and connector places, both sides.
std::string ChannelsThatDiffer(const ZoModel& design, const ZoModel& found) {
    const auto describe = [](const ZoModel& owner, const VirtualMatrix& vm,
                             ChannelDirection direction, std::uint16_t n) {
        std::string text = "'" + vm.GetChannelName(direction, n) + "'";
        const VirtualChannel* channel = vm.GetChannel(direction, n);
        if (channel == nullptr) return text + " none";
        std::vector<ConnectorRef*> connectors;
        NodeList frames;
        owner.GetNodesByType(ConfigNodeType_Enclosure, frames);
        for (ConfigNode* frame : frames) {
            if (const auto* e = dynamic_cast<const Enclosure*>(frame)) {
                channel->GetConnectorsOfEnclosure(e, connectors);
            }
        }
        for (const ConnectorRef* ref : connectors) {
            const auto* c = dynamic_cast<const Connector*>(ref);
            if (c == nullptr) continue;
            text += " " + std::to_string(c->GetSlotNumber()) + "/" +
                    std::to_string(c->GetIndexOnBoard() + 1) + "/" +
                    std::to_string(c->GetSignalPath());
        }
        return text;
    };
    std::string out;
    NodeList mine;
    design.GetNodesByType(ConfigNodeType_VirtualMatrix, mine);
    NodeList theirs;
    found.GetNodesByType(ConfigNodeType_VirtualMatrix, theirs);
    for (ConfigNode* node : mine) {
        const auto* vm = dynamic_cast<const VirtualMatrix*>(node);
        if (vm == nullptr) continue;
        const VirtualMatrix* back = nullptr;
        for (ConfigNode* other : theirs) {
            const auto* candidate = dynamic_cast<const VirtualMatrix*>(other);
            if (candidate != nullptr && candidate->GetNumber() == vm->GetNumber()) back = candidate;
        }
        if (back == nullptr) {
            out += "  VM " + std::to_string(vm->GetNumber()) + " not found\n";
            continue;
        }
        for (const ChannelDirection direction :
             {ChannelDirection::Source, ChannelDirection::Destination}) {
            const std::uint16_t count = std::max(vm->NextFreeChannelNumber(direction),
                                                 back->NextFreeChannelNumber(direction));
            for (std::uint16_t n = 1; n < count; ++n) {
                const std::string a = describe(design, *vm, direction, n);
                const std::string b = describe(found, *back, direction, n);
                if (a != b) {
                    out += "  VM " + std::to_string(vm->GetNumber()) +
                           (direction == ChannelDirection::Source ? " source " : " destination ") +
                           std::to_string(n) + ": " + a + " / " + b + "\n";
                }
            }
        }
        if (vm->GetLocalPresetCount() != back->GetLocalPresetCount()) {
            out += "  VM " + std::to_string(vm->GetNumber()) + " presets " +
                   std::to_string(vm->GetLocalPresetCount()) + " / " +
                   std::to_string(back->GetLocalPresetCount()) + "\n";
        }
    }
    return out;
}

class RandomDesignRoundTrip : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        previousNodes_ = InstallNetworkNodeOperations();
        previousModel_ =
            InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kRoundTripPauses));
    }
    void TearDown() override {
        model.Clear();
        InstallModelDeviceOperations(std::move(previousModel_));
        InstallNodeDeviceOperations(std::move(previousNodes_));
        // The discoveries' signals join the signal catalogue: a fresh one.
        SignalCatalogue::DestroyInstance();
        ExceptionAccumulator loading;
        SignalCatalogue::Instance().LoadFromHardwareDatabase(loading, kShippedDatabase);
        BuildFixture::TearDown();
    }

    static void Configure(ZoModel& design, ExceptionAccumulator& errors) {
        ZoModelConfigDecorator decorator(
            design, ConfigurationStamp{"QvTessaly v2.12.3", "db", "Undefined", "random.zcf"});
        QvProgress progress;
        decorator.Configure(errors, progress, ConfigKinds::kFull);
        decorator.Configure(errors, progress, ConfigKinds::kCommunication);
    }

    // One seed: the faults found, each a line; empty when the round trip is
    // whole. rounds counts the configures that ran.
    std::string RoundTrip(std::uint32_t seed, const Settings& settings, Transport link, int& rounds) {
        model.Clear();
        Design design(seed, build, model, settings);
        const std::string scenarioText = design.Frames();
        design.Matrices();
        const std::string panels = design.Controllers();
        SimStack stack(sim::ParseScenario(scenarioText + panels));
        for (const Enclosure* frame : design.GetFrames()) LoadBoards(stack.network, *frame);
        if (!stack.Connect(link)) return "the link did not come up";
        stack.PaceBroadcasts();

        ExceptionAccumulator errors;
        if (!ValidateForMode(errors, model, ValidationMode::Full, {})) {
            // Refused: only for a limit of the devices, and nothing was sent.
            const std::string texts = AllTexts(errors);
            for (const auto& e : errors.Errors()) {
                if (e->GetRating() < ErrorRating_Error) continue;
                const std::string text = e->GetText();
                const bool limit = std::ranges::any_of(kDeviceLimits, [&](const std::string& l) {
                    return text.find(l) != std::string::npos;
                });
                if (!limit) return "refused for another reason: " + text;
                for (const std::string& l : kDeviceLimits) {
                    if (text.find(l) != std::string::npos) ++refusedBy_[l];
                }
            }
            ++refused_;
            return stack.network.LogSize() == 0 ? "" : "a refused design reached the devices";
        }
        std::string faults;
        errors.Clear();
        Configure(model, errors);
        ++rounds;
        if (errors.Count(ErrorRating_Warning) > 0) faults += "configure:\n" + AllTexts(errors);
        const auto first = Held(stack.network, design.Devices());

        ZoModel found;
        QvProgress progress;
        ExceptionAccumulator discovered;
        if (!found.Discover(progress, discovered)) faults += "the discovery failed\n";
        // A Neuron-based Halvex says that it lists no VMs, and nothing else.
        for (const auto& e : discovered.Errors()) {
            const std::string text = e->GetText();
            if (e->GetRating() == ErrorRating_Warning && text != kNoVMsOfNeuronFrames) {
                faults += "discovery: " + text + "\n";
            }
        }
        const TakenOver taken = TakeOverWhatTheDevicesDoNotKeep(model, found);
        for (const std::string& field : taken.unverified) {
            if (std::ranges::count(kSetAside, field) == 0 && !OfNeuronFrames(field)) {
                faults += "taken over: " + field + "\n";
            }
        }
        ExceptionAccumulator differences;
        const CompareFlags flags = model.Compare(found, differences);
        if (differences.Count(ErrorRating_Warning) > 0) {
            faults += "differences:\n" + AllTexts(differences) + ChannelsThatDiffer(model, found);
        }
        if (flags != CompareFlags().set(CompareGrade_Identical)) {
            faults += "comparison " + flags.to_string() + "\n";
        }
        found.Clear();

        errors.Clear();
        Configure(model, errors);
        ++rounds;
        if (errors.Count(ErrorRating_Warning) > 0) faults += "second configure:\n" + AllTexts(errors);
        if (Held(stack.network, design.Devices()) != first) {
            faults += "the second configure changed what the devices hold\n";
        }
        return faults.empty() ? faults : faults + design.Describe();
    }

    // What the verification names of the design's Neuron-based Halvex
    // frames, which report none of it: a frame's parts ("<frame> boards
    // (Neuron-based Halvex)") or a VM that only such frames hold.
    bool OfNeuronFrames(const std::string& field) const {
        const std::string tail = CompareText::kUnreportingFrame;
        if (!field.ends_with(tail)) return false;
        NodeList nodes;
        model.GetNodesByType(ConfigNodeType_Enclosure, nodes);
        for (const ConfigNode* node : nodes) {
            const auto* frame = dynamic_cast<const Enclosure*>(node);
            if (frame != nullptr && IsNeuronBased(*frame) && field.starts_with(frame->GetName() + " ")) {
                return true;
            }
        }
        nodes.clear();
        model.GetNodesByType(ConfigNodeType_VirtualMatrix, nodes);
        for (const ConfigNode* node : nodes) {
            const auto* vm = dynamic_cast<const VirtualMatrix*>(node);
            if (vm == nullptr || field != vm->GetName() + CompareText::kUnverifiedVM + tail) continue;
            ParticipantSet frames;
            vm->GetParticipants(frames);
            return std::ranges::all_of(frames, [](const Enclosure* f) { return IsNeuronBased(*f); });
        }
        return false;
    }

    static void LoadBoards(sim::SimNetwork& network, const Enclosure& frame) {
        std::vector<std::uint16_t> io;
        frame.GetBoardIDs(io);
        const auto ids = [](std::int32_t count, const auto& slotAt) {
            std::vector<std::uint16_t> values;
            for (std::int32_t n = 1; n <= count; ++n) {
                const AbstractSlot* slot = slotAt(n);
                values.push_back(slot != nullptr ? static_cast<std::uint16_t>(slot->GetBoardId()) : 0);
            }
            return values;
        };
        const auto center = ids(frame.GetCenterSlotCount(), [&](std::int32_t n) {
            return static_cast<const AbstractSlot*>(frame.GetCenterSlot(n));
        });
        const auto cpu = ids(frame.GetCPUSlotCount(), [&](std::int32_t n) {
            return static_cast<const AbstractSlot*>(frame.GetCPUSlot(n));
        });
        network.Edit(frame.GetQvNetID(), [&](sim::SimNode& node) {
            node.store.boards[{0, 0}] = io;
            node.store.boards[{1, 0}] = cpu;
            node.store.boards[{2, 0}] = center;
        });
    }

    int refused_ = 0;
    // How often each limit refused a design.
    std::map<std::string, int> refusedBy_;

private:
    std::unique_ptr<NodeDeviceOperations> previousNodes_;
    std::unique_ptr<ModelDeviceOperations> previousModel_;
};

TEST_F(RandomDesignRoundTrip, WhatTheProgramConfiguresItReadsBack) {
    // Seeds 1, 4 and 25 hold Neuron-based Halvex frames with Halvex SD
    // frames, 2 a Neuron-based Halvex with an RTV; 15 and 18 packed frames
    // with empty first output slots; the validation refuses 6 (a frame in
    // 18 VMs), 15 (a prestage of another destination count) and 98 (a final
    // stage short of its tie lines).
    const std::vector<std::uint32_t> seeds =
        test_support::EnvSeedList("QV_ROUNDTRIP_SEEDS", {1, 2, 4, 6, 15, 18, 25, 98});
    const bool keepGoing = test_support::EnvFlag("QV_ROUNDTRIP_KEEP_GOING");
    Settings settings;
    settings.labels = test_support::EnvRange("QV_ROUNDTRIP_LABELS", settings.labels);
    const Transport link = LinkOfTheRun();
    // A long run may be bounded in minutes: it ends after the seed that
    // passes the bound, and says how many it covered.
    const int minutes = test_support::EnvRange("QV_ROUNDTRIP_MINUTES", {0, 0}).first;
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    int failed = 0;
    std::size_t covered = 0;
    for (const std::uint32_t seed : seeds) {
        if (minutes > 0 && std::chrono::steady_clock::now() - start > std::chrono::minutes(minutes)) {
            break;
        }
        ++covered;
        const std::string faults = RoundTrip(seed, settings, link, rounds);
        if (faults.empty()) continue;
        ++failed;
        ADD_FAILURE() << "seed " << seed << ":\n" << faults;
        if (!keepGoing) break;
    }
    std::printf("round trips: %zu designs (%d refused by the validation), %d configures, %d "
                "failed, link %s, seeds %u-%u, labels of %d-%d bytes\n",
                covered, refused_, rounds, failed, LinkName(link), seeds.front(),
                seeds[covered > 0 ? covered - 1 : 0], settings.labels.first, settings.labels.second);
    for (const auto& [limit, count] : refusedBy_) {
        std::printf("  refused %d times for '...%s...'\n", count, limit.c_str());
    }
}

// "None" and names of 20 to 23 bytes (those the fitting of a longer name
// could make one) as the names of frames, VMs, panels, channels and presets:
// the devices hold them as given and the discovery reads them back so.
TEST_F(RandomDesignRoundTrip, NoneAndNamesOfTwentyToTwentyThreeBytesComeBack) {
    const std::vector<std::uint32_t> seeds =
        test_support::EnvSeedList("QV_ROUNDTRIP_NAME_SEEDS", {1, 2, 4, 5});
    Settings settings;
    settings.names = {20, 23};
    settings.noneOneIn = 3;
    const Transport link = LinkOfTheRun();
    int rounds = 0;
    int nonePresets = 0;  // in the designs that were configured
    for (const std::uint32_t seed : seeds) {
        const int refused = refused_;
        const std::string faults = RoundTrip(seed, settings, link, rounds);
        EXPECT_EQ(faults, "") << "seed " << seed;
        if (refused_ != refused) continue;
        NodeList vms;
        model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
        for (ConfigNode* node : vms) {
            if (const auto* vm = dynamic_cast<const VirtualMatrix*>(node)) {
                nonePresets += static_cast<int>(std::ranges::count_if(
                    vm->GetLocalPresets(), [](const auto& p) { return p->GetName() == "None"; }));
            }
        }
    }
    EXPECT_GT(rounds, 0);
    EXPECT_GT(nonePresets, 0);
}

// A device that reports two channels of a VM and direction with one name:
// the discovery settles the second apart as the open of a file settles it,
// and says so; the discovered model saves and reopens as it was.
TEST_F(RandomDesignRoundTrip, TwoChannelsADeviceNamesAlikeAreSettledAsTheOpenSettlesThem) {
    model.Clear();
    Settings settings;
    Design design(1, build, model, settings);
    const std::string scenarioText = design.Frames();
    design.Matrices();
    SimStack stack(sim::ParseScenario(scenarioText + design.Controllers()));
    for (const Enclosure* frame : design.GetFrames()) LoadBoards(stack.network, *frame);
    ASSERT_TRUE(stack.Connect(LinkOfTheRun()));
    stack.PaceBroadcasts();
    ExceptionAccumulator errors;
    ASSERT_TRUE(ValidateForMode(errors, model, ValidationMode::Full, {})) << AllTexts(errors);
    Configure(model, errors);
    NodeList vms;
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    const VirtualMatrix* vm = nullptr;
    for (ConfigNode* node : vms) {
        const auto* candidate = dynamic_cast<const VirtualMatrix*>(node);
        if (candidate != nullptr && candidate->GetChannels(ChannelDirection::Source).size() >= 2) {
            vm = candidate;
            break;
        }
    }
    ASSERT_NE(vm, nullptr);
    const std::string first = vm->GetChannelName(ChannelDirection::Source, 1);
    stack.network.Edit(vm->GetMasterQvNetID(), [&](sim::SimNode& node) {
        node.store.names[{DeviceNamespaceTable_SourceChannelNames, vm->GetNumber(), 1}] = first;
    });

    ZoModel found;
    QvProgress progress;
    ExceptionAccumulator discovered;
    ASSERT_TRUE(found.Discover(progress, discovered));
    const auto* back =
        dynamic_cast<const VirtualMatrix*>(found.FindNodeByAddress(vm->GetQvNetID()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetChannelName(ChannelDirection::Source, 1), first);
    const std::string second = back->GetChannelName(ChannelDirection::Source, 2);
    EXPECT_NE(second, first);
    const std::string said = "The name '" + first + "' of the input channel 2 of the VM '" +
                             back->GetName() +
                             "' is another channel's of the VM and direction: the channel is "
                             "read as '" + second + "'.";
    EXPECT_NE(AllTexts(discovered).find(said), std::string::npos) << AllTexts(discovered);

    const test_support::TempDir dir("qvalike");
    const std::string path = (dir / "found.zcf").string();
    ExceptionAccumulator saving;
    ASSERT_TRUE(SaveModelToFile(found, path, {}, saving)) << AllTexts(saving);
    ExceptionAccumulator reading;
    const std::unique_ptr<ZoModel> reopened = LoadModelFromFile(path, false, reading);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(AllTexts(reading).find("is another channel's"), std::string::npos)
        << AllTexts(reading);
    ExceptionAccumulator differences;
    const CompareFlags flags = found.Compare(*reopened, differences);
    EXPECT_EQ(differences.Count(ErrorRating_Warning), 0) << AllTexts(differences);
    EXPECT_EQ(flags, CompareFlags().set(CompareGrade_Identical));
    reopened->Clear();
    found.Clear();
}

}  // namespace
}  // namespace qv::test
