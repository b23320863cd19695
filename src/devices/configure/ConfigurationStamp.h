#pragma once
// The record of who configured an enclosure, written into each configured
// enclosure's namespace.

#include <string>

namespace qv {

struct ConfigurationStamp {
    std::string configuredWith;   // program name and version
    std::string databaseVersion;  // the hardware database's version text
    std::string configuredOn;
    std::string fileName;  // the configuration file's name, at most 63 characters
};

}  // namespace qv
