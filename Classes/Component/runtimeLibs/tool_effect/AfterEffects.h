#pragma once

// Release looks: the use sprite goes back to its origin and the idle look returns.

#include "Component/runtimeLibs/tool_effect/EffectSupport.h"

class After_4 : public Effect {
    RUNTIME_DECLARE(After_4)
    // A second loader under the same name; the first registration wins, so it adds nothing.
    static ClassBootLoader<After_4>* After_4Loader;
    void execute(Tool* tool, bool handOver) override;
};
TOOL_EFFECT(After_1)
TOOL_EFFECT(After_2)
TOOL_EFFECT(After_3)
TOOL_EFFECT(After_5)
TOOL_EFFECT(After_6)
TOOL_EFFECT(After_RotateNegative45)
TOOL_EFFECT(AfterShadow_1)
TOOL_EFFECT(AfterShadow_2)
TOOL_EFFECT(AfterShadow_4)
TOOL_EFFECT(AfterNext)
TOOL_EFFECT(AfterShadow_5)
TOOL_EFFECT(After_ClipNail)
