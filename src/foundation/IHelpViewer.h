#pragma once
#include <string>

namespace qv {

// Shows one topic of a help book. The desktop implements it with a help
// window over the pages shipped in the data folder; batch runs have none.
class IHelpViewer {
public:
    virtual ~IHelpViewer() = default;
    // helpFile names the book, topic the page inside it.
    virtual void ShowTopic(const std::string& helpFile, const std::string& topic) = 0;
};

}  // namespace qv
