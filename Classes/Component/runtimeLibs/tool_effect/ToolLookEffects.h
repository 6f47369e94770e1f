#pragma once

// Looks made for particular tools: eye masks, the shower, the paint brush, the blusher, the stone, the oil,
// the lip gloss, the lashes and the active-mode variants.

#include "Component/runtimeLibs/tool_effect/EffectSupport.h"

TOOL_EFFECT(DefaultEyeMask_1)
TOOL_EFFECT(UsingEyeMask_1)
TOOL_EFFECT(ClickEyeMask_1)
TOOL_EFFECT(AfterEyeMask_1)
TOOL_EFFECT(Default_Shower)
TOOL_EFFECT(After_Shower)
TOOL_EFFECT(Click_Shower)
TOOL_EFFECT(Click_Painting)
TOOL_EFFECT(Using_Painting)
TOOL_EFFECT(Using_Blusher)
TOOL_EFFECT(UsingShadow_Stone)
TOOL_EFFECT(Default_Oil)
TOOL_EFFECT(Click_Oil)
TOOL_EFFECT(After_Oil)
TOOL_EFFECT(UsingShadow_Oil)
TOOL_EFFECT(DefaultShadow_2)
TOOL_EFFECT(UsingShadow_10_Ext)
TOOL_EFFECT(UsingShadow_10_MU)
TOOL_EFFECT(UsingShadow_6_Ext)
TOOL_EFFECT(AfterShadow_4_Ext)
TOOL_EFFECT(DefaultNext_Ext)
TOOL_EFFECT(DefaultLipGross)
TOOL_EFFECT(UsingLipGross)
TOOL_EFFECT(UsingShadow_5_Lashes)
TOOL_EFFECT(AfterShadow_delay)
