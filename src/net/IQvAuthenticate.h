#pragma once
// A negotiation that a link runs before it carries packets.

namespace qv {

class IQvAuthenticate {
public:
    virtual ~IQvAuthenticate() = default;
    // True when the link may be used.
    virtual bool Authenticate() = 0;
};

}  // namespace qv
