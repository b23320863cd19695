/*
 * Builds the application's menu tree as plain data and looks commands up in it. Small helpers make
 * the three kinds of entry, one builder per menu nests them, and the top builder joins the menus
 * in bar order. The tree is built once, on the first request, and then shared by reference. Both
 * the search and the id listing walk it depth first in display order, and they count on commands
 * being the leaves and popups the only entries with children.
 */
#include "ui/dialogs/logic/MainMenu.h"

namespace qv {

namespace {

using Kind = MenuEntry::Kind;

// The key is given twice for many commands: the part of the text after the tab is only a label,
// while the accelerator is a field of its own. For 57600 these are "&New\tCtrl+N" and "Ctrl+N",
// and a change of key has to touch both. The values are set by position, so they must follow the
// order in which MenuEntry declares its fields.
MenuEntry Cmd(std::uint32_t id, const char* text, const char* accelerator = "") {
    return MenuEntry{Kind::Command, id, text, accelerator, {}};
}

// Separators and popups carry id 0. That is harmless because the lookups test the kind before they
// use an id.
MenuEntry Sep() { return MenuEntry{Kind::Separator, 0, "", "", {}}; }

// Takes the children by value and moves them in, so a submenu returned by another builder is not
// copied again at this step.
MenuEntry Popup(const char* text, std::vector<MenuEntry> entries) {
    return MenuEntry{Kind::Popup, 0, text, "", std::move(entries)};
}

// Ids written as menu_id constants are defined outside this table, so they are renumbered there;
// the literal ids are set here.
std::vector<MenuEntry> BuildFileMenu() {
    return {
        Cmd(57600, "&New\tCtrl+N", "Ctrl+N"),
        Cmd(57601, "&Open...\tCtrl+O", "Ctrl+O"),
        Cmd(57602, "&Close\tCtrl+W", "Ctrl+W"),
        Cmd(57603, "&Save\tCtrl+S", "Ctrl+S"),
        Cmd(57604, "Save &As...\tCtrl+A", "Ctrl+A"),
        Sep(),
        Cmd(32787, "Discover System\tCtrl+Shift+D", "Ctrl+Shift+D"),
        Cmd(33473, "Discover Hardware only\tCtrl+Shift+H", "Ctrl+Shift+H"),
        Sep(),
        Cmd(menu_id::kFileMruFirst, "Recent File"),
        Sep(),
        Cmd(menu_id::kAppExit, "E&xit"),
    };
}

// The accelerators here do not appear in the labels: "Torvane-&256" answers to Ctrl+Alt+E though
// its text names no key. When choosing a new key, look at the accelerator fields as well as the
// visible texts.
std::vector<MenuEntry> BuildEnclosureMenu() {
    return {
        Cmd(32785, "Torvane-&256", "Ctrl+Alt+E"),
        Cmd(32786, "Torvane-&128", "Ctrl+Alt+H"),
        Cmd(34069, "Torvane &QJ"),
        Cmd(34074, "Torvane RTV 1&6"),
        Cmd(34072, "Torvane RT&V 32"),
        Cmd(34079, "Brevant RTV &8"),
        Cmd(34077, "Brevant R&TV 16"),
        Cmd(34078, "Brevant RTV &32"),
        Cmd(34082, "Brevant RTV 6&4"),
        Cmd(32928, "&Quillet", "Ctrl+Alt+M"),
        Cmd(34039, "&Saberin", "Ctrl+Alt+O"),
        Popup("Halvex", {Cmd(32844, "Halvex 8x&4", "Ctrl+Alt+P"), Cmd(34019, "Halvex &8x8"),
                         Cmd(32845, "Halvex &12x8", "Ctrl+Alt+Q")}),
        Popup("Halvex SD",
              {Cmd(34036, "Halvex SD 8x&4", "Ctrl+Alt+L"), Cmd(34037, "Halvex SD &8x8"),
               Cmd(34070, "Halvex SD 1&2x4"), Cmd(34038, "Halvex SD &12x8")}),
    };
}

// Continues the Ctrl+Alt group of the enclosure menu with S and F, so a letter must be free in
// both builders before it is used in either.
std::vector<MenuEntry> BuildControllerMenu() {
    return {
        Cmd(32802, "12x8 JW"),
        Cmd(34020, "8x8 JW"),
        Cmd(32917, "8x4 JW"),
        Cmd(34045, "LM-20A"),
        Popup("LM-15", {Cmd(34060, "40-Key"), Cmd(34061, "32-Key"), Cmd(34062, "16-Key")}),
        Cmd(32958, "LM-10"),
        Popup("QRD", {Cmd(33492, "QRD-3", "Ctrl+Alt+S"), Cmd(33493, "QRD-12"),
                      Cmd(34042, "Preset QRD", "Ctrl+Alt+F")}),
        Cmd(32808, "Torvane RTV Controller"),
    };
}

// The deepest branch of the tree: a QRD command sits below Edit, Advanced Hardware, Create
// Hardware, Controller Node and QRD. Code that walks the table therefore has to recurse and cannot
// assume a fixed depth. Commands 32935 and 32890 stand here and again in the Virtual Matrix menu.
std::vector<MenuEntry> BuildEditMenu() {
    return {
        Popup("Advanced Hardware",
              {
                  Popup("Create Hardware",
                        {
                            Popup("&Enclosure Node", BuildEnclosureMenu()),
                            Popup("&Controller Node", BuildControllerMenu()),
                            Cmd(32847, "&Bindable Node(s)\tCtrl+Alt+B", "Ctrl+Alt+B"),
                        }),
                  Cmd(32862, "Manage Board Slots"),
                  Cmd(32804, "Remove IO Board"),
                  Sep(),
                  Cmd(33496, "&Compare Models"),
                  Cmd(33490, "&Forge QvNetIDs"),
                  Sep(),
                  Cmd(32914, "Help Managing Boards"),
              }),
        Cmd(32861, "Modify Enclosure Serial Port Settings..."),
        Cmd(32960, "Remap PushButton Keys"),
        Cmd(32850, "Set Password Combo"),
        Cmd(34071, "Customize DD Config String"),
        Sep(),
        Cmd(32935, "Specify VM Signal/Matrix Associations"),
        Cmd(32890, "Manage Local Presets..."),
        Cmd(32915, "Help Managing Virtual Matrices..."),
        Sep(),
        Popup("Advanced Parameters",
              {
                  Cmd(32940, "Strict Signal Type Matching"),
                  Cmd(33497, "Enable Generic Boards"),
                  Cmd(33498, "Enable Duplicate Connectors"),
                  Cmd(33499, "Enable VM Master Selection"),
                  Cmd(33500, "Use Old Serial Port Framing"),
                  Cmd(33508, "Matrix Normalized Numbering"),
                  Cmd(33509, "Enable Out-Of-Range Key Assignments"),
                  Cmd(34043, "Enable Controller VM Checking"),
                  Cmd(34046, "Enable TLX Logging"),
                  Cmd(34052, "Enable Set Physical Matrix Flags"),
                  Cmd(34054, "Nest Meta_VM Constituents in Tree View"),
                  Popup("Fragmented Status Reporting",
                        {Cmd(34067, "Send Request During Configure All"),
                         Cmd(34068, "Enable Fragmentation Reporting")}),
              }),
        Popup("Set Preferences",
              {
                  Cmd(33467, "Save Last File Paths"),
                  Cmd(menu_id::kShowToolTips, "Show Tool tips"),
                  Cmd(34017, "Display Last Configure Details"),
                  Cmd(34004, "Display Accumulated Warnings"),
              }),
    };
}

// Labels do not identify a command: "Names" occurs in both text popups, as 32985 for the hardware
// view and 32982 for the virtual matrix view. Only the id tells them apart.
std::vector<MenuEntry> BuildViewMenu() {
    return {
        Cmd(32796, "Hardware View"),
        Cmd(32797, "Virtual Matrix View"),
        Sep(),
        Popup("Hardware View Text", {Cmd(32985, "Names"), Cmd(32987, "QvNet Addresses")}),
        Popup("Virtual Matrix View Text", {Cmd(32982, "Names"), Cmd(32984, "Numbers")}),
        Sep(),
        // Tab, Shift+Tab and Ctrl+Tab reach these through the trees' key
        // filter: as window shortcuts they would take Tab from every control.
        Cmd(33480, "Next Tab\tCtrll+Tab"),
        Cmd(33481, "Next Item\tTab"),
        Cmd(33484, "Previous Item\tShift+Tab"),
        Sep(),
        Cmd(32794, "Signal Names"),
        Cmd(33488, "Error Dialog"),
    };
}

// Some commands are repeated from other menus under the same id, such as 32890 from Edit and
// 32911, which Configure has too. Each place holds its own copy of the text and accelerator, so a
// change to one must be made in the other.
std::vector<MenuEntry> BuildVirtualMatrixMenu() {
    return {
        Cmd(32784, "Add &Virtual Matrix\tCtrl+Alt+V", "Ctrl+Alt+V"),
        Cmd(32840, "&Join Virtual Matrices\tCtrl+Alt+J", "Ctrl+Alt+J"),
        Cmd(34053, "Add DSR VM"),
        Cmd(menu_id::kAddAprVm, "Add APR VM"),
        Cmd(33502, "Define Virtual Matrix &Breakaways"),
        Sep(),
        Cmd(32843, "Assign Virtual Matrix Signals..."),
        Cmd(32842, "Manage Connector Groupings..."),
        Cmd(32935, "Specify VM Signal/Matrix Associations"),
        Cmd(34058, "Set Virtual Matrix Flags"),
        Cmd(32890, "Manage Local Presets..."),
        Sep(),
        Cmd(32911, "Configure All &Virtual Matrices\tCtrl+Shift+V", "Ctrl+Shift+V"),
        Sep(),
        Cmd(32919, "Help Defining Virtual Matrices..."),
    };
}

// Command 32911 is here a second time, with the same text and accelerator as in the Virtual Matrix
// menu. The lookup by id reaches that earlier entry first and never returns this one.
std::vector<MenuEntry> BuildConfigureMenu() {
    return {
        Cmd(32848, "&Test Configuration (before)\tCtrl+Shift+T", "Ctrl+Shift+T"),
        Sep(),
        Cmd(32788, "&Configure All\tCtrl+Shift+C", "Ctrl+Shift+C"),
        Popup("Configure Special",
              {
                  Cmd(34005, "Configure &Hardware"),
                  Cmd(32931, "Configure All &Serial Ports"),
                  Cmd(32859, "Configure All &Bindings"),
                  Cmd(34006, "Configure All &Device Names"),
                  Cmd(32855, "Configure All Pass&words"),
              }),
        Popup("Configure Special",
              {
                  Cmd(32911, "Configure All &Virtual Matrices\tCtrl+Shift+V", "Ctrl+Shift+V"),
                  Cmd(34025, "Configure System &Namespace"),
                  Cmd(33504, "Configure All VM &Local Presets"),
              }),
        Sep(),
        Cmd(33489, "&Verify Configuration (after)\tCtrl+Shift+X", "Ctrl+Shift+X"),
        Cmd(34018, "Get Last Configuration Information"),
        Sep(),
        Cmd(34007, "&Ping Device\tCtrl+Shift+P", "Ctrl+Shift+P"),
        Cmd(32939, "Request Device &Reboot\tCtrl+Shift+R", "Ctrl+Shift+R"),
        Cmd(33475, "Reboot &All Devices"),
    };
}

// The TCP/IP command has an accelerator, Ctrl+Shift+I, that its label does not show.
std::vector<MenuEntry> BuildCommunicationMenu() {
    return {
        Cmd(33046, "&Serial Port"),
        Cmd(33047, "&Ethernet"),
        Cmd(34044, "&TCP/IP", "Ctrl+Shift+I"),
        Sep(),
        Cmd(33486, "Change Comm Settings..."),
    };
}

std::vector<MenuEntry> BuildHelpMenu() {
    return {
        Cmd(32790, "Contents..\tCtlr+H", "Ctrl+H"),
        Cmd(57666, "Index..."),
        Sep(),
        Cmd(32791, "Getting Started...\tCtrl+1", "Ctrl+1"),
        Cmd(32922, "Conceptual Overview..."),
        Cmd(32921, "Navigating Qv Tessaly..."),
        Cmd(32941, "Common Tasks..."),
        Sep(),
        Cmd(57664, "Version Info..."),
    };
}

// The order here is also the search order. Moving Virtual Matrix before Edit would change which of
// the two entries with id 32890 a lookup returns.
std::vector<MenuEntry> BuildMainMenu() {
    return {
        Popup("&File", BuildFileMenu()),
        Popup("&Edit", BuildEditMenu()),
        Popup("&View", BuildViewMenu()),
        Popup("&Virtual Matrix", BuildVirtualMatrixMenu()),
        Popup("&Configure", BuildConfigureMenu()),
        Popup("&Communication", BuildCommunicationMenu()),
        Popup("&Help", BuildHelpMenu()),
    };
}

// Appends to the caller's vector instead of returning one, so the recursion keeps a single list in
// display order. Popups add only their children's ids, and separators add nothing.
void CollectIds(const std::vector<MenuEntry>& entries, std::vector<std::uint32_t>& ids) {
    for (const MenuEntry& entry : entries) {
        if (entry.kind == Kind::Command) ids.push_back(entry.id);
        if (entry.kind == Kind::Popup) CollectIds(entry.entries, ids);
    }
}

}  // namespace

// The function's static is initialised once, even when several threads make the first call
// together. It then stays unchanged until the program ends, so entry pointers found in this table
// can be kept.
const std::vector<MenuEntry>& MainMenuTable() {
    static const std::vector<MenuEntry> table = BuildMainMenu();
    return table;
}

// Returns the first match in display order, or null when no command has the id. Searching the main
// table for 33492 passes through File, enters Edit and descends to the QRD popup. The pointer
// leads into the vector passed in, so it must not outlive that vector; do not pass a temporary and
// keep the result.
const MenuEntry* FindMenuCommand(const std::vector<MenuEntry>& entries, std::uint32_t id) {
    for (const MenuEntry& entry : entries) {
        if (entry.kind == Kind::Command && entry.id == id) return &entry;
        if (entry.kind == Kind::Popup) {
            // Returns only on a hit. An empty result from one popup must let the loop go on to the
            // siblings after it, or later menus would never be searched.
            if (const MenuEntry* found = FindMenuCommand(entry.entries, id)) return found;
        }
    }
    return nullptr;
}

// An id that stands in two menus is listed twice: for the main table 32911 comes once from Virtual
// Matrix and once from Configure. A caller that needs distinct ids has to remove the repeats
// itself.
std::vector<std::uint32_t> MenuCommandIds(const std::vector<MenuEntry>& entries) {
    std::vector<std::uint32_t> ids;
    CollectIds(entries, ids);
    return ids;
}

}  // namespace qv
