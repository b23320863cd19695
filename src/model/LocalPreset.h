#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ConfigNode.h"
#include "model/ReportRecords.h"

namespace qv {

// A stored set of crosspoints of one virtual matrix: for some outputs the
// input switched to them (input 0 disconnects the output) and a list of
// inputs that the preset disconnects. The editing operations keep an output
// to one entry and never switch an input that the preset disconnects.
class LocalPreset : public ConfigNode {
public:
    // The name as given, "None" too (DefaultName for the preset's default).
    LocalPreset(std::int32_t number, const std::string& name, const std::string& label);
    // The default name of the preset of the number: "LP-" and the number.
    static std::string DefaultName(std::int32_t number);
    // Name, number, comprehensive flag and label of other; with deep also its
    // switches and input disconnects.
    LocalPreset(const LocalPreset& other, bool deep);
    ~LocalPreset() override;
    LocalPreset& operator=(const LocalPreset&) = delete;

    void Accept(Reporter& reporter) override;
    std::unique_ptr<ConfigNode> Clone() const override;
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_LocalPreset; }
    // Scores names, flags, input disconnects and switches; each difference is
    // reported to errors as a ZoModelError.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    // False for a preset without any switch or input disconnect.
    bool AssertValid() const override;

    std::int32_t GetNumber() const { return number_; }
    // Ignores numbers below 1.
    void SetNumber(std::int32_t number);
    std::string GetLabel() const { return label_; }
    void SetLabel(const std::string& label) { label_ = label; }
    bool IsComprehensive() const { return comprehensive_; }
    void SetComprehensive(bool comprehensive) { comprehensive_ = comprehensive; }

    // False when the input is disconnected or the output has an entry.
    bool CanAddSwitch(std::uint16_t output, std::uint16_t input) const;
    // Enters output -> input, or for output 0 disconnects the input; answers
    // CanAddSwitch and changes nothing when it is false.
    bool AddSwitch(std::uint16_t output, std::uint16_t input);
    // Output 0: the first occurrence of the input leaves the disconnect list;
    // otherwise the entry goes when it is exactly output -> input.
    void RemoveSwitch(std::uint16_t output, std::uint16_t input);
    void RemoveOutput(std::uint16_t output);
    // The input leaves the disconnect list (first occurrence) and every switch
    // to it is erased.
    void RemoveInput(std::uint16_t input);
    // RemoveInput, then the input is disconnected.
    void AddInputDisconnect(std::uint16_t input);
    // The output's entry becomes output -> 0.
    void AddOutputDisconnect(std::uint16_t output);

    // Appends the outputs switched to the input, ascending, and answers their
    // count; 0 (nothing appended) for a disconnected input, -1 when no output
    // takes it.
    std::int32_t GetOutputsForInput(std::uint16_t input, std::vector<std::uint16_t>& outputs) const;
    // The output's input (0: disconnected); -1 when the output has no entry.
    std::int32_t GetInputForOutput(std::uint16_t output) const;

    const PresetSwitchMap& GetSwitchMap() const { return switches_; }
    const std::vector<std::uint16_t>& GetInputDisconnectList() const { return inputDisconnects_; }
    void GetSwitches(PresetSwitchMap& out) const;
    void GetInputDisconnects(std::vector<std::uint16_t>& out) const;
    // Appends every output whose entry holds input 0.
    void GetOutputDisconnects(std::vector<std::uint16_t>& out) const;
    // Switch entries plus input disconnects.
    std::size_t GetEntryCount() const { return switches_.size() + inputDisconnects_.size(); }

    // Takes name, number, label, flag, switches and input disconnects of other.
    void Assign(const LocalPreset& other);
    // Name and label from a record edited on a property page.
    void SetNameAndLabel(const LocalPresetReport& record);

    // Same name, flag, label and number, and the same switches and input
    // disconnects.
    bool IsEqual(const LocalPreset& other) const;

private:
    bool IsInputDisconnected(std::uint16_t input) const;

    std::int32_t number_;
    bool comprehensive_ = false;
    std::string label_;
    PresetSwitchMap switches_;
    std::vector<std::uint16_t> inputDisconnects_;
};

}  // namespace qv
