#pragma once

// Use looks (when use starts after the hold or the drag) and tap looks (a release before use started).

#include "Component/runtimeLibs/tool_effect/EffectSupport.h"

TOOL_EFFECT(Using_1)
TOOL_EFFECT(Using_2)
TOOL_EFFECT(Using_3)
TOOL_EFFECT(Using_4)
TOOL_EFFECT(Using_5)
TOOL_EFFECT(Using_6)
TOOL_EFFECT(Using_RotateNegative45)
TOOL_EFFECT(UsingShadow_3)
TOOL_EFFECT(UsingShadow_4)
TOOL_EFFECT(UsingShadow_5)
TOOL_EFFECT(UsingShadow_6)
TOOL_EFFECT(UsingShadow_7)
TOOL_EFFECT(UsingShadow_8)
TOOL_EFFECT(UsingShadow_9)
TOOL_EFFECT(UsingShadow_10)
TOOL_EFFECT(UsingShadow_11)
TOOL_EFFECT(UsingShadow_12)
TOOL_EFFECT(UsingShadow_13)

TOOL_EFFECT(Click_1)
TOOL_EFFECT(Click_2)
TOOL_EFFECT(Click_3)
TOOL_EFFECT(Click_4)
TOOL_EFFECT(ClickShadow_1)
TOOL_EFFECT(ClickShadow_2)
TOOL_EFFECT(ClickShadow_3)
