#pragma once
// The small dialogs the editing commands open: a line of text, a QvNet ID in
// hexadecimal, the confirmation of a deletion with what it impacts, and the
// enclosure a device is bound to.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/HardwareDialogs.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class AbstractZoModel;
class BuildDecorator;
class ConfigNode;
}  // namespace qv

namespace qv::ui {

// "Input Text": a prompt and one line of at most 99 characters.
class InputBoxLogic {
public:
    static constexpr int kPrompt = 1064;
    static constexpr int kText = 1065;
    static constexpr std::size_t kMaxLength = 99;

    InputBoxLogic(const std::string& prompt, const std::string& initial);
    const DialogState& State() const { return state_; }
    // The text to answer, or the standard length refusal.
    ReadBack<std::string> OnOk(const std::string& text) const;

private:
    DialogState state_;
};

// "Enter QvNet ID": the ID shown and read as hexadecimal.
class QvNetIdLogic {
public:
    static constexpr int kText = 1000;

    explicit QvNetIdLogic(std::uint32_t id);
    const DialogState& State() const { return state_; }
    // The ID the text gives (at most six hexadecimal digits, an optional "0x"
    // or "0X" in front, empty is 0), or nothing: the refusal box follows.
    static std::optional<std::uint32_t> Parse(std::string text);

private:
    DialogState state_;
};

// "Delete Item": one page per requested category of impacted nodes.
class NodeDeleteLogic {
public:
    struct Page {
        std::string title;
        std::string explanation;
        std::vector<std::string> names;
    };

    explicit NodeDeleteLogic(const DeleteImpact& impact);
    const std::vector<Page>& Pages() const { return pages_; }
    // The title of a category's page.
    static std::string CategoryTitle(std::int32_t category);

private:
    std::vector<Page> pages_;
};

// The model a decorator edits (for forms that cannot see the decorator's
// header).
const AbstractZoModel& ModelBehind(BuildDecorator& builder);

// "Bind to Enclosure": the device's name and the model's enclosures, sorted,
// each entry carrying the enclosure's node id.
class BindToEnclosureLogic {
public:
    static constexpr int kDevice = 1376;
    static constexpr int kEnclosures = 1007;
    static constexpr int kOk = 1;

    BindToEnclosureLogic(const AbstractZoModel& model, const ConfigNode* device);
    const DialogState& State() const { return state_; }
    void OnSelect(int entry);
    // The node id of the chosen enclosure; none without enclosures.
    std::optional<std::uint32_t> OnOk() const;

private:
    std::vector<std::uint32_t> ids_;
    DialogState state_;
};

}  // namespace qv::ui
