#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace qv {

// The ids of the commands, as menus, toolbars and accelerators name them.
namespace CommandId {
inline constexpr std::uint32_t kFileNew = 57600;
inline constexpr std::uint32_t kFileOpen = 57601;
inline constexpr std::uint32_t kFileClose = 57602;
inline constexpr std::uint32_t kFileSave = 57603;
inline constexpr std::uint32_t kFileSaveAs = 57604;
// No menu, toolbar or accelerator entry.
inline constexpr std::uint32_t kDiscoverNow = 33487;
}  // namespace CommandId

// How a menu item or a button of a command shows now. An empty text: the
// menu's own.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    std::string text;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

// Every command of the program by id: its handler and its update rule. The
// desktop builds its menus from data tables of ids and asks here; tests
// invoke commands and read their rules the same way.
class CommandRegistry {
public:
    using Handler = std::function<void()>;
    using UpdateRule = std::function<CommandState()>;
    // Whether Invoke runs the handler, for a command that is run even where
    // its menu item is grey (the handler then says why it cannot act).
    using RunRule = std::function<bool()>;

    // A second registration of an id is a coding error. Without a rule the
    // command is always enabled, unchecked, with the menu's text.
    void Register(std::uint32_t id, Handler handler, UpdateRule rule = {});
    // The same, with a rule of its own for Invoke in place of the update
    // rule's enabled state.
    void Register(std::uint32_t id, Handler handler, UpdateRule rule, RunRule runs);
    void Unregister(std::uint32_t id);
    bool Contains(std::uint32_t id) const { return commands_.count(id) != 0; }

    // Runs the handler when the command is known and its rule enables it
    // (its run rule, where it has one); answers whether it ran.
    bool Invoke(std::uint32_t id) const;
    // The command's state; none for an unknown id.
    std::optional<CommandState> Query(std::uint32_t id) const;

private:
    struct Entry {
        Handler handler;
        UpdateRule rule;
        RunRule runs;
    };
    std::map<std::uint32_t, Entry> commands_;
};

}  // namespace qv
