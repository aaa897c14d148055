// The gauge reference a panel designer keeps open, read from a compiled
// module's Linkage: for each gauge its name, its size, its background, the
// parameter text it takes, its mouse areas and the host variables in its
// elements' slots. `varn-panel gauges` prints it; docs/gauges.md is its
// Markdown form.
#pragma once

#include <string>

#include "frame/gauge_model.h"
#include "host/io/dump.h"

Json GaugeReference(const LinkageHeader& linkage);
std::string GaugeReferenceMarkdown(const LinkageHeader& linkage);
