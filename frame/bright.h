// The panel-lighting rule. Each element that follows the panel lighting keeps
// one lighting-state cell; the rule writes the element's flags only when
// PanelBright and the element's own lit bit disagree, so each change of the
// switch costs each element one redraw.
#pragma once

#include <cstdint>

#include "frame/gauge_model.h"

// Each form returns the new state for the caller's cell.
int32_t ApplyBright(Icon* element, int32_t state);
int32_t ApplyBright(StringElement* element, int32_t state);
int32_t ApplyBright(MovingImage* element, int32_t state);
int32_t ApplyBright(Sprite* element, int32_t state);
// The gauge form acts on the root element of the gauge's element list.
int32_t ApplyBright(GaugeHeader* gauge, int32_t state);
