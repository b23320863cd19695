#pragma once
#include <vector>

#include "hwdb/GenericIOBoards.h"

namespace qv {

// The built-in generic centre boards, in the order in which they are added.
const std::vector<BuiltInBoardRecord>& GenericCenterBoardRecords();

}  // namespace qv
