#pragma once
// The automation objects served on the D-Bus session bus: one server per
// program instance, under the name "Tessaly.Application.p<pid>", with the
// document at "/Document" and its three objects below it. A failing member
// answers the D-Bus error "Tessaly.Error.Automation" whose message is the
// error's code and text ("<code>: <text>"). The members that configure or
// compare answer when their operation has ended.

#include <memory>
#include <string>

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>

#include "app/Automation.h"

class QWidget;

namespace qv {
class ZoDocument;
}

namespace qv::ui {

inline constexpr const char* kAutomationServicePrefix = "Tessaly.Application.p";
inline constexpr const char* kAutomationErrorName = "Tessaly.Error.Automation";
inline constexpr const char* kDocumentPath = "/Document";
inline constexpr const char* kAutoConfigPath = "/Document/AutoConfig";
inline constexpr const char* kAutoWindowPath = "/Document/AutoWindow";
inline constexpr const char* kAutoBindablePath = "/Document/AutoBindable";

// What a failed member's D-Bus error says.
QString AutomationErrorMessage(const AutomationFault& fault);

// Runs member bodies for the objects below: faults become the call's error
// reply; a delayed member answers once its body has run, after the call's
// dispatch has returned.
class AutomationObject : public QObject, protected QDBusContext {
    Q_OBJECT
protected:
    explicit AutomationObject(QObject* parent) : QObject(parent) {}
    template <class Body>
    auto Call(Body&& body) -> decltype(body());
    template <class Body>
    auto Later(Body body) -> decltype(body());
    void Fail(const QString& message);
};

class DBusAutoConfig : public AutomationObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Tessaly.AutoConfig")
public:
    DBusAutoConfig(AutoConfig& config, QObject* parent) : AutomationObject(parent), config_(config) {}

public Q_SLOTS:
    Q_SCRIPTABLE bool Configure(const QString& path);
    Q_SCRIPTABLE bool ConfigureCurrentEnclosure(const QString& text);
    Q_SCRIPTABLE bool ConfigureEnclosure(const QString& path, uint qvNetId);
    Q_SCRIPTABLE bool ConfigureSystem();
    Q_SCRIPTABLE bool ForgeIDs();
    Q_SCRIPTABLE bool DiscoverSystem();
    Q_SCRIPTABLE bool SaveModel(const QString& path);
    Q_SCRIPTABLE bool OpenFile(const QString& path);
    Q_SCRIPTABLE bool ForgeFileIDs(const QString& path);
    Q_SCRIPTABLE int Compare(const QString& path);
    Q_SCRIPTABLE int CompareConfigNodeTypes(int type, const QString& path);
    Q_SCRIPTABLE int CompareRootNodeTypes(int kind, const QString& path);
    Q_SCRIPTABLE int CompareNode(uint qvNetId, const QString& path);
    Q_SCRIPTABLE bool ForgeFileEnclosures(const QString& path);
    Q_SCRIPTABLE void SetDDDPConfigString(const QString& text);
    Q_SCRIPTABLE QString GetDDDPConfigString();

private:
    AutoConfig& config_;
};

class DBusAutoBindable : public AutomationObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Tessaly.AutoBindable")
public:
    DBusAutoBindable(AutoBindable& bindable, QObject* parent)
        : AutomationObject(parent), bindable_(bindable) {}

public Q_SLOTS:
    Q_SCRIPTABLE bool SetMonitorDestination(const QString& name, short output, short vm);
    Q_SCRIPTABLE bool RemapKey(const QString& text, short a, short b, short c);

private:
    AutoBindable& bindable_;
};

class DBusAutoWindow : public AutomationObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Tessaly.AutoWindow")
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible SCRIPTABLE true)
public:
    DBusAutoWindow(AutoWindow& window, QObject* parent) : AutomationObject(parent), window_(window) {}
    bool Visible() const;
    void SetVisible(bool visible);

public Q_SLOTS:
    Q_SCRIPTABLE void Refresh();
    Q_SCRIPTABLE bool ReportErrors(const QString& path);
    Q_SCRIPTABLE void ClearErrors();

private:
    AutoWindow& window_;
};

// The document: its three objects as read-only properties (a write is the
// bus's own read-only refusal).
class DBusDocument : public AutomationObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Tessaly.Document")
    Q_PROPERTY(QDBusObjectPath AutoConfig READ AutoConfigPath SCRIPTABLE true)
    Q_PROPERTY(QDBusObjectPath AutoWindow READ AutoWindowPath SCRIPTABLE true)
    Q_PROPERTY(QDBusObjectPath AutoBindable READ AutoBindablePath SCRIPTABLE true)
public:
    explicit DBusDocument(QObject* parent) : AutomationObject(parent) {}
    QDBusObjectPath AutoConfigPath() const;
    QDBusObjectPath AutoWindowPath() const;
    QDBusObjectPath AutoBindablePath() const;
};

// The server of one document and one main window.
class DBusAutomationServer {
public:
    DBusAutomationServer(ZoDocument& document, QWidget& mainWindow);
    ~DBusAutomationServer();
    DBusAutomationServer(const DBusAutomationServer&) = delete;
    DBusAutomationServer& operator=(const DBusAutomationServer&) = delete;

    // Registers the objects and the service name on the session bus; false
    // with the reason when there is no session bus or the name is taken.
    // Scripts call it from a new connection each time, so the server stays
    // until the program is ended (or its window, once shown, is closed).
    bool Start(std::string& why);
    // "Tessaly.Application.p" and the process id.
    static QString ServiceName();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace qv::ui
