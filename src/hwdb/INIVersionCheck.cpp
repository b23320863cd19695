#include "hwdb/INIVersionCheck.h"

#include "hwdb/DatabasePath.h"
#include "hwdb/IniFile.h"
#include "model/INIError.h"

namespace qv {

void INIVersionCheck(const IniFile& file, const char* factoryName) {
    if (IsAcceptedFactoryVersion(file.GetMajorVersion(), file.GetMinorVersion())) return;
    throw INIError(
        INIError::ErrorType_IncompatibleINIVersion,
        file.GetVersionText() + " --> incompatible version for this " + factoryName + " factory");
}

void INIVersionCheck(const char* factoryName) {
    INIVersionCheck(IniFile(DatabasePath::Current(), '|'), factoryName);
}

}  // namespace qv
