/*
 * Serves the document's automation on the D-Bus session bus. Start registers four objects and then
 * takes a bus name of this process's own. An incoming call lands in one of the DBus classes, which
 * converts its strings and forwards it to the automation part it wraps. Two wrappers turn
 * exceptions into error replies: Call does the work inside the D-Bus call, Later does it from the
 * event loop after the handler has returned. Parts owns the whole set, but only refers to the
 * document and the main window, which must outlive the server.
 */
#include "ui/automation/DBusAutomation.h"

#include <unistd.h>

#include <exception>
#include <type_traits>
#include <utility>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "app/ZoDocument.h"

namespace qv::ui {

// Code 5 with the text "No file" gives "5: No file". The text goes in last, so a "%1" within it
// stays as it is.
QString AutomationErrorMessage(const AutomationFault& fault) {
    return QStringLiteral("%1: %2").arg(fault.Code()).arg(QString::fromStdString(fault.what()));
}

namespace {

std::string Text(const QString& text) { return text.toStdString(); }

// A fault, or anything else that escaped a member, as the call's error text.
template <class Body>
bool RunCaught(Body&& body, QString& failure) {
    try {
        body();
        return true;
    } catch (const AutomationFault& fault) {
        failure = AutomationErrorMessage(fault);
    } catch (const std::exception& e) {
        // Such an exception carries no automation code, so 0 stands in its place and the "code:
        // text" form holds.
        failure = QStringLiteral("0: ") + QString::fromStdString(e.what());
    }
    return false;
}

}  // namespace

void AutomationObject::Fail(const QString& message) {
    // A direct call from within the program has no D-Bus caller to answer; its failure shows only
    // in the default value that it returns.
    if (calledFromDBus()) sendErrorReply(QString::fromLatin1(kAutomationErrorName), message);
}

// Runs the body before returning, so a body may capture the caller's arguments by reference. After
// a failure the result is the value-initialised one (false, 0 or an empty string); a D-Bus caller
// gets the error reply in its place. The result type must therefore be default-constructible and
// assignable.
template <class Body>
auto AutomationObject::Call(Body&& body) -> decltype(body()) {
    using Result = decltype(body());
    QString failure;
    // A void body has no result to store, so it needs its own branch.
    if constexpr (std::is_void_v<Result>) {
        if (!RunCaught(body, failure)) Fail(failure);
    } else {
        Result result{};
        if (!RunCaught([&] { result = body(); }, failure)) Fail(failure);
        return result;
    }
}

// The body runs after the calling member has returned, so it must capture by value: the members
// below copy each path into a std::string first. The result type cannot be void, as a result is
// stored and sent. A direct call has no reply to delay and goes through Call at once.
template <class Body>
auto AutomationObject::Later(Body body) -> decltype(body()) {
    using Result = decltype(body());
    if (!calledFromDBus()) return Call(std::move(body));
    // Tells Qt not to send this handler's return value as the reply; the timer's function sends
    // the real one.
    setDelayedReply(true);
    // The message and the connection belong to the current call and can be read only while it is
    // handled, so both are copied for the reply.
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    // A zero timeout queues the body for the event loop. With this object as context, the body
    // does not run once the object is gone, which matters because the bodies use its members.
    QTimer::singleShot(0, this, [call, bus, body = std::move(body)]() mutable {
        Result result{};
        QString failure;
        if (RunCaught([&] { result = body(); }, failure)) {
            // The reply has the type that the body returns, so the comparison members cast their
            // results to int inside the body.
            bus.send(call.createReply(QVariant::fromValue(result)));
        } else {
            bus.send(call.createErrorReply(QString::fromLatin1(kAutomationErrorName), failure));
        }
    });
    // Only satisfies the signature; with the reply delayed, the D-Bus caller never sees this
    // value.
    return Result{};
}

// --- AutoConfig ---------------------------------------------------------------------------------

bool DBusAutoConfig::Configure(const QString& path) {
    return Later([this, p = Text(path)] { return config_.Configure(p); });
}
bool DBusAutoConfig::ConfigureCurrentEnclosure(const QString& text) {
    return Call([&] { return config_.ConfigureCurrentEnclosure(Text(text)); });
}
bool DBusAutoConfig::ConfigureEnclosure(const QString& path, uint qvNetId) {
    return Later([this, p = Text(path), qvNetId] { return config_.ConfigureEnclosure(p, qvNetId); });
}
bool DBusAutoConfig::ConfigureSystem() {
    return Later([this] { return config_.ConfigureSystem(); });
}
bool DBusAutoConfig::ForgeIDs() {
    return Call([&] { return config_.ForgeIDs(); });
}
bool DBusAutoConfig::DiscoverSystem() {
    return Call([&] { return config_.DiscoverSystem(); });
}
bool DBusAutoConfig::SaveModel(const QString& path) {
    return Call([&] { return config_.SaveModel(Text(path)); });
}
bool DBusAutoConfig::OpenFile(const QString& path) {
    return Call([&] { return config_.OpenFile(Text(path)); });
}
bool DBusAutoConfig::ForgeFileIDs(const QString& path) {
    return Call([&] { return config_.ForgeFileIDs(Text(path)); });
}
int DBusAutoConfig::Compare(const QString& path) {
    return Later([this, p = Text(path)] { return static_cast<int>(config_.Compare(p)); });
}
int DBusAutoConfig::CompareConfigNodeTypes(int type, const QString& path) {
    return Later([this, type, p = Text(path)] {
        return static_cast<int>(config_.CompareConfigNodeTypes(type, p));
    });
}
int DBusAutoConfig::CompareRootNodeTypes(int kind, const QString& path) {
    return Later([this, kind, p = Text(path)] {
        return static_cast<int>(config_.CompareRootNodeTypes(kind, p));
    });
}
int DBusAutoConfig::CompareNode(uint qvNetId, const QString& path) {
    return Later([this, qvNetId, p = Text(path)] {
        return static_cast<int>(config_.CompareNode(qvNetId, p));
    });
}
bool DBusAutoConfig::ForgeFileEnclosures(const QString& path) {
    return Call([&] { return config_.ForgeFileEnclosures(Text(path)); });
}
void DBusAutoConfig::SetDDDPConfigString(const QString& text) {
    Call([&] { config_.SetDDDPConfigString(Text(text)); });
}
QString DBusAutoConfig::GetDDDPConfigString() {
    return Call([&] { return QString::fromStdString(config_.GetDDDPConfigString()); });
}

// --- AutoBindable -------------------------------------------------------------------------------

bool DBusAutoBindable::SetMonitorDestination(const QString& name, short output, short vm) {
    return Call([&] { return bindable_.SetMonitorDestination(Text(name), output, vm); });
}
bool DBusAutoBindable::RemapKey(const QString& text, short a, short b, short c) {
    return Call([&] { return bindable_.RemapKey(Text(text), a, b, c); });
}

// --- AutoWindow ---------------------------------------------------------------------------------

bool DBusAutoWindow::Visible() const { return window_.GetVisible(); }
void DBusAutoWindow::SetVisible(bool visible) { window_.SetVisible(visible); }
void DBusAutoWindow::Refresh() {
    Call([&] { window_.Refresh(); });
}
bool DBusAutoWindow::ReportErrors(const QString& path) {
    return Call([&] { return window_.ReportErrors(Text(path)); });
}
void DBusAutoWindow::ClearErrors() {
    Call([&] { window_.ClearErrors(); });
}

// --- Document -----------------------------------------------------------------------------------

QDBusObjectPath DBusDocument::AutoConfigPath() const {
    // These paths must be the ones that Start registers, or a client that follows them finds no
    // object.
    return QDBusObjectPath(QString::fromLatin1(kAutoConfigPath));
}
QDBusObjectPath DBusDocument::AutoWindowPath() const {
    return QDBusObjectPath(QString::fromLatin1(kAutoWindowPath));
}
QDBusObjectPath DBusDocument::AutoBindablePath() const {
    return QDBusObjectPath(QString::fromLatin1(kAutoBindablePath));
}

// --- Server -------------------------------------------------------------------------------------

namespace {

// The main window: shown maximised or hidden.
class WidgetWindow : public IAutomationWindow {
public:
    explicit WidgetWindow(QWidget& window) : window_(window) {}
    bool IsVisible() const override { return window_.isVisible(); }
    void SetVisible(bool visible) override {
        if (visible) {
            window_.showMaximized();
        } else {
            window_.hide();
        }
    }

private:
    QWidget& window_;
};

}  // namespace

// The order of the members matters. The window comes before the automation that is given its
// address, and the automation before the objects that wrap its parts. The root comes before its
// children: members are destroyed in reverse, so each child leaves the root first, and the root
// never tries to delete an object that is a member here.
struct DBusAutomationServer::Parts {
    Parts(ZoDocument& document, QWidget& mainWindow)
        : window(mainWindow),
          automation(document, &window),
          documentObject(&root),
          config(automation.GetAutoConfig(), &root),
          bindable(automation.GetAutoBindable(), &root),
          windowObject(automation.GetAutoWindow(), &root) {}

    WidgetWindow window;
    DocumentAutomation automation;
    QObject root;
    DBusDocument documentObject;
    DBusAutoConfig config;
    DBusAutoBindable bindable;
    DBusAutoWindow windowObject;
    bool registered = false;
};

DBusAutomationServer::DBusAutomationServer(ZoDocument& document, QWidget& mainWindow)
    : parts_(std::make_unique<Parts>(document, mainWindow)) {}

DBusAutomationServer::~DBusAutomationServer() {
    // Set once all four objects are registered, so a server that was never started leaves the bus
    // alone.
    if (parts_->registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (const char* path : {kAutoWindowPath, kAutoBindablePath, kAutoConfigPath, kDocumentPath}) {
            bus.unregisterObject(QString::fromLatin1(path));
        }
        bus.unregisterService(ServiceName());
    }
}

QString DBusAutomationServer::ServiceName() {
    // The process id keeps the names of several running instances apart: process 4321 takes the
    // prefix followed by 4321.
    return QString::fromLatin1(kAutomationServicePrefix) + QString::number(::getpid());
}

bool DBusAutomationServer::Start(std::string& why) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        why = "Automation needs a D-Bus session bus, and none could be reached: " +
              bus.lastError().message().toStdString();
        return false;
    }
    // Only slots and properties marked scriptable in their classes can be reached from the bus.
    constexpr auto kExport =
        QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableProperties;
    const std::pair<const char*, QObject*> objects[] = {
        {kDocumentPath, &parts_->documentObject},
        {kAutoConfigPath, &parts_->config},
        {kAutoWindowPath, &parts_->windowObject},
        {kAutoBindablePath, &parts_->bindable},
    };
    for (const auto& [path, object] : objects) {
        if (!bus.registerObject(QString::fromLatin1(path), object, kExport)) {
            why = std::string("Automation could not serve ") + path + ": " +
                  bus.lastError().message().toStdString();
            return false;
        }
    }
    // Set before the name is requested, so that the destructor still takes the objects off the bus
    // when the name is refused.
    parts_->registered = true;
    // The name comes last: a client that waits for it to appear finds all the objects in place.
    if (!bus.registerService(ServiceName())) {
        why = "Automation could not take the bus name " + ServiceName().toStdString() + ": " +
              bus.lastError().message().toStdString();
        return false;
    }
    return true;
}

}  // namespace qv::ui
