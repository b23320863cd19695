/*
 * Chooses, installs and reports the communication link of a document. Settings come from the
 * preferences, a dialog or a caller and pass through Apply into QvNetQuery; errors collected in
 * the application's accumulator decide what is shown. kind_ is the link kind the menus mark, and
 * settings_ holds the settings last adopted. TCP/IP also needs a login, which must be handed over
 * before Apply; Apply wipes it again once another kind of link is in force.
 */
#include "app/LinkCommands.h"

#include <atomic>
#include <exception>

#include "app/AppPorts.h"
#include "app/AppPreferences.h"
#include "app/CommandRegistry.h"
#include "app/DisplayText.h"
#include "app/LastConfigurationCommands.h"
#include "app/LinkDialogs.h"
#include "app/LinkTexts.h"
#include "app/ValidLinkKind.h"
#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/InformationUI.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "net/AuthenticationSettings.h"

namespace qv {
namespace {

// One switch for the whole process, shared by all documents. As a function-local static it is
// created on first use, whatever the start-up order.
std::atomic<bool>& OpenAtConstruction() {
    static std::atomic<bool> on = false;
    return on;
}

// Tells settings of a real link from an empty or unknown type, which EstablishLink refuses without
// touching the link layer.
bool IsLinkKind(std::uint32_t type) {
    switch (type) {
        case CommLinkType_Serial:
        case CommLinkType_Ethernet:
        case CommLinkType_Modem:
        case CommLinkType_UDP:
        case CommLinkType_TCP:
            return true;
        default:
            return false;
    }
}

std::string CutToSettingsText(const std::string& text) {
    return std::string(CutToBytes(text, kMaxSettingsTextLength));
}

}  // namespace

std::string LinkStatusText() {
    return ReplaceInvalidUtf8(std::string(LinkText::kCurrentSettings) +
                              DescribeCommunicationSettings());
}

DocumentLink::DocumentLink(ZoDocument& document) : document_(document) {
    // The stored last link; until it is opened it is only the kind the menus
    // check.
    kind_ = document_.App().LoadCommunicationSettings(settings_, Pref::kLinkKindLast);
}

// Keeps the login from outliving the document in the link layer.
DocumentLink::~DocumentLink() { ForgetCredentials(); }

void DocumentLink::SetOpenLastLinkOnConstruction(bool on) { OpenAtConstruction() = on; }

bool DocumentLink::OpensLastLinkOnConstruction() { return OpenAtConstruction(); }

// --- Applying settings ------------------------------------------------------------------------

bool DocumentLink::Apply(ExceptionAccumulator& errors, const CommunicationSettings& settings) {
    // Both outcomes are followed by a look at the link really in force, not at the settings asked
    // for. A refused change from TCP/IP to UDP therefore keeps the login, while a refused change
    // from serial to TCP/IP drops the login just handed over.
    const bool applied = QvNetQuery::SetCommunicationSettings(errors, settings);
    // A refused install leaves the settings in force before it; either way,
    // credentials serve no link that is not TCP/IP.
    if (QvNetQuery::GetCommunicationSettings().GetType() != CommLinkType_TCP) ForgetCredentials();
    return applied;
}

void DocumentLink::HandOverCredentials(ExceptionAccumulator& errors,
                                       const AuthenticationSettings& login) {
    // Whatever type the dialog's login has, a plain-text one is built from its name and password.
    const AuthenticationSettings plain(AuthenticationType_PlainText, login.UserNameView(),
                                       login.PasswordView());
    QvNetQuery::SetAuthenticationSettings(errors, plain);
    credentialsHandedOver_ = true;
}

void DocumentLink::ForgetCredentials() {
    // Apply comes here for every link that is not TCP/IP; without a login handed over there is
    // nothing to overwrite.
    if (!credentialsHandedOver_) return;
    credentialsHandedOver_ = false;
    // Kept apart from the application's errors, because EstablishLink counts those around Apply
    // and a failure here must not look like a link error.
    ExceptionAccumulator unused;
    // The link layer's copy is overwritten by empty fields.
    QvNetQuery::SetAuthenticationSettings(unused, AuthenticationSettings());
}

void DocumentLink::WarnTcpLoginOnce() {
    if (tcpWarningShown_) return;
    // Set before the box opens, so a call made while it waits does not open a second one.
    tcpWarningShown_ = true;
    document_.App().Prompt().Message(LinkText::kTcpLoginNotEncrypted, PromptIcon::Warning);
}

// --- EstablishLink ----------------------------------------------------------------------------

bool DocumentLink::EstablishLink(bool interactive, LinkKind kind,
                                 const std::optional<CommunicationSettings>& given) {
    // Works in two ways. With settings given it installs them without a dialog; otherwise it loads
    // the stored record of the kind, lets the person edit it where the kind has a dialog, saves
    // the edit and then installs it. Either way the error counts before and after the install go
    // to Outcome, so errors already in the accumulator do not count: 2 before and 3 after is one
    // new error.
    ZoApp& app = document_.App();
    ExceptionAccumulator& errors = app.GetErrorAccumulator();
    IFrame& frame = app.Frame();
    int before = 0;
    int after = 0;

    if (given) {
        kind_ = kind;
        if (!IsLinkKind(given->GetType())) return false;
        kind_ = given->GetType();
        {
            // The wait cursor ends with this block, before Outcome can open a box.
            WaitCursor wait(frame);
            frame.SetStatusText(LinkText::kVerifyingLink);
            before = errors.Count(ErrorRating_Error);
            if (Apply(errors, *given)) {
                settings_ = *given;
            } else {
                // With no kind, no link command is marked and changing the settings is disabled
                // until a kind is chosen; settings_ keeps its earlier value.
                kind_ = kLinkKindNone;
            }
            after = errors.Count(ErrorRating_Error);
        }
        return Outcome(before, after);
    }

    // Callers pass interactive whenever they give no settings.
    (void)interactive;
    const LinkKind old = kind_;
    kind_ = kind;
    CommunicationSettings record(static_cast<CommLinkType>(ValidLinkKind(kind)), 1);
    app.LoadCommunicationSettings(record, kind);
    const auto ended = [&](bool ok) { return ok ? ZoDocument::kModalOk : ZoDocument::kModalCancel; };
    const auto cancelled = [&] {
        kind_ = old;
        return false;
    };
    // The UDP and TCP/IP dialogs: the address and port edited, then stored.
    const auto editAddress = [&](auto& fields, const auto& edit) {
        // The edit callback holds the same fields object by reference, so what the person types is
        // read back from it below.
        fields.address = record.GetIPAddress();
        fields.port = record.GetPort();
        if (document_.DoModalGuarded([&] { return ended(edit()); }) != ZoDocument::kModalOk) {
            return false;
        }
        record.SetPort(fields.port);
        record.SetIPAddress(CutToSettingsText(fields.address));
        // Saved before it is verified, so an address that fails to connect is there to correct
        // next time.
        app.SaveCommunicationSettings(record, fields.useAtNextStartup);
        settings_ = record;
        return true;
    };
    switch (kind) {
        case Pref::kLinkKindSerial: {
            SerialLinkFields fields;
            // Stored ports count from 1, the dialog's index from 0: port 3 shows as index 2 and
            // goes back as 3. Port 0 also shows as index 0, and OK without a change then stores 1.
            fields.portIndex = record.GetPort() > 0 ? record.GetPort() - 1 : 0;
            fields.baudRate = record.GetBaudRate();
            if (document_.DoModalGuarded([&] { return ended(app.Dialogs().EditSerialLink(fields)); }) !=
                ZoDocument::kModalOk) {
                return cancelled();
            }
            record.SetPort(fields.portIndex + 1);
            record.SetBaudRate(fields.baudRate);
            record.SetUseOldFraming(
                app.GetBoolPreference(Pref::kUseOldSPFraming, Pref::kUserPreferences));
            app.SaveCommunicationSettings(record, fields.useAtNextStartup);
            settings_ = record;
            break;
        }
        case Pref::kLinkKindEthernet: {
            EthernetLinkFields fields;
            fields.adapterIndex = static_cast<std::int32_t>(record.GetPort());
            fields.llcEnabled = record.GetLLCEnabled();
            if (document_.DoModalGuarded(
                    [&] { return ended(app.Dialogs().EditEthernetLink(fields)); }) !=
                ZoDocument::kModalOk) {
                return cancelled();
            }
            // No adapter chosen: the settings as loaded go on to verification.
            if (fields.adapterIndex != -1) {
                record.SetPort(static_cast<std::uint32_t>(fields.adapterIndex));
                record.SetLLCEnabled(fields.llcEnabled);
                record.SetNICName(CutToSettingsText(fields.adapterName));
                app.SaveCommunicationSettings(record, fields.useAtNextStartup);
                settings_ = record;
            }
            break;
        }
        case Pref::kLinkKindUDP: {
            UDPLinkFields fields;
            if (!editAddress(fields, [&] { return app.Dialogs().EditUDPLink(fields); })) {
                return cancelled();
            }
            break;
        }
        case Pref::kLinkKindTCP: {
            TCPLinkFields fields;
            if (!editAddress(fields, [&] { return app.Dialogs().EditTCPLink(fields); })) {
                return cancelled();
            }
            WarnTcpLoginOnce();
            // Done before Apply below, so the login is in place when the link is opened.
            HandOverCredentials(errors, fields.credentials);
            break;
        }
        default:
            // Kinds without a dialog re-apply their stored settings.
            break;
    }

    before = errors.Count(ErrorRating_Error);
    frame.SetStatusText(LinkText::kVerifyingLink);
    {
        WaitCursor wait(frame);
        Apply(errors, record);
    }
    after = errors.Count(ErrorRating_Error);
    return Outcome(before, after);
}

bool DocumentLink::Outcome(int errorsBefore, int errorsAfter) {
    IFrame& frame = document_.App().Frame();
    // Only new errors matter. ReportErrors has the last word: when it answers false, the link
    // counts as established and the status line stays as it is.
    if (errorsAfter - errorsBefore > 0) {
        if (document_.ReportErrors()) {
            frame.SetStatusText(LinkText::kLinkOpenError);
            return false;
        }
        return true;
    }
    frame.SetStatusText(LinkStatusText());
    return true;
}

// --- Start-up and status line -----------------------------------------------------------------

void DocumentLink::OpenLastLink() {
    ZoApp& app = document_.App();
    try {
        WaitCursor wait(app.Frame());
        // Set only by a successful open, so a failed start may be tried again, while a call after
        // a success does nothing.
        if (linkOpened_) return;
        CommunicationSettings record;
        if (app.GetBoolPreference(Pref::kUseLastCommunicationLink, Pref::kUserPreferences)) {
            kind_ = app.LoadCommunicationSettings(record, Pref::kLinkKindLast);
        } else {
            app.LoadCommunicationSettings(record, kind_);
        }
        if (EstablishLink(false, kind_, record)) {
            linkOpened_ = true;
        } else {
            // Unattended starts write it to the diagnostics stream.
            app.Prompt().Message(LinkText::kUnableToOpenLink, PromptIcon::None);
        }
    } catch (const QvException&) {
        // The document is made in any case.
    } catch (const std::exception&) {
    } catch (const OperationCancelled&) {
        throw;
    } catch (...) {
    }
}

void DocumentLink::UpdateLinkStatusText() { document_.App().Frame().SetStatusText(LinkStatusText()); }

// --- Commands ---------------------------------------------------------------------------------

void DocumentLink::FinishKindCommand(LinkKind kind, const char* question) {
    // Asks only after errors. The answer goes straight to ShowErrorDialog, and without a person it
    // is No. The kind is adopted even after errors, so the menu marks what was chosen.
    ZoApp& app = document_.App();
    if (document_.ReportErrors()) {
        Question ask;
        ask.text = question;
        ask.buttons = QuestionButtons::YesNo;
        ask.icon = PromptIcon::Warning;
        ask.unattended = PromptAnswer::No;
        app.ShowErrorDialog(app.Prompt().Ask(ask) == PromptAnswer::Yes);
        document_.AnnounceErrors(false);
    }
    kind_ = kind;
    app.Frame().SetStatusText(LinkStatusText());
}

void DocumentLink::ApplyStoredKind(LinkKind kind, const char* question) {
    // Installs the stored settings without a dialog. BeginCommand comes first because it starts a
    // fresh accumulator, so that FinishKindCommand reports the errors of this install alone.
    document_.RunGuarded([&] {
        if (document_.RefuseWhenBusy()) return;
        document_.BeginCommand();
        ZoApp& app = document_.App();
        CommunicationSettings record;
        app.LoadCommunicationSettings(record, kind);
        Apply(app.GetErrorAccumulator(), record);
        settings_ = record;
        FinishKindCommand(kind, question);
    });
}

void DocumentLink::OnSerialPort() {
    ApplyStoredKind(Pref::kLinkKindSerial, LinkText::kSerialSettingsInvalid);
}

void DocumentLink::OnUDP() { ApplyStoredKind(Pref::kLinkKindUDP, LinkText::kUDPSettingsInvalid); }

void DocumentLink::OnEthernet() {
    document_.RunGuarded([&] {
        if (document_.RefuseWhenBusy()) return;
        document_.BeginCommand();
        ZoApp& app = document_.App();
        CommunicationSettings record;
        app.LoadCommunicationSettings(record, Pref::kLinkKindEthernet);
        const char* name = record.GetNICName();
        if (name != nullptr && std::string(name) == LinkText::kDefaultAdapterName) {
            // No adapter was ever chosen: the set-up picks one in the dialog,
            // stores it, verifies it once and reports as a set-up does. A
            // cancelled dialog leaves the kind and the link as they were.
            EstablishLink(true, Pref::kLinkKindEthernet, std::nullopt);
            return;
        }
        settings_ = record;
        Apply(app.GetErrorAccumulator(), settings_);
        FinishKindCommand(Pref::kLinkKindEthernet, LinkText::kEthernetSettingsInvalid);
    });
}

void DocumentLink::OnTCPIP() {
    document_.RunGuarded([&] {
        if (document_.RefuseWhenBusy()) return;
        document_.BeginCommand();
        ZoApp& app = document_.App();
        ExceptionAccumulator& errors = app.GetErrorAccumulator();
        CommunicationSettings record;
        app.LoadCommunicationSettings(record, Pref::kLinkKindTCP);
        // Unlike the serial and UDP commands, this one asks every time: the login is not part of
        // the stored record and has to be given again.
        TCPLinkFields fields;
        fields.address = record.GetIPAddress();
        fields.port = record.GetPort();
        // Only OK goes on: a dialog that failed has given nothing to store.
        if (document_.DoModalGuarded([&] {
                return app.Dialogs().EditTCPLink(fields) ? ZoDocument::kModalOk
                                                         : ZoDocument::kModalCancel;
            }) != ZoDocument::kModalOk) {
            return;
        }
        record.SetPort(fields.port);
        record.SetIPAddress(CutToSettingsText(fields.address));
        app.SaveCommunicationSettings(record, fields.useAtNextStartup);
        WarnTcpLoginOnce();
        HandOverCredentials(errors, fields.credentials);
        Apply(errors, record);
        settings_ = record;
        if (document_.ReportErrors()) {
            // No question here, unlike the other kinds: the error list opens at once.
            app.ShowErrorDialog(true);
            document_.AnnounceErrors(false);
        }
        kind_ = Pref::kLinkKindTCP;
        app.Frame().SetStatusText(LinkStatusText());
    });
}

void DocumentLink::OnChangeCommSettings() {
    document_.RunGuarded([&] {
        if (document_.RefuseWhenBusy()) return;
        document_.BeginCommand();
        // Without settings this takes the dialog path for the current kind. Outcome has already
        // reported any errors, so the answer is not needed.
        EstablishLink(true, kind_, std::nullopt);
    });
}

void DocumentLink::OnErrorDialog() {
    document_.RunGuarded([&] {
        // No BeginCommand here: its fresh accumulator would lose the very errors to be listed.
        ZoApp& app = document_.App();
        ExceptionAccumulator& errors = app.GetErrorAccumulator();
        if (InformationUI* ui = app.GetInformationUI()) {
            const auto* list = dynamic_cast<const IErrorDialog*>(ui);
            // Minus one when the interface is no error dialog, so even an empty accumulator is
            // reported to it. With a list of 3 rows, 5 errors are reported and 3 are not.
            const int rows = list != nullptr ? list->GetErrorCount() : -1;
            // Errors the list does not show yet go in first; the list shows
            // each error once.
            if (errors.Count() > rows) errors.ReportTo(*ui);
        }
        app.ShowErrorDialog(true);
    });
}

// --- Registration -----------------------------------------------------------------------------

bool DocumentLink::LinkCommandEnabled() const { return !document_.IsBusy(); }

void DocumentLink::RegisterCommands(CommandRegistry& registry) {
    // Builds the update rule of one kind. The kind is captured by value because the parameter is
    // gone once this returns.
    const auto checkedWhen = [this](LinkKind kind) {
        return [this, kind] { return CommandState{LinkCommandEnabled(), kind_ == kind, {}}; };
    };
    registry.Register(CommandId::kSerialPort, [this] { OnSerialPort(); },
                      checkedWhen(Pref::kLinkKindSerial));
    registry.Register(CommandId::kEthernet, [this] { OnEthernet(); },
                      checkedWhen(Pref::kLinkKindEthernet));
    registry.Register(CommandId::kTCPIP, [this] { OnTCPIP(); }, checkedWhen(Pref::kLinkKindTCP));
    registry.Register(CommandId::kUDP, [this] { OnUDP(); }, checkedWhen(Pref::kLinkKindUDP));
    registry.Register(CommandId::kChangeCommSettings, [this] { OnChangeCommSettings(); }, [this] {
        return CommandState{LinkCommandEnabled() && kind_ != kLinkKindNone, false, {}};
    });
    registry.Register(CommandId::kErrorDialog, [this] { OnErrorDialog(); }, [this] {
        return CommandState{document_.App().GetErrorAccumulator().Count() > 0, false, {}};
    });
}

// One call sets up both groups. The registered handlers hold pointers to the link and the
// document, so both must outlive the registry's use of them.
void RegisterLinkCommands(CommandRegistry& registry, ZoDocument& document) {
    document.GetLink().RegisterCommands(registry);
    RegisterLastConfigurationCommands(registry, document);
}

}  // namespace qv
