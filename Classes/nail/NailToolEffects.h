#pragma once

// The looks of the nail salon's polish and glitter tools: idle, in use, back in the bottle and tapped.

#include "Component/runtimeLibs/tool_effect/EffectSupport.h"

// Stored true while the tray built last holds polish tools, false for glitter tools.
constexpr const char* KEY_TOOL_COLOR = "KEY_TOOL_COLOR";

TOOL_EFFECT(NailDefault_1)
TOOL_EFFECT(NailUse_1)
TOOL_EFFECT(NailAfter_1)
TOOL_EFFECT(NailClick_1)
TOOL_EFFECT(NailBefore_1)
