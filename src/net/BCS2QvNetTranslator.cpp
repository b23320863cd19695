/*
 * Runs two separate parsers, one for the switcher's replies and one for command text, each filling
 * its own record. On the reply path ReceiveBCSChar feeds the parser and passes a finished reply to
 * OnComplete; a status echo is kept in saved_ until its list ends in OnListClosed, while the other
 * handled replies are answered at once. On the command path SendChar echoes characters until
 * Execute runs the finished command and writes its result. The paths share just the two interface
 * pointers under lock_; the reply state has no lock of its own.
 */
#include "net/BCS2QvNetTranslator.h"

#include <fmt/format.h>

#include <algorithm>

#include "net/SessionStatus.h"

namespace qv {
namespace {

// Error answers of the reply path (product-family status class 2).
constexpr std::uint8_t kErrorClass = 2;
constexpr std::uint16_t kErrorRequestFailed = 2;  // the switcher cancelled ("X")
constexpr std::uint16_t kErrorUnknownRequest = 4;

constexpr std::uint16_t kNoInput = 0xFFFF;
constexpr std::uint8_t kSideInputs = 0;
constexpr std::uint8_t kSideOutputs = 1;

// A command naming both sides, or neither, fails this test and OnlyOutputs alike; callers use that
// to turn it down.
bool OnlyInputs(const BCSCommand& c) { return !c.inputs.Empty() && c.outputs.Empty(); }
bool OnlyOutputs(const BCSCommand& c) { return c.inputs.Empty() && !c.outputs.Empty(); }

}  // namespace

BCS2QvNetTranslator::BCS2QvNetTranslator() {
    current_.defaultLevel = 0;
    command_.defaultLevel = 0;
    // clear() keeps the capacity, so output-status answers of up to kBCSChannelCapacity values are
    // built without a new allocation.
    scratch_.reserve(kBCSChannelCapacity);
}

bool BCS2QvNetTranslator::SetAnswerInterface(IBCSZoAnswers* answers) {
    std::lock_guard guard(lock_);
    const bool had = answers_ != nullptr;
    answers_ = answers;
    return had;
}

bool BCS2QvNetTranslator::SetRequestInterface(IBCSZoRequests* requests) {
    std::lock_guard guard(lock_);
    const bool had = requests_ != nullptr;
    requests_ = requests;
    return had;
}

// The pointer is copied under the lock and used after its release, so a callback may itself change
// the interfaces. Setting another one does not wait for a call in progress: the old object must
// outlive it.
IBCSZoAnswers* BCS2QvNetTranslator::Answers() const {
    std::lock_guard guard(lock_);
    return answers_;
}

IBCSZoRequests* BCS2QvNetTranslator::Requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

// ---------------------------------------------------------------------------
// The reply path.

bool BCS2QvNetTranslator::ReceiveBCS(std::string_view text) {
    // The result is that of the last character, and empty text gives false.
    bool result = false;
    for (const char c : text) result = ReceiveBCSChar(c);
    return result;
}

bool BCS2QvNetTranslator::ReceiveBCSChar(char character) {
    IBCSZoAnswers* answers = Answers();
    // Without an interface the character is dropped before the parser sees it, so the parse state
    // stays where it was.
    if (answers == nullptr) return false;
    switch (parser_.Feed(character)) {
        case BCSResult::Complete:
            OnComplete(*answers);
            break;
        case BCSResult::Cancelled:
            ErrorAnswer(*answers, kErrorRequestFailed);
            break;
        case BCSResult::ListOpened:
            // The parser reports an open list for every character inside it;
            // the list is acted on when it opens.
            if (replyState_ != ReplyState::Idle) break;
            // Set by a status echo in OnComplete and cleared by ResetReply, so one status command
            // accepts one list.
            if (awaitingReply_) {
                replyState_ = ReplyState::InList;
            } else {
                // ErrorAnswer sets the state back to Idle, so InForeignList has to be stored after
                // it. In the reverse order every further character of the list would find Idle and
                // send another error answer.
                ErrorAnswer(*answers, kErrorUnknownRequest);
                replyState_ = ReplyState::InForeignList;
            }
            break;
        case BCSResult::ListClosed:
            if (replyState_ == ReplyState::InList) {
                OnListClosed(*answers);
            } else if (replyState_ == ReplyState::InForeignList) {
                ResetReply();  // answered when it opened
            } else {
                ErrorAnswer(*answers, kErrorUnknownRequest);
            }
            break;
        case BCSResult::Error:
            ErrorAnswer(*answers, kErrorUnknownRequest);
            break;
        default:
            break;
    }
    // True says that the character was taken, even when it led to an error answer.
    return true;
}

void BCS2QvNetTranslator::ResetReply() {
    replyState_ = ReplyState::Idle;
    awaitingReply_ = false;
}

void BCS2QvNetTranslator::ErrorAnswer(IBCSZoAnswers& answers, std::uint16_t number) {
    answers.TxZoAnswer(0, kErrorClass, number, 0, {});
    // An error also gives up an awaited status list; a list that still arrives is then treated as
    // one nobody asked for.
    ResetReply();
}

void BCS2QvNetTranslator::OnComplete(IBCSZoAnswers& answers) {
    replyState_ = ReplyState::Idle;
    BCSCommand& c = current_;
    switch (c.type) {
        case BCSType_Route:
            // Text counts from 1 and the network from 0: "I2O3" becomes input 1, output 2.
            c.MakeZeroBased();
            if (c.inputs.Empty()) {
                ErrorAnswer(answers, kErrorUnknownRequest);
                return;
            }
            answers.TxInputStatusEvent(0, 0, c.inputs.At(0), c.outputs.Values());
            break;
        case BCSType_Status:
        case BCSType_VolumeStatus:
            // The list that follows is parsed into the same current_ record and would overwrite
            // the command, hence the copy. It is still counted from 1 here; OnListClosed converts
            // it once. The return skips ResetReply, which would clear awaitingReply_ again.
            saved_ = c;
            awaitingReply_ = true;
            return;
        case BCSType_Release:
            c.MakeZeroBased();
            if (OnlyInputs(c)) {
                answers.TxOutputStatusEvent(0, 0, c.inputs.Values());
            } else if (OnlyOutputs(c)) {
                answers.TxAllInputStatusEvent(0, 0, c.outputs.Values());
            } else {
                ErrorAnswer(answers, kErrorUnknownRequest);
                return;
            }
            break;
        case BCSType_RecallPreset:
        case BCSType_RecallPresets:
            answers.TxZoAcknowledge(0, 0);
            break;
        case BCSType_ClearAll:
            answers.TxClearAllRoutesEvent(0, 0);
            break;
        case BCSType_Volume:
            c.MakeZeroBased();
            if (OnlyInputs(c)) {
                answers.TxGainStatusEvent(0, 0, kSideInputs, c.inputs.At(0), c.variant);
            } else if (OnlyOutputs(c)) {
                answers.TxGainStatusEvent(0, 0, kSideOutputs, c.outputs.At(0), c.variant);
            } else {
                ErrorAnswer(answers, kErrorUnknownRequest);
                return;
            }
            break;
        case BCSType_RouteToAll:
            c.MakeZeroBased();
            answers.TxChangeToAllEvent(0, 0, c.inputs.At(0));
            break;
        default:
            return;
    }
    ResetReply();
}

void BCS2QvNetTranslator::OnListClosed(IBCSZoAnswers& answers) {
    // The listed numbers are in the current record's output list.
    const BCSNumberList& listed = current_.outputs;
    switch (saved_.type) {
        case BCSType_Status:
            saved_.MakeZeroBased();
            // listed refers into current_, so this converts the listed numbers too. The volume
            // branch leaves current_ alone, because its list holds a level and not a channel
            // number.
            current_.MakeZeroBased();
            if (saved_.inputs.Count() == 1 && saved_.outputs.Empty()) {
                answers.TxInputStatusAnswer(0, 0, saved_.inputs.At(0), listed.Values());
            } else if (saved_.inputs.Empty() && !saved_.outputs.Empty()) {
                // One value per output asked for; an output without one has
                // no input.
                scratch_.clear();
                // Values are matched to outputs by position. Asked for outputs 1, 2 and 3 and
                // given "( 5 )", this sends 4, 0xFFFF, 0xFFFF for outputs 0, 1, 2; surplus values
                // are ignored.
                for (std::size_t i = 0; i < saved_.outputs.Count(); ++i) {
                    scratch_.push_back(i < listed.Count() ? listed.At(i) : kNoInput);
                }
                answers.TxOutputStatusAnswer(0, 0, scratch_, saved_.outputs.Values());
            }
            break;
        case BCSType_Volume:
            return;
        case BCSType_VolumeStatus:
            saved_.MakeZeroBased();
            // Checked before the At(0) reads below, which need at least one value.
            if (listed.Empty()) {
                ErrorAnswer(answers, kErrorUnknownRequest);
                return;
            }
            if (OnlyInputs(saved_)) {
                answers.TxGainStatusAnswer(0, 0, kSideInputs, saved_.inputs.At(0), listed.At(0));
            } else if (OnlyOutputs(saved_)) {
                answers.TxGainStatusAnswer(0, 0, kSideOutputs, saved_.outputs.At(0), listed.At(0));
            } else {
                ErrorAnswer(answers, kErrorUnknownRequest);
                return;
            }
            break;
        default:
            ErrorAnswer(answers, kErrorUnknownRequest);
            return;
    }
    ResetReply();
}

// ---------------------------------------------------------------------------
// The command path.

bool BCS2QvNetTranslator::SendBCS(std::string_view text, std::string& reply,
                                  std::size_t capacity) {
    if (text.empty() || capacity < 1) return false;
    // Held through the request calls. The mutex is not recursive, so a request interface must not
    // call SendBCS or SendBCSChar from inside a request.
    std::lock_guard guard(commandLock_);
    // Drops a command left half entered by SendBCSChar, which keeps its parse state between calls.
    commandParser_.Reset();
    std::string output;
    bool result = false;
    for (const char c : text) {
        std::string one;
        result = SendChar(c, one, kBCSCharReplyCapacity);
        output += one;
        // One position of the capacity stays free: with 10, at most 9 characters are returned. On
        // overflow reply is left untouched and the remaining text is not parsed, but commands
        // completed before that point have already been carried out.
        if (output.size() >= capacity) return false;
    }
    reply = std::move(output);
    return result;
}

bool BCS2QvNetTranslator::SendBCSChar(char character, std::string& reply, std::size_t capacity) {
    std::lock_guard guard(commandLock_);
    return SendChar(character, reply, capacity);
}

bool BCS2QvNetTranslator::SendChar(char character, std::string& reply, std::size_t capacity) {
    if (capacity == 0) return false;
    IBCSZoRequests* requests = Requests();
    // One-character replies are assigned as characters: GCC 12 at -O2 takes
    // the assignment of a one-character literal for an overlapping copy
    // (-Wrestrict, a false report).
    if (requests == nullptr) {
        reply.assign(1, 'X');
        return false;
    }
    switch (commandParser_.Feed(character)) {
        case BCSResult::Complete:
            // The command's result takes the place of the last character's echo, so "CL1I2O3T"
            // reads back unchanged on success and as "CL1I2O3X" on failure.
            return Execute(*requests, reply, capacity);
        case BCSResult::Error:
            reply.assign(1, '?');
            return true;
        case BCSResult::Cancelled:
            reply.assign(1, 'X');
            return true;
        default:
            reply.assign(1, character);
            return true;
    }
}

bool BCS2QvNetTranslator::Execute(IBCSZoRequests& requests, std::string& reply,
                                  std::size_t capacity) {
    BCSCommand& c = command_;
    c.MakeZeroBased();
    // Stays in force for a command type or a mix of channels that no branch below takes, which
    // then ends in "X".
    StatusWord status = kStatusUnsupportedOperation;
    // The status commands answer with their list, returned whole.
    const auto listReply = [&](const std::string& text) {
        // Keeps one position free, as SendBCS does; a list that does not fit is refused whole and
        // leaves reply as it was.
        if (text.size() >= capacity) return false;
        reply = text;
        return true;
    };
    switch (c.type) {
        case BCSType_Route:
            status = c.inputs.Count() < 2 ? requests.TxRouteRequest(c.inputs.At(0), c.outputs.Values())
                                          : requests.TxSwitchRequest(c.inputs.Values(),
                                                                     c.outputs.Values());
            break;
        case BCSType_Status:
            if (c.inputs.Count() == 1 && c.outputs.Empty()) {
                std::vector<std::uint16_t> outputs(kBCSInputStatusCapacity);
                std::size_t count = 0;
                if (requests.TxInputStatusRequest(c.inputs.At(0), outputs, count) !=
                    kStatusSuccess) {
                    return listReply("X");
                }
                std::string text = "T( ";
                // The reported count is cut to the buffer's size so that a larger one cannot lead
                // the loop past its end.
                for (std::size_t i = 0; i < std::min(count, outputs.size()); ++i) {
                    // Back to counting from 1: outputs 0 and 4 give "T( 1 5 )", and no outputs
                    // give "T( )".
                    text += fmt::format("{} ", std::uint32_t{outputs[i]} + 1);
                }
                return listReply(text + ")");
            }
            if (c.inputs.Empty() && c.outputs.Count() == 1) {
                // Doubles as the mark for an output without an input: the request then succeeds
                // with an empty list, while "X" is kept for a failed request.
                std::uint16_t input = kNoInput;
                if (requests.TxOutputStatusRequest(c.outputs.At(0), input) != kStatusSuccess) {
                    return listReply("X");
                }
                std::string text = "T( ";
                if (input != kNoInput) text += fmt::format("{}", std::uint32_t{input} + 1);
                return listReply(text + " )");
            }
            return listReply("X");
        case BCSType_Release:
            if (OnlyInputs(c)) status = requests.TxReleaseInputsRequest(c.inputs.Values());
            if (OnlyOutputs(c)) status = requests.TxReleaseOutputsRequest(c.outputs.Values());
            break;
        case BCSType_RecallPreset:
            status = requests.TxRecallPresetRequest(c.outputs.At(0));
            break;
        case BCSType_RecallPresets:
            status = requests.TxRecallLocalPresetsRequest(c.outputs.Values());
            break;
        case BCSType_ClearAll:
            status = requests.TxClearAllRoutesRequest();
            break;
        case BCSType_Volume: {
            const auto value = static_cast<std::int16_t>(c.values.At(0));
            if (OnlyInputs(c)) {
                status = requests.TxSetVolumeRequest(c.inputs.Values(), c.variant, kSideInputs,
                                                     value);
            } else if (OnlyOutputs(c)) {
                status = requests.TxSetVolumeRequest(c.outputs.Values(), c.variant, kSideOutputs,
                                                     value);
            }
            break;
        }
        case BCSType_VolumeStatus: {
            std::uint16_t value = 0;
            StatusWord got = kStatusUnsupportedOperation;
            // A query returns a single value, so exactly one channel is accepted here, whereas
            // setting a volume takes the whole list.
            if (c.inputs.Count() == 1 && c.outputs.Empty()) {
                got = requests.TxGetVolumeRequest(c.inputs.At(0), kSideInputs, value);
            } else if (c.inputs.Empty() && c.outputs.Count() == 1) {
                got = requests.TxGetVolumeRequest(c.outputs.At(0), kSideOutputs, value);
            }
            if (got != kStatusSuccess) return listReply("X");
            // The level travels as 16 unsigned bits but is signed: 0xFFC4 is printed as "T( -60
            // )".
            return listReply(fmt::format("T( {} )", static_cast<std::int16_t>(value)));
        }
        case BCSType_RouteToAll:
            status = requests.TxRouteToAllRequest(c.inputs.At(0));
            break;
        default:
            break;
    }
    reply.assign(1, status == kStatusSuccess ? 'T' : 'X');
    // True means that the reply was written; whether the request succeeded shows only in the "T"
    // or "X".
    return true;
}

}  // namespace qv
