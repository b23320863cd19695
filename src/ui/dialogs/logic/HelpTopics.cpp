/*
 * Maps a help book and topic to the relative path of an HTML page, and a menu command id to a
 * table entry with its topic. The table's topics take the forms HelpPageFor reads: empty, the
 * index mark or a page name. HelpPageFor settles the book and the fixed topics first and lets a
 * name through only after IsPlainPageName accepts it.
 */
#include "ui/dialogs/logic/HelpTopics.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/ErrorResolution.h"
#include "ui/dialogs/logic/UiTexts.h"

namespace qv {

namespace {

constexpr const char* kBookPrefix = "TESSALY.chm::/TESSALY_rtf/";
constexpr const char* kBookPrefixShort = "TESSALY.chm::/";

// Slashes, colons and a leading dot are refused, so neither ".." nor "a/b.htm" passes.
bool IsPlainPageName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

constexpr std::array kHelpCommands{
    HelpCommand{32790, ui_text::kContentsMenu, ""},
    HelpCommand{57666, ui_text::kIndexMenu, kHelpIndexTopic},
    HelpCommand{32922, ui_text::kConceptualOverviewMenu, ""},
    HelpCommand{32921, ui_text::kNavigatingMenu, ui_text::kNavigatingTopic},
    HelpCommand{32941, ui_text::kCommonTasksMenu, ui_text::kCommonTasksTopic},
    HelpCommand{32914, ui_text::kManagingBoardsMenu, ui_text::kManagingBoardsTopic},
    HelpCommand{32915, ui_text::kManagingVmsMenu, ui_text::kModifyingVmTopic},
    HelpCommand{32919, ui_text::kDefiningVmsMenu, ui_text::kModifyingVmTopic},
};

}  // namespace

std::optional<std::string> HelpPageFor(const std::string& helpFile, const std::string& topic) {
    if (helpFile == kErrorResolutionHelpFile) {
        if (!IsPlainPageName(topic)) return std::nullopt;
        return "errors/" + topic;
    }
    if (helpFile != ui_text::kHelpFile) return std::nullopt;
    if (topic.empty()) return std::string(kHelpContentsPage);
    // Matched before the name check, which would refuse the "#".
    if (topic == kHelpIndexTopic) return std::string(kHelpIndexPage);
    std::string page = topic;
    // The longer prefix is tried first because it begins with the short one: cutting only the
    // short one from "TESSALY.chm::/TESSALY_rtf/a.htm" would leave "TESSALY_rtf/a.htm", whose
    // slash is refused.
    if (StartsWith(page, kBookPrefix)) {
        page.erase(0, std::strlen(kBookPrefix));
    } else if (StartsWith(page, kBookPrefixShort)) {
        page.erase(0, std::strlen(kBookPrefixShort));
    }
    // A prefix with nothing after it leaves an empty name and gives no page, not the contents.
    if (!IsPlainPageName(page)) return std::nullopt;
    return page;
}

// The pointer refers to the constant table, so it stays valid and the caller must not free it.
const HelpCommand* FindHelpCommand(int id) {
    for (const HelpCommand& command : kHelpCommands) {
        if (command.id == id) return &command;
    }
    return nullptr;
}

}  // namespace qv
