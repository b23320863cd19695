#pragma once
// The texts of the configure dispatch.

#include <cstdint>

namespace qv::ConfigureDispatchText {

// A node type the kind does not serve, by kind 0-10 ("Configuation" as the
// devices' users know it).
inline constexpr const char* kUnsupported[] = {
    "Specified Item does not support an individual Full Configuation.",
    "Specified Item does not support an individual Communication Configuation.",
    "Specified Item does not support an individual Hardware Configuation.",
    "Specified Item does not support an individual Virtual Matrix Configuation.",
    "Specified Item does not support an individual Namespace Configuation.",
    "Specified Item does not support an individual Password Configuation.",
    "Specified Item does not support an individual Binding Configuation.",
    "Specified Item does not support an individual Local Preset Configuation.",
    "Specified Item does not support an individual Name Configuation.",
    "Specified Item does not support an individual Time Configuation.",
    "Specified Item does not support a device Reboot.",
};
// Our own text: a configure after which writes are missing from the devices
// (lead + count + tail), an error, so that the run does not end as a success.
inline constexpr const char* kUnwrittenLead = "The devices now differ from the model: ";
inline constexpr const char* kUnwrittenTail =
    " of its settings were not written (the warnings before this say which).";
inline constexpr const char* kMetaVMLocalPresets =
    "Meta VMs do not support an individual Local Preset Configuation.";

}  // namespace qv::ConfigureDispatchText
