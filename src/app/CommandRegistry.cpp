#include "app/CommandRegistry.h"

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"

namespace qv {
namespace {
constexpr int kLineDuplicateCommand = 12;
constexpr int kLineNoHandler = 13;
}  // namespace

void CommandRegistry::Register(std::uint32_t id, Handler handler, UpdateRule rule) {
    Register(id, std::move(handler), std::move(rule), {});
}

void CommandRegistry::Register(std::uint32_t id, Handler handler, UpdateRule rule, RunRule runs) {
    if (!handler) throw QvCodingError(MakeLocationCode(kLineNoHandler, SourceFile::CommandRegistry));
    if (commands_.count(id) != 0) {
        throw QvCodingError(MakeLocationCode(kLineDuplicateCommand, SourceFile::CommandRegistry));
    }
    commands_.emplace(id, Entry{std::move(handler), std::move(rule), std::move(runs)});
}

void CommandRegistry::Unregister(std::uint32_t id) { commands_.erase(id); }

bool CommandRegistry::Invoke(std::uint32_t id) const {
    const auto found = commands_.find(id);
    if (found == commands_.end()) return false;
    const Entry& entry = found->second;
    if (entry.runs) {
        if (!entry.runs()) return false;
    } else if (entry.rule && !entry.rule().enabled) {
        return false;
    }
    entry.handler();
    return true;
}

std::optional<CommandState> CommandRegistry::Query(std::uint32_t id) const {
    const auto found = commands_.find(id);
    if (found == commands_.end()) return std::nullopt;
    if (!found->second.rule) return CommandState{};
    return found->second.rule();
}

}  // namespace qv
