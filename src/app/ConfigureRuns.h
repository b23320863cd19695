#pragma once
// The device layer's configure decorator behind the configure commands, and
// the configuration stamp every configured enclosure is given.

#include <memory>

#include "devices/configure/ConfigurationStamp.h"

namespace qv {

class IModelConfigurator;
class ZoDocument;

// The stamp of a run from the document: program name and version, the
// hardware database's version, "Undefined", and the document's file name
// (after its last slash or backslash; at most 63 characters).
void FillConfigurationStamp(ZoDocument& document, ConfigurationStamp& stamp);

// A configure decorator over the document's model with the document's
// stamp. Opening it opens the device link: the link layer's QvError leaves
// when the link cannot be used.
std::unique_ptr<IModelConfigurator> MakeDecoratorConfigurator(ZoDocument& document);

// Makes the configure commands use MakeDecoratorConfigurator (start-up).
void InstallConfigureDecorator();

}  // namespace qv
