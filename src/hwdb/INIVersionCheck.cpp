#include "hwdb/INIVersionCheck.h"

#include <string>

#include "hwdb/DatabasePath.h"
#include "hwdb/IniFile.h"
#include "model/INIError.h"

namespace qv {

void INIVersionCheck(const IniFile& file, const char* factoryName) {
    // A file that is no text has no version to speak of: what it is, is said.
    if (std::string notText = file.NotTextMessage(); !notText.empty()) {
        throw INIError(INIError::ErrorType_Unknown, notText);
    }
    if (IsAcceptedFactoryVersion(file.GetMajorVersion(), file.GetMinorVersion())) return;
    throw INIError(
        INIError::ErrorType_IncompatibleINIVersion,
        file.GetVersionText() + " --> incompatible version for this " + factoryName + " factory");
}

void INIVersionCheck(const char* factoryName) {
    INIVersionCheck(IniFile(DatabasePath::Current(), '|'), factoryName);
}

}  // namespace qv
