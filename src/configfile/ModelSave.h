#pragma once
#include <string>
#include <vector>

namespace qv {

class ExceptionAccumulator;
class FileWriteSteps;
struct FileWriteFailure;
class ZCFExporter;
class ZoModel;

// Writes the whole model through the writer, as the model's save: the
// device-discovery configuration string (the default when the model has none,
// which the model then stores once the whole model has been written) and an
// empty text as comment lines, then every node of the model in its order,
// each closed by End. Devices without an address carry temporary addresses
// while they are written and none again afterwards, on every way out. A text
// the writer refuses (ZCFWriteError) leaves with nothing of the model pending
// in the writer; the writer's earlier lines go too. A string that the writer
// refuses because a VM's name in it holds what a file cannot is refused as
// that VM's name.
void ExportModel(ZoModel& model, ZCFExporter& exporter);

// The texts as comment lines, in order.
void ExportModelComments(ZCFExporter& exporter, const std::vector<std::string>& texts);

// Saves the model as a configuration file at the path: the comments, then the
// model (ExportModel). The file is replaced all or nothing (written beside
// it, flushed, renamed over it): a file this user may not write is refused
// and kept, a file replaced keeps its mode, a new one gets what the umask
// leaves of 0666, and a file that holds controller passwords is readable by
// its owner only (WriteFileAtomically). On failure the file at the path is as it was,
// one error goes to errors (a ZCFWriteError for a text that cannot be saved, a
// HostSystemError naming the path for the file system) and the answer is
// false. *failure, when given, tells which step of writing the file failed
// and why (step None when the file was not reached).
bool SaveModelToFile(ZoModel& model, const std::string& path,
                     const std::vector<std::string>& comments, ExceptionAccumulator& errors);
bool SaveModelToFile(ZoModel& model, const std::string& path,
                     const std::vector<std::string>& comments, ExceptionAccumulator& errors,
                     FileWriteSteps& steps, FileWriteFailure* failure = nullptr);

// The ".lsm" summary of the model's VMs (type 2) and meta VMs (types 18, 19)
// in a file at the path, replaced all or nothing. A file that cannot be
// written, or an exporter that fails, adds a HostSystemError naming the path
// to errors and answers false; *failure as for SaveModelToFile.
bool ExportModelLSM(const ZoModel& model, const std::string& path, ExceptionAccumulator& errors);
bool ExportModelLSM(const ZoModel& model, const std::string& path, ExceptionAccumulator& errors,
                    FileWriteSteps& steps, FileWriteFailure* failure = nullptr);

}  // namespace qv
