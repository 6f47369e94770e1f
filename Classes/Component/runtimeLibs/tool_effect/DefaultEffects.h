#pragma once

// Idle looks of a tool, run once when it is registered; each ends by saving the sprites' origins.

#include "Component/runtimeLibs/tool_effect/EffectSupport.h"

TOOL_EFFECT(Default_1)
TOOL_EFFECT(Default_2)
TOOL_EFFECT(Default_3)
TOOL_EFFECT(Default_4)
TOOL_EFFECT(DefaultShadow_1)
TOOL_EFFECT(DefaultShadow_3)
TOOL_EFFECT(DefaultShadow_4)
TOOL_EFFECT(DefaultShadow_6)
TOOL_EFFECT(DefaultShadow_7)
TOOL_EFFECT(DefaultNext)
