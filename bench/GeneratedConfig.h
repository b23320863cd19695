#pragma once
// The configuration file of a large system, generated in the style of a saved
// file, for the benchmarks of opening and saving: GenerateConfig(n) holds n
// systems; kSystemsPerSample of them make the "1x" file. GeneratedFiles
// writes them once per run; LoadShippedHardware (BenchHardware.h) readies the boards.

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "BenchHardware.h"
#include "test_support/TempDir.h"

namespace qv::bench {

// The first finding that refuses an open, or none. The full form's frames
// are each in more virtual matrices than a device lists: its open warns of
// that, and the warning is no refusal.
inline const QvException* OpenRefusal(const ExceptionAccumulator& errors) {
    for (const auto& error : errors.Errors()) {
        if (error->GetRating() != ErrorRating_Warning) return error.get();
    }
    return nullptr;
}

// The large sample holds this many systems; the benchmarks use files 1, 10
// and 100 times it.
constexpr int kSystemsPerSample = 3;

inline constexpr const char* kHeader =
    "//  <config=generated>\n//  \n"
    "signal 'AES' \"AES digital audio\" = serialdigitalaudio\n\n"
    "signal 'L' \"Left\" = stereo\n\n"
    "signal 'Rt' \"Right\" = stereo\n\n"
    "signal 'V' \"Composite video\" = video\n\n";

// How many VMs a generated file holds.
//
// Full: 30 VMs in every system, each named "VM-<number>".
//
// WithinDiscoveryLimit: a file the batch runs ("convert", "config") accept.
// Before a configure run the model's device-discovery configuration string,
// which lists every VM of the model (name, number, channel counts and kind,
// about 18 characters each), must fit in 512 characters, and a file cannot
// carry a shorter string of its own: opening a file builds the default
// string from the VMs. So such a file holds kVMsWithinDiscoveryLimit VMs in
// all, named "V<number>", spread over the first systems in turn; every
// system keeps its enclosures and panels (a panel of a system without VMs
// binds no buttons).
//
// OverDiscoveryLimit: 10 VMs in every system, named "VM-<number>": each
// frame in no more VMs than its device lists (17), the discovery string of
// three systems or more too long. (The full form's frames are each in 30
// VMs, which the validation refuses first.)
enum class GeneratedVMs { Full, WithinDiscoveryLimit, OverDiscoveryLimit };

constexpr int kVMsPerSystem = 30;
constexpr int kVMsWithinDiscoveryLimit = 24;
constexpr int kVMsOverDiscoveryLimit = 10;

// One system in the style of a saved file: a Torvane of video (matrix 1) and
// audio (matrix 2), a Torvane 128 of audio, two Halvex frames, VMs of 16
// sources and 16 destinations over the Torvanes with local presets (numbers
// firstVM on, named "<vmPrefix><number>"), and two key panels.
inline void AppendSystem(std::string& out, int system, int vms = kVMsPerSystem,
                         int firstVM = -1, const char* vmPrefix = "VM-") {
    if (firstVM < 0) firstVM = system * kVMsPerSystem + 1;
    const std::uint32_t base = 0x10000u + static_cast<std::uint32_t>(system) * 16u;
    const std::string tv = fmt::format("TV-{}", system);
    const std::string tb = fmt::format("TB-{}", system);
    out += fmt::format("declare torvane '{}' \"Main router {}\" 0x{:x}\n", tv, system, base);
    out += fmt::format("\tserial number = \"TV256-{:05d}\"\n", system);
    out +=
        "\n\n\tserial port 1\n\t\tbaud = 115200\n\t\tflow control = none\n"
        "\t\tmode = character 232\n\t\tcontrol class = 65535\n\t\tset echo mode flag\n"
        "\t\tset nostatus mode flag\n";
    for (int slot = 1; slot <= 32; ++slot) {
        const bool input = slot <= 16;
        const bool video = (slot - 1) % 16 < 8;
        const int board = input ? (video ? 0x101 : 0x109) : (video ? 0x102 : 0x10a);
        out += fmt::format("\tio slot {:2} = 0x{:x}\t// TV256-{}{}16\n", slot, board,
                           video ? "Video" : "Audio", input ? "In" : "Out");
    }
    out += "\tcpu slot  1 = 0x301\t// TV256-CPU\n";
    out += "\tinternal topology\n\t\t128, 128  128, 128\n\nend declare\n\n";
    out +=
        fmt::format("declare torvane128 '{}' \"Audio router {}\" 0x{:x}\n", tb, system, base + 1);
    for (int slot = 1; slot <= 16; ++slot) {
        const bool input = slot <= 8;
        out += fmt::format("\tio slot {:2} = 0x{:x}\t// TV128-Audio{}16\n", slot,
                           input ? 0x109 : 0x10a, input ? "In" : "Out");
    }
    out += "\tinternal topology\n\t\t128, 128\n\nend declare\n\n";
    for (int h = 0; h < 2; ++h) {
        out += fmt::format("declare halvex12x8 'HX-{}-{}' 0x{:x}\n", system, h, base + 2 + h);
        for (int slot = 1; slot <= 5; ++slot) {
            out += fmt::format("\tio slot {:2} = 0x904\t// Halvex-Video12x8\n", slot);
        }
        out += "end declare\n\n";
    }
    for (int v = 0; v < vms; ++v) {
        const int number = firstVM + v;
        out += fmt::format("define '{}{}' \"Virtual matrix {}\" {}\n", vmPrefix, number, number,
                           number);
        out +=
            fmt::format("\n\tset '{}' master priority = 0\n\tset '{}' master priority = 1", tv, tb);
        out += fmt::format("\n\n\tsignal set = 'V':'{}':1\n\t\t'L':'{}':1\n\t\t'Rt':'{}':1\n\n", tv,
                           tb, tb);
        for (int direction = 0; direction < 2; ++direction) {
            for (int ch = 1; ch <= 16; ++ch) {
                const int video = (v % 8) * 16 + ch;
                const int audio = 2 * ((v % 4) * 16 + ch) - 1;
                out += fmt::format("\n\t{}  '{}{}'  \"{} {} of VM {}\" {:3}\n",
                                   direction ? "output" : "input", direction ? "OUT " : "IN ", ch,
                                   direction ? "Output" : "Input", ch, number, ch);
                out += fmt::format("\t\t '{}' direct ({})\n\t\t '{}' direct ({}, {})\n", tv, video,
                                   tb, audio, audio + 1);
            }
        }
        out += "\n\tlocal preset  'Morning' \"Morning layout\" 1\n";
        for (int output = 1; output <= 16; ++output) {
            out += fmt::format("\t\tswitch {} -> {}\n", (output * 7) % 16 + 1, output);
        }
        out += "\t\tdisconnect input 16\n\nend define\n\n";
    }
    for (int p = 0; p < 2; ++p) {
        out += fmt::format("declare lm32Controller 'PNL-{}-{}' 0x{:x}\n\tproduct type = 3\n",
                           system, p, 0x800000u + static_cast<std::uint32_t>(system * 2 + p));
        out += fmt::format("\tbinding = '{}'\n\tpassword = 1 2 3 4 5 \n", tv);
        for (int key = 0; key < 32 && vms > 0; ++key) {
            out += fmt::format("\tbutton {} binding = {} {} {}\n", key, firstVM,
                               key < 16 ? "input" : "output", key % 16 + 1);
        }
        out += "end declare\n\n";
    }
}

inline std::string GenerateConfig(int systems, GeneratedVMs vms = GeneratedVMs::Full) {
    std::string out = kHeader;
    if (vms == GeneratedVMs::Full) {
        for (int system = 0; system < systems; ++system) AppendSystem(out, system);
        return out;
    }
    if (vms == GeneratedVMs::OverDiscoveryLimit) {
        for (int system = 0; system < systems; ++system) {
            AppendSystem(out, system, kVMsOverDiscoveryLimit, system * kVMsOverDiscoveryLimit + 1);
        }
        return out;
    }
    const int total = std::min(systems * kVMsPerSystem, kVMsWithinDiscoveryLimit);
    int next = 1;
    for (int system = 0; system < systems; ++system) {
        const int count = total / systems + (system < total % systems ? 1 : 0);
        AppendSystem(out, system, count, next, "V");
        next += count;
    }
    return out;
}

// One VM of the given number of channel pairs, named and described, and
// nothing else: what a file that gives a VM thousands of channels costs.
inline std::string GenerateWideVM(int channels) {
    std::string out = "define 'WIDE' \"One wide VM\" 1\n";
    for (int n = 1; n <= channels; ++n) {
        out += fmt::format("\tinput  'IN {0}'  \"Input {0}\"  {0}\n\toutput 'OUT {0}' \"Output {0}\" {0}\n", n);
    }
    out += "end define\n";
    return out;
}

// The generated files by size factor, written once into a temporary folder
// that goes at exit.
class GeneratedFiles {
public:
    GeneratedFiles() = default;
    static GeneratedFiles& Instance() {
        static GeneratedFiles files;
        return files;
    }
    GeneratedFiles(const GeneratedFiles&) = delete;
    GeneratedFiles& operator=(const GeneratedFiles&) = delete;

    const std::string& Path(int factor) {
        return File(files_, factor, fmt::format("system-x{}.zcf", factor),
                    [factor] { return GenerateConfig(factor * kSystemsPerSample); });
    }
    std::size_t Size(int factor) {
        Path(factor);
        return files_[factor].size;
    }
    // The file of one wide VM (GenerateWideVM), by its channel pairs.
    const std::string& WideVMPath(int channels) {
        return File(wideVMs_, channels, fmt::format("wide-vm-{}.zcf", channels),
                    [channels] { return GenerateWideVM(channels); });
    }
    std::size_t WideVMSize(int channels) {
        WideVMPath(channels);
        return wideVMs_[channels].size;
    }

private:
    struct Written {
        std::string path;
        std::size_t size = 0;
    };
    // The file of the key, written from make() the first time.
    template <class Make>
    const std::string& File(std::map<int, Written>& files, int key, const std::string& name,
                            Make make) {
        auto it = files.find(key);
        if (it == files.end()) {
            const std::string path = (dir_ / name).string();
            const std::string text = make();
            std::ofstream(path, std::ios::binary) << text;
            it = files.emplace(key, Written{path, text.size()}).first;
        }
        return it->second.path;
    }

    test_support::TempDir folder_{"qvbench"};
    const std::filesystem::path& dir_ = folder_.Path();
    std::map<int, Written> files_;
    std::map<int, Written> wideVMs_;
};

}  // namespace qv::bench
