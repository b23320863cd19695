/*
 * Holds the rules by which the property pane's data changes: how rows enter a list page, which
 * pages a sheet has and which one is active. A sheet starts with a placeholder, drops it for the
 * first real page and gets it back when the last one is removed, so the active index has a page to
 * point at. Adding or removing a page raises the revision, while changing the active page leaves
 * it alone.
 */
#include "ui/dialogs/logic/PropertyPresentation.h"

#include <fmt/format.h>

#include "foundation/TextHelpers.h"
#include "ui/dialogs/logic/ViewTexts.h"

namespace qv {

void BoardDetails::SelectPath(const std::string& pathText) {
    const auto path = static_cast<std::int32_t>(ParseDecimal(pathText));
    // The shown text is written back from the parsed number, so it matches the key that is looked
    // up. A path without an entry in allowedByPath empties the allowed list instead of keeping the
    // previous path's signals.
    shownPath = DecimalString(path);
    const auto found = allowedByPath.find(path);
    shownAllowed = found != allowedByPath.end() ? found->second : std::vector<std::string>{};
}

NetworkTexts NetworkTexts::For(std::uint32_t qvNetId, const std::string& firmware) {
    NetworkTexts texts;
    texts.qvNetId = fmt::format("0x{:x}", qvNetId);
    if (!firmware.empty()) texts.firmware = firmware;
    return texts;
}

void NetworkTexts::SetProductType(const std::string& text) {
    productType = text.empty() ? view_text::kUnavailable : text;
}

PageDescriptor PageDescriptor::List(std::string title, std::vector<std::string> columns,
                                    ConfigNodeType rowType, std::string caption) {
    PageDescriptor page;
    page.kind = PageKind::List;
    page.title = std::move(title);
    page.columns = std::move(columns);
    page.rowType = rowType;
    page.caption = std::move(caption);
    return page;
}

// The whole table is checked before the first insert, so a refused one leaves the page as it was.
// Rows longer than the page is wide are accepted and cut to columnCount cells.
bool PageDescriptor::AddRows(std::size_t columnCount, const std::vector<ListRow>& table) {
    if (columnCount != columns.size()) return false;
    for (const ListRow& row : table) {
        if (row.size() < columnCount) return false;
    }
    for (const ListRow& row : table) {
        ListRow cells(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(columnCount));
        std::size_t at = rows.size();
        if (rowType == ConfigNodeType_Signal && !cells.empty()) {
            // The first cells are collected again for each new row, because the row inserted
            // before it has shifted the positions.
            std::vector<std::string> firsts;
            firsts.reserve(rows.size());
            for (const ListRow& kept : rows) firsts.push_back(kept.empty() ? std::string{} : kept[0]);
            at = SignalOrderInsertIndex(firsts, cells[0]);
        }
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(cells));
    }
    return true;
}

namespace {
PageDescriptor Placeholder() {
    PageDescriptor page;
    page.kind = PageKind::Placeholder;
    page.title = view_text::kDefaultPage;
    return page;
}
}  // namespace

PageSheet::PageSheet() { pages_.push_back(Placeholder()); }

bool PageSheet::IsEmpty() const {
    return pages_.size() == 1 && pages_.front().kind == PageKind::Placeholder;
}

// The reference returned points into the page vector, so adding or removing pages later can
// invalidate it.
PageDescriptor& PageSheet::AddPage(PageDescriptor page) {
    if (IsEmpty()) {
        pages_.clear();
        active_ = 0;
    }
    pages_.push_back(std::move(page));
    Touch();
    return pages_.back();
}

void PageSheet::RemovePage(std::size_t index) {
    if (index >= pages_.size()) return;
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(index));
    if (pages_.empty()) pages_.push_back(Placeholder());
    if (active_ >= pages_.size()) active_ = pages_.size() - 1;
    Touch();
}

// Remembering must come before the loop, since RemovePage lowers the active index as pages go. A
// second call on a sheet already cleared remembers 0.
void PageSheet::ClearPages() {
    SetRememberedPage(active_);
    while (!IsEmpty()) RemovePage(pages_.size() - 1);
    active_ = 0;
}

PageDescriptor* PageSheet::FindPage(const std::string& title) {
    for (std::size_t i = pages_.size(); i-- > 0;) {
        if (pages_[i].kind != PageKind::Placeholder && pages_[i].title == title) return &pages_[i];
    }
    return nullptr;
}

void PageSheet::SetActivePage(std::size_t index) {
    if (index < pages_.size()) active_ = index;
}

void PageSheet::ActivateRememberedPage() {
    // With page 2 remembered and two pages present, index 2 does not exist and page 0 is
    // activated.
    SetActivePage(remembered_ < pages_.size() ? remembered_ : 0);
}

void PropertyFields::ClearTexts() {
    name.clear();
    second.clear();
    description.clear();
    productId.clear();
    kindTitle.clear();
    number.clear();
}

}  // namespace qv
