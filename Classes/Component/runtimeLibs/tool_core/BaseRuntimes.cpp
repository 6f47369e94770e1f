// Registers the two bases, in this order, while the library loads.
#include "Component/runtimeLibs/tool_core/Effect.h"
#include "Component/runtimeLibs/tool_effect/OperateLogic.h"

RUNTIME_REGISTER(Effect)
RUNTIME_REGISTER(OperateLogic)
