// The gauge reference a panel designer keeps open, read from a compiled
// module's Linkage: for each gauge its name, its size, its background, the
// parameter text it takes, its mouse areas and the host variables in its
// elements' slots. `varn-panel gauges` prints it; docs/gauges.md is its
// Markdown form.
#pragma once

#include <string>

#include "frame/gauge_model.h"
#include "host/io/dump.h"
#include "host/io/panel.h"

Json GaugeReference(const LinkageHeader& linkage);
std::string GaugeReferenceMarkdown(const LinkageHeader& linkage);

// How a panel is read for this module: its gauges' sizes and names, so that
// a line naming a gauge the module lacks is left out with a warning, and the
// screen.
PanelReading PanelReadingFor(const LinkageHeader& linkage, ScreenSize screen = {});
