#pragma once
// Builds a model from a configuration text in memory, the way opening a file
// does (parser into the core builder, then the nodes into a model), for the
// mutation pass and the fuzz target of the core builder. The hardware
// database and the enclosure services must be in place.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "configfile/ZCFConcurrentParse.h"
#include "configfile/ZCFParser.h"
#include "configfile/ZCFScanner.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/SignalCatalogue.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/EnclosureVMListValidation.h"
#include "modelaccess/ZoCoreBuilder.h"
#include "modelaccess/ZoModel.h"

namespace qv::test_support {

// How a load ended.
struct LoadOutcome {
    bool modelMade = false;   // false: an error of the build ended it
    std::string readerError;  // what() of a standard exception of the reader
    std::string buildError;   // the text of the QvError that ended the build
    std::size_t nodes = 0;    // the model's nodes
    int errors = 0;           // the accumulator's entries
    // The open's warnings of over-long VM lists, counted from the build's
    // records of its VMs; and whether a walk over the model's VMs finds the
    // same.
    std::string vmListWarnings;
    bool vmListsAgree = true;

    bool operator==(const LoadOutcome&) const = default;
};

// Loads the text into a model and discards it again, with every signal the
// load gave the catalogue. Concurrently: the parser on a thread of its own
// (ZCFParseConcurrently).
inline LoadOutcome LoadText(std::string_view text,
                            std::size_t maxListLength = ZCFParser::kMaxListLength,
                            bool concurrently = false) {
    LoadOutcome outcome;
    {
        ExceptionAccumulator errors;
        BuiltNodeList nodes;
        BuiltVMParticipation vms;
        try {
            ZoCoreBuilder builder(nodes, errors, false);
            builder.RecordVMParticipation(&vms);
            ZCFScanner scanner;
            scanner.Bind(text);
            scanner.SetLine(1);
            try {
                if (concurrently) {
                    ZCFParseConcurrently(scanner, builder, maxListLength);
                } else {
                    ZCFParser(scanner, builder, maxListLength).Parse();
                }
            } catch (const std::exception& e) {
                outcome.readerError = e.what();
            }
        } catch (const QvException& e) {
            outcome.buildError = e.GetText();
        }
        outcome.errors = errors.Count();
        if (outcome.buildError.empty()) {
            ZoModel model;
            nodes.MoveInto(model);
            model.SetStateFlag(1);
            model.ClearTemporaryAddresses();
            outcome.modelMade = true;
            outcome.nodes = model.GetNodeCount();
            const auto warnings = [&model](const BuiltVMParticipation* built) {
                ExceptionAccumulator said;
                WarnEnclosureVMLists(model, said, built);
                std::string texts;
                for (const auto& warning : said.Errors()) texts += std::string(warning->GetText()) + "\n";
                return texts;
            };
            outcome.vmListWarnings = warnings(&vms);
            outcome.vmListsAgree = outcome.vmListWarnings == warnings(nullptr);
        }
    }
    SignalCatalogue::DestroyInstance();
    return outcome;
}

}  // namespace qv::test_support
