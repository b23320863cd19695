#include "configfile/ModelSave.h"

#include <fmt/format.h>

#include <exception>
#include <sstream>

#include "configfile/ConfigFileTexts.h"
#include "configfile/LSMExporter.h"
#include "configfile/ZCFExporter.h"
#include "configfile/ZCFReporter.h"
#include "foundation/AtomicFile.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/TypedErrors.h"
#include "model/ConfigNode.h"
#include "modelaccess/ZoModel.h"

namespace qv {

namespace {

// Every node in the model's order, each closed by End, the devices without an
// address carrying temporary ones meanwhile.
void ExportNodes(ZoModel& model, ZCFExporter& exporter) {
    ZCFReporter reporter(exporter);
    const TemporaryAddressScope addresses(model);
    for (const auto& [key, entry] : model.GetNodeSet().GetEntries()) {
        entry.node->Accept(reporter);
        static_cast<void>(exporter.End());
    }
}

}  // namespace

void ExportModel(ZoModel& model, ZCFExporter& exporter) {
    try {
        // The default string is made of the VM names: the model keeps it only
        // once every node has been written, so that a save refused over a
        // name does not keep that name in the string.
        const bool stored = !model.GetDDConfigString().empty();
        const std::string comment =
            stored ? model.GetDDConfigString() : model.MakeDefaultDDConfigString();
        try {
            exporter.WriteComment(comment);
        } catch (const ZCFWriteError&) {
            // A name that the file cannot hold is refused as the name of its
            // node, not as the comment it also stands in.
            std::ostringstream unused;
            ZCFExporter nodes(unused);
            ExportNodes(model, nodes);
            nodes.Discard();
            throw;
        }
        exporter.WriteComment({});
        ExportNodes(model, exporter);
        if (!stored) model.SetDDConfigString({});
    } catch (...) {
        exporter.Discard();
        throw;
    }
}

void ExportModelComments(ZCFExporter& exporter, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) exporter.WriteComment(text);
}

bool SaveModelToFile(ZoModel& model, const std::string& path,
                     const std::vector<std::string>& comments, ExceptionAccumulator& errors) {
    return SaveModelToFile(model, path, comments, errors, SystemFileWriteSteps());
}

bool SaveModelToFile(ZoModel& model, const std::string& path,
                     const std::vector<std::string>& comments, ExceptionAccumulator& errors,
                     FileWriteSteps& steps, FileWriteFailure* failedWrite) {
    if (failedWrite != nullptr) *failedWrite = {};
    std::ostringstream unused;
    ZCFExporter exporter(unused);
    std::string text;
    try {
        ExportModelComments(exporter, comments);
        ExportModel(model, exporter);
        text = exporter.TakeText();
    } catch (QvError& e) {
        errors.Add(std::move(e));
        return false;
    } catch (const std::exception& e) {
        errors.Add(HostSystemError(fmt::format(fmt::runtime(texts::kSaveFailed), path, e.what()), 0));
        return false;
    }
    const std::string failure = WriteFileAtomically(path, text, exporter.WrotePassword(), steps, failedWrite);
    if (failure.empty()) return true;
    errors.Add(HostSystemError(fmt::format(fmt::runtime(texts::kSaveFailed), path, failure), 0));
    return false;
}

bool ExportModelLSM(const ZoModel& model, const std::string& path, ExceptionAccumulator& errors) {
    return ExportModelLSM(model, path, errors, SystemFileWriteSteps());
}

bool ExportModelLSM(const ZoModel& model, const std::string& path, ExceptionAccumulator& errors,
                    FileWriteSteps& steps, FileWriteFailure* failedWrite) {
    if (failedWrite != nullptr) *failedWrite = {};
    std::ostringstream out;
    std::string failure;
    try {
        LSMExporter exporter(out);
        NodeList nodes;
        for (const ConfigNodeType type :
             {ConfigNodeType_VirtualMatrix, ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM}) {
            model.GetNodesByType(type, nodes);
        }
        exporter.Export(nodes);
        if (!out) failure = texts::kLSMWriteFailed;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure.empty()) failure = WriteFileAtomically(path, out.str(), false, steps, failedWrite);
    if (failure.empty()) return true;
    errors.Add(HostSystemError(fmt::format(fmt::runtime(texts::kLSMOpenFailed), path, failure), 0));
    return false;
}

}  // namespace qv
