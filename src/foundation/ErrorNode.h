#pragma once
#include <string>

namespace qv {

// What an error needs of the model node it concerns. Every node of the
// configuration model is an ErrorNode; typed errors keep such a pointer (not
// owned) and read the node's details through the kind-specific interfaces they
// cast it to, so the error layer does not depend on the model.
class ErrorNode {
public:
    virtual ~ErrorNode() = default;
    virtual std::string GetName() const = 0;
};

}  // namespace qv
