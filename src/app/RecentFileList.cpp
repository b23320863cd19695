#include "app/RecentFileList.h"

#include <algorithm>
#include <memory>

#include "app/DocumentTexts.h"
#include "app/PreferenceFile.h"
#include "app/ZoApp.h"

namespace qv {
namespace {

std::string EntryName(std::size_t index) {
    return DocText::kRecentFileEntry + std::to_string(index + 1);
}

}  // namespace

RecentFileList::RecentFileList(ZoApp& app)
    : group_(app.FindPreferenceGroup(DocText::kRecentFileSection)) {
    if (group_) return;
    auto group =
        std::make_unique<QvPreferenceFileGroup>(DocText::kRecentFileSection, app.GetPreferenceFile());
    for (std::size_t i = 0; i < kSize; ++i) group->AddString("", EntryName(i));
    // A file that cannot be read leaves the list empty.
    (void)group->Load();
    group_ = group.get();
    app.AddPreferenceGroup(std::move(group));
}

std::vector<std::string> RecentFileList::Entries() const {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < kSize; ++i) {
        const std::string& path = group_->GetString(EntryName(i));
        if (!path.empty()) entries.push_back(path);
    }
    return entries;
}

void RecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    std::vector<std::string> entries = Entries();
    entries.erase(std::remove(entries.begin(), entries.end(), path), entries.end());
    entries.insert(entries.begin(), path);
    Store(entries);
}

void RecentFileList::Remove(const std::string& path) {
    std::vector<std::string> entries = Entries();
    entries.erase(std::remove(entries.begin(), entries.end(), path), entries.end());
    Store(entries);
}

void RecentFileList::Store(const std::vector<std::string>& entries) {
    for (std::size_t i = 0; i < kSize; ++i) {
        PreferenceValue value(i < entries.size() ? entries[i] : std::string(), EntryName(i));
        group_->Set(value.GetName(), value);
    }
}

}  // namespace qv
