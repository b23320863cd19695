// A session is handed to its activator (and so to the receive thread) only
// once the whole object is built, and taken back before any of its
// destructors runs, for every session kind.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "net/BCSTestSupport.h"
#include "net/QvNetBCSSession.h"
#include "net/QvNetRavelleSession.h"
#include "net/QvNetSession.h"

namespace qv {
namespace {

// Records the type of the object each call sees. The receive thread would
// call the session's receive operations the moment it is bound, so this is
// the type those calls would reach.
class WatchingActivator : public IQvNetSessionActivator {
public:
    bool ActivateSession(QvNetSession& session) override {
        activated.emplace_back(typeid(session));
        session.SetTxProtocol(nullptr);
        return true;
    }
    bool MoveSession(QvNetSession&, std::uint32_t) override { return true; }
    bool DeactivateSession(QvNetSession& session) override {
        deactivated.emplace_back(typeid(session));
        return true;
    }

    std::vector<std::type_index> activated;
    std::vector<std::type_index> deactivated;
};

// A kind derived from a kind: its own members are torn down first.
class DerivedRavelleKind : public QvNetRavelleSession {
protected:
    using QvNetRavelleSession::QvNetRavelleSession;

private:
    std::vector<std::uint8_t> own_ = std::vector<std::uint8_t>(16);
};

struct Kind {
    std::string name;
    std::function<std::unique_ptr<QvNetSession>(WatchingActivator&)> make;
};

std::vector<Kind> Kinds() {
    static test::RecordingBCS line;
    return {
        {"core",
         [](WatchingActivator& a) -> std::unique_ptr<QvNetSession> {
             return std::make_unique<LiveSession<QvNetSession>>(0x42u, false, &a);
         }},
        {"family",
         [](WatchingActivator& a) -> std::unique_ptr<QvNetSession> {
             return std::make_unique<LiveSession<QvNetRavelleSession>>(0x42u, false, &a);
         }},
        {"derived family",
         [](WatchingActivator& a) -> std::unique_ptr<QvNetSession> {
             return std::make_unique<LiveSession<DerivedRavelleKind>>(0x42u, false, &a);
         }},
        {"BCS",
         [](WatchingActivator& a) -> std::unique_ptr<QvNetSession> {
             return std::make_unique<LiveSession<QvNetBCSSession>>(0u, &line, a, nullptr);
         }},
    };
}

TEST(SessionLifetime, EveryKindIsActivatedWholeAndDeactivatedBeforeItsTeardown) {
    for (const Kind& kind : Kinds()) {
        WatchingActivator activator;
        auto session = kind.make(activator);
        const std::type_index whole = typeid(*session);
        EXPECT_TRUE(session->IsActive()) << kind.name;
        ASSERT_EQ(activator.activated.size(), 1u) << kind.name;
        EXPECT_EQ(activator.activated[0], whole) << kind.name;
        session.reset();
        ASSERT_EQ(activator.deactivated.size(), 1u) << kind.name;
        EXPECT_EQ(activator.deactivated[0], whole) << kind.name;
    }
}

}  // namespace
}  // namespace qv
