/*
 * Turns window sizes and column orders into preference entries and back. Every read or write first
 * makes sure the file has been read, then works on a section built from the dialog's name and a
 * part; the writers save the file before they return. ReadSize hands back numbers unchecked, so
 * its result should go through FitStoredSize before a window uses it, while ReadColumnOrder does
 * its own checking.
 */
#include "ui/dialogs/logic/DialogGeometryStore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/PreferenceFile.h"

namespace qv::ui {

namespace {

constexpr char kOrderSeparator = ',';

std::optional<int> StoredNumber(const PreferenceFile& file, const std::string& section,
                                std::string_view key) {
    const std::optional<std::string> text = file.Find(section, key);
    if (!text) return std::nullopt;
    // A missing entry gives none but an unreadable one gives 0, so ReadSize can tell "never
    // stored" from "stored badly". FitStoredSize later refuses the 0.
    return QvPreferenceFileGroup::ParseNumber(*text).value_or(0);
}

}  // namespace

std::string DialogGeometryStore::Section(std::string_view dialog, std::string_view part) {
    std::string section(kSectionPrefix);
    section.append(dialog);
    section += '\\';
    section.append(part);
    return section;
}

std::optional<DialogSize> DialogGeometryStore::ReadSize(std::string_view dialog) {
    file_.EnsureRead();
    const std::string section = Section(dialog, kWindowSizePart);
    const std::optional<int> width = StoredNumber(file_, section, kWidthKey);
    const std::optional<int> height = StoredNumber(file_, section, kHeightKey);
    if (!width && !height) return std::nullopt;
    return DialogSize{width.value_or(0), height.value_or(0)};
}

bool DialogGeometryStore::WriteSize(std::string_view dialog, DialogSize size) {
    file_.EnsureRead();
    const std::string section = Section(dialog, kWindowSizePart);
    file_.Put(section, kWidthKey, std::to_string(size.width));
    file_.Put(section, kHeightKey, std::to_string(size.height));
    return file_.Write();
}

std::optional<std::vector<int>> DialogGeometryStore::ReadColumnOrder(std::string_view dialog,
                                                                     std::string_view list,
                                                                     int columnCount) {
    file_.EnsureRead();
    // The list's name is part of the key, so several lists of one dialog share a section: a list
    // "Nodes" is kept under "NodesOrder".
    const std::optional<std::string> text =
        file_.Find(Section(dialog, kColumnOrderPart), std::string(list) + kColumnOrderKey);
    if (!text || columnCount <= 0) return std::nullopt;
    std::vector<int> order;
    std::size_t start = 0;
    // The <= lets an empty piece after a closing comma be looked at too. After the last piece
    // start is size() + 1, which ends the loop.
    while (start <= text->size()) {
        std::size_t end = text->find(kOrderSeparator, start);
        if (end == std::string::npos) end = text->size();
        const std::optional<std::int32_t> column =
            QvPreferenceFileGroup::ParseNumber(std::string_view(*text).substr(start, end - start));
        if (!column || *column < 0 || *column >= columnCount) return std::nullopt;
        order.push_back(*column);
        // Stops at the first surplus entry, so an overlong text cannot grow the list further.
        if (order.size() > static_cast<std::size_t>(columnCount)) return std::nullopt;
        start = end + 1;
    }
    // Sorted, a permutation must read 0, 1, 2 and so on: "2,0,1" does, while "0,0,1" has 0 at
    // index 1 and is refused. The copy keeps the stored order for the answer.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < static_cast<int>(sorted.size()); ++i) {
        if (sorted[static_cast<std::size_t>(i)] != i) return std::nullopt;
    }
    // The check above also passes a list that is too short, such as "0,1" for three columns; this
    // one refuses it.
    if (static_cast<int>(order.size()) != columnCount) return std::nullopt;
    return order;
}

bool DialogGeometryStore::WriteColumnOrder(std::string_view dialog, std::string_view list,
                                           const std::vector<int>& order) {
    file_.EnsureRead();
    std::string text;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0) text += kOrderSeparator;
        text += std::to_string(order[i]);
    }
    file_.Put(Section(dialog, kColumnOrderPart), std::string(list) + kColumnOrderKey, text);
    return file_.Write();
}

std::optional<DialogSize> DialogGeometryStore::FitStoredSize(
    const std::optional<DialogSize>& stored, DialogSize available) {
    if (!stored || stored->width <= 0 || stored->height <= 0) return std::nullopt;
    DialogSize fitted = *stored;
    // An available side of 0 or less means no limit on that side: 1200 x 900 fitted into 1024 x 0
    // gives 1024 x 900.
    if (available.width > 0) fitted.width = std::min(fitted.width, available.width);
    if (available.height > 0) fitted.height = std::min(fitted.height, available.height);
    return fitted;
}

}  // namespace qv::ui
