#pragma once
#include "model/Enumerations.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ZoModel.h"

namespace qv::test_support {

// What a stand-in discovery finds: one front panel, "Found" at 0x2001.
inline void AddFoundFrontPanel(ZoModel& model) {
    BindableDefinition found;
    found.kind = ZoCoreRootNode_FrontPanel;
    found.qvNetId = 0x2001;
    found.name = "Found";
    BuildDecorator(model).CreateController(found);
}

}  // namespace qv::test_support
