#pragma once

namespace qv {

class ExceptionAccumulator;
class IniFile;

// A reader of some sections of the hardware database file. Each factory gets
// its output target and its listing key when it is made.
class AbstractINIFactory {
public:
    virtual ~AbstractINIFactory() = default;
    // Reads the factory's sections into its target; every error that does not
    // stop the reading goes to the accumulator.
    virtual void Load(IniFile& file, ExceptionAccumulator& errors) = 0;
};

}  // namespace qv
