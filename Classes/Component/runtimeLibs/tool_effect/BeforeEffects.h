#pragma once

// Touch-down looks: a tool has just been picked up, before the touch becomes a use or a tap.

#include "Component/runtimeLibs/tool_effect/EffectSupport.h"

TOOL_EFFECT(BeforeEffect_None)
TOOL_EFFECT(Before_1)
TOOL_EFFECT(Before_2)
TOOL_EFFECT(BeforeEffect_3)
TOOL_EFFECT(Before_3)
TOOL_EFFECT(Before_4)
TOOL_EFFECT(BeforeNext)
