#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "model/BindableNode.h"

namespace qv {

class ExceptionAccumulator;
class QvProgress;
struct ControllerReport;

// Base of the controllers (front panels, key panels, single-bus controllers):
// a bindable node that may carry a five-digit password. Every controller
// constructed in the process is counted; the count gives default names.
class AbstractController : public BindableNode {
public:
    static constexpr std::size_t kPasswordLength = 5;
    static constexpr std::int32_t kHighestPasswordDigit = 7;
    using PasswordDigits = std::array<std::uint8_t, kPasswordLength>;
    // The default controller password until start-up sets the one of the
    // preferences (SetDefaultPassword).
    static constexpr PasswordDigits kFactoryDefaultPassword{0, 0, 0, 0, 0};

    // Counts the controller. A name or abbreviation given as exactly "None"
    // becomes "FPC-" or "Front Panel Controller -" followed by the new count.
    AbstractController(std::uint32_t qvNetId, const std::string& name,
                       const std::string& abbreviation, bool hasPassword,
                       const std::string& serialNumber, ZoCoreRootNode model);

    // ConfigNode face.
    // Reports a ControllerReport to Reporter::ReportController.
    void Accept(Reporter& reporter) override;
    // Controllers of this base have no copy; the concrete kinds may.
    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Controller; }
    // Scores out of 30: node type 10, then QvNet ID, serial number, password
    // support and model 5 each; differences go to errors.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    bool AssertValid() const override { return true; }
    // Downloads the name (BindableNode::ConfigureName) and answers its result.
    bool Configure(ExceptionAccumulator& errors, QvProgress& progress) override;

    // RootNode face.
    std::unique_ptr<RootNode> CreateStencil() const override { return nullptr; }
    void Update(const RootNode& /*other*/, ExceptionAccumulator& /*errors*/) override {}
    // The number of controllers constructed in the process.
    std::int32_t GetInstanceCount() const override { return GetControllerCount(); }

    // Downloads the password; nothing here (key panels download theirs).
    virtual bool ConfigurePassword(ExceptionAccumulator& errors, QvProgress& progress);
    // Stores the five digits when every one of them is 0 to 7; otherwise
    // answers false and keeps the stored password.
    virtual bool SetPassword(const std::array<std::int32_t, kPasswordLength>& digits);
    // The stored digits (all 0 until a password is set).
    virtual const PasswordDigits& GetPasswordDigits() const { return password_; }
    // Whether the stored password is one the device takes; false here.
    virtual bool HasValidPassword() const { return false; }
    // Copies the five digits when the buffer holds exactly five; any other
    // size copies nothing and answers false.
    virtual bool GetPassword(std::span<std::uint8_t> buffer) const;

    bool HasPassword() const { return hasPassword_; }
    // Takes name, abbreviation and serial number from an edited record.
    void SetProperties(const BindableReport& report);

    static std::int32_t GetControllerCount();
    // Tests only: the count starts again from 0.
    static void ResetControllerCountForTesting();

    // The default controller password: a process-wide setting that new
    // controllers with a password take when they are created (the key panels
    // and the Torvane RTV controller). Setting it refuses (false, unchanged)
    // unless every digit is 0 to 7.
    static PasswordDigits GetDefaultPassword();
    static bool SetDefaultPassword(const std::array<std::int32_t, kPasswordLength>& digits);
    // Tests only: back to kFactoryDefaultPassword.
    static void ResetDefaultPasswordForTesting();

protected:
    // Stores the default controller password in force now.
    void TakeDefaultPassword();
    // Every stored digit is 0 to 7.
    bool PasswordDigitsValid() const;

    // The record that Accept reports: the bindable part (monitor entries when
    // the node has a monitor destination, then the bound targets) and the
    // password support, with the digits when supported.
    void FillControllerReport(ControllerReport& report) const;

private:
    bool hasPassword_;
    PasswordDigits password_{};
};

}  // namespace qv
