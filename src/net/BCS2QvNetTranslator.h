#pragma once
// BCS text into the device network, one character at a time through the BCS
// parser.
//
// The reply path (ReceiveBCS, on the serial link's receive thread) turns the
// switcher's replies into product-family answers and events, sent with
// destination and transaction id 0 (the BCS session puts in the request's):
//   route echo "CL1I2O3T"          input-status event (input 1, output 2)
//   release echo                   output-status event (inputs) or
//                                  all-input-status event (outputs)
//   recall echo                    acknowledgement
//   clear-all echo                 clear-all-routes event
//   volume echo                    gain-status event (the volume operation)
//   route-to-all echo              change-to-all event
//   status echo "SL1O3T"           nothing yet: the list "( 2 )" that follows
//                                  gives the output-status answer (input 1
//                                  for output 2; "( )" is no input, 0xFFFF),
//                                  after an input status the input-status
//                                  answer, after a volume status the gain
//                                  answer
//   "X"                            error answer (2, 2)
//   anything invalid, a list that  error answer (2, 4)
//   no status command asked for,
//   a ")" out of place
// One reply list gives one answer, and a status reply with fewer values than
// outputs asked for answers no input (0xFFFF) for the outputs without one; a
// volume status without a value is an error answer.
//
// The command path (SendBCS) executes BCS command text as requests through
// the request interface and answers in BCS style: each character echoed, "?"
// for an error, "X" for a cancel, and at the end of a command "T" for
// success, "X" for failure, "T( n n )" for the status lists.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/CriticalSection.h"
#include "net/BCSParse.h"
#include "net/BCSZoInterfaces.h"
#include "net/IBCS.h"

namespace qv {

// The room of each character's reply on the command path.
inline constexpr std::size_t kBCSCharReplyCapacity = 4096;
// The room of an input-status list read on the command path.
inline constexpr std::size_t kBCSInputStatusCapacity = 256;

class BCS2QvNetTranslator final : public IBCS {
public:
    BCS2QvNetTranslator();

    // Each stores the interface (not owned) and answers whether one was set
    // before.
    bool SetAnswerInterface(IBCSZoAnswers* answers);
    bool SetRequestInterface(IBCSZoRequests* requests);

    // The command path.
    bool SendBCS(std::string_view text, std::string& reply, std::size_t capacity) override;
    bool SendBCSChar(char character, std::string& reply, std::size_t capacity) override;
    // The reply path: false without an answer interface.
    bool ReceiveBCS(std::string_view text) override;
    bool ReceiveBCSChar(char character) override;

private:
    enum class ReplyState {
        Idle,            // between replies
        InList,          // inside the reply list of the saved status command
        InForeignList,   // inside a list nobody asked for (answered when it opened)
    };

    IBCSZoAnswers* Answers() const;
    IBCSZoRequests* Requests() const;
    void OnComplete(IBCSZoAnswers& answers);
    void OnListClosed(IBCSZoAnswers& answers);
    void ErrorAnswer(IBCSZoAnswers& answers, std::uint16_t number);
    void ResetReply();
    // The command path's work for a complete command; true when the reply
    // fits the capacity.
    bool Execute(IBCSZoRequests& requests, std::string& reply, std::size_t capacity);
    bool SendChar(char character, std::string& reply, std::size_t capacity);

    mutable CriticalSection lock_;  // guards the two interfaces
    IBCSZoAnswers* answers_ = nullptr;
    IBCSZoRequests* requests_ = nullptr;

    // The reply path (receive thread only).
    BCSCommand current_;
    BCSParse parser_{current_};
    BCSCommand saved_;  // the status command whose list is awaited
    ReplyState replyState_ = ReplyState::Idle;
    bool awaitingReply_ = false;
    std::vector<std::uint16_t> scratch_;

    // The command path, one text at a time.
    std::mutex commandLock_;
    BCSCommand command_;
    BCSParse commandParser_{command_};
};

}  // namespace qv
