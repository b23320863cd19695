#pragma once
// What the dialogs remember of their geometry between runs (a window's last
// client size, a list's column order), kept in the program's preference
// file under sections named "Dialogs\<dialog>\<part>". Stored values are
// outside input: they are checked before a dialog uses them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
class PreferenceFile;
}

namespace qv::ui {

struct DialogSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const DialogSize&, const DialogSize&) = default;
};

class DialogGeometryStore {
public:
    static constexpr const char* kSectionPrefix = "Dialogs\\";
    static constexpr const char* kWindowSizePart = "Window_Size";
    static constexpr const char* kWidthKey = "Width";
    static constexpr const char* kHeightKey = "Height";
    static constexpr const char* kColumnOrderPart = "Column_Order";
    static constexpr const char* kColumnOrderKey = "Order";

    explicit DialogGeometryStore(PreferenceFile& file) : file_(file) {}

    // "Dialogs\<dialog>\<part>".
    static std::string Section(std::string_view dialog, std::string_view part);

    // The stored client size as it stands (a missing or unreadable value is
    // 0); none when neither value is stored.
    std::optional<DialogSize> ReadSize(std::string_view dialog);
    // Stores the client size and writes the file at once (a window may be
    // destroyed after the program's settings were saved). False when the
    // file could not be written.
    bool WriteSize(std::string_view dialog, DialogSize size);

    // The stored column order of the dialog's list: a permutation of
    // 0 .. columnCount - 1, or none (nothing stored, or anything else).
    std::optional<std::vector<int>> ReadColumnOrder(std::string_view dialog, std::string_view list,
                                                    int columnCount);
    bool WriteColumnOrder(std::string_view dialog, std::string_view list,
                          const std::vector<int>& order);

    // The size to restore: none when either value is 0 or less, else the
    // stored size clamped to the available area.
    static std::optional<DialogSize> FitStoredSize(const std::optional<DialogSize>& stored,
                                                   DialogSize available);

private:
    PreferenceFile& file_;
};

}  // namespace qv::ui
