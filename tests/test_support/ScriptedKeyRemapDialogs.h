#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "app/AppPorts.h"
#include "model/AbstractController.h"
#include "model/PushbuttonController.h"
#include "test_support/ScriptedHardwareDialogs.h"

namespace qv::test_support {

// The hardware dialogs with the key remapping: each run takes the next
// edit of its script (an empty script answers Cancel). OK sets the key on
// the panel as the key editor does; every run records the view mode it was
// opened in.
class ScriptedKeyRemapDialogs : public ScriptedHardwareDialogs {
public:
    struct KeyEdit {
        std::int32_t index = 0;
        ZoCoreKeyClass keyClass = ZoCoreKeyClass_Source;
        std::int32_t value = 1;
        std::int32_t vm = 1;
    };

    bool RemapControllerKeys(AbstractZoModel& /*model*/, AbstractController& controller,
                             bool vmView) override {
        viewModes.push_back(vmView);
        if (keyEdits.empty()) return false;
        const std::optional<KeyEdit> edit = keyEdits.front();
        keyEdits.pop_front();
        if (!edit) return false;
        if (auto* panel = dynamic_cast<PushbuttonController*>(&controller)) {
            (void)panel->SetButton(edit->index, edit->keyClass, edit->value, edit->vm);
        }
        return true;
    }

    // None: Cancel.
    std::deque<std::optional<KeyEdit>> keyEdits;
    std::vector<bool> viewModes;
};

}  // namespace qv::test_support
