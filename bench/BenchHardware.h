#pragma once
// The shipped hardware database (data/QvTessaly.ini) with the program's
// enclosure services, for the benchmarks that open or build models.

#include <stdexcept>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "modelaccess/HardwareEnclosureServices.h"

namespace qv::bench {

inline void LoadShippedHardware() {
    const std::string path = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";
    DatabasePath::Set(path);
    InstallHardwareEnclosureServices();
    ExceptionAccumulator errors;
    HardwareDatabase::Instance().LoadBoards(errors, path);
    if (!errors.IsEmpty()) throw std::runtime_error("the hardware database did not load");
}

}  // namespace qv::bench
