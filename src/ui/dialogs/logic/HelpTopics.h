#pragma once
#include <optional>
#include <string>

namespace qv {

// The help book's pages are HTML files in the data folder's "help" folder:
// the program's book at its top, the error classes' pages in "errors".
inline constexpr const char* kHelpContentsPage = "index.htm";
inline constexpr const char* kHelpIndexPage = "keywords.htm";
// The topic that asks for the book's index instead of a page.
inline constexpr const char* kHelpIndexTopic = "#index";

// The page, relative to the help folder, that shows a topic of a help book:
// an empty topic is the contents, kHelpIndexTopic the index, a topic is a
// page name, possibly after "TESSALY.chm::/TESSALY_rtf/". None for a book we
// do not have or a name that could leave the help folder.
std::optional<std::string> HelpPageFor(const std::string& helpFile, const std::string& topic);

// A help command of the menus and what it opens.
struct HelpCommand {
    int id = 0;
    const char* menuText = "";
    const char* topic = "";  // empty: the contents; kHelpIndexTopic: the index
};

// The help commands that open a topic (contents, index, the topics of the
// Help, Edit and Virtual Matrix menus); null for other ids.
const HelpCommand* FindHelpCommand(int id);

// Ids of the other help commands.
inline constexpr int kContextHelpCommand = 57669;
inline constexpr int kGettingStartedCommand = 32791;
inline constexpr int kAboutCommand = 57664;

}  // namespace qv
