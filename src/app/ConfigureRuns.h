#pragma once
// The device layer's configure decorator behind the configure commands, and
// the configuration stamp every configured enclosure is given.

#include <memory>
#include <string>

#include "devices/configure/ConfigurationStamp.h"

namespace qv {

class IModelConfigurator;
class ZoDocument;

// The stamp of a run: program name and version, the hardware database's
// version, "Undefined", and the file name of the path (after its last slash
// or backslash; at most 63 characters; empty for no path).
ConfigurationStamp MakeConfigurationStamp(const std::string& databaseVersion,
                                          const std::string& pathName);
// The same from the application and the document's path name.
void FillConfigurationStamp(ZoDocument& document, ConfigurationStamp& stamp);

// A configure decorator over the document's model with the document's
// stamp. Opening it opens the device link: the link layer's QvError leaves
// when the link cannot be used.
std::unique_ptr<IModelConfigurator> MakeDecoratorConfigurator(ZoDocument& document);

// Makes the configure commands use MakeDecoratorConfigurator (start-up).
void InstallConfigureDecorator();

}  // namespace qv
