// Registers the logic catalogue under the class names the tool tables use, in this order.

#include "Component/runtimeLibs/tool_effect/FoamLogics.h"
#include "Component/runtimeLibs/tool_effect/NailLogics.h"
#include "Component/runtimeLibs/tool_effect/PaintLogics.h"
#include "Component/runtimeLibs/tool_effect/RectLogics.h"

// Makes each concrete logic class known to the runtime factory by name, so a tool's logic can be
// chosen by text. A class listed here must be declared by one of the included headers.
// NailCareLogic is absent because its treat is pure virtual; its two subclasses are listed
// instead.
RUNTIME_REGISTER(Logic_1)
RUNTIME_REGISTER(Logic_9)
RUNTIME_REGISTER(Logic_2)
RUNTIME_REGISTER(Logic_3)
RUNTIME_REGISTER(Logic_4)
RUNTIME_REGISTER(OperateLogic_rect)
RUNTIME_REGISTER(Logic_5)
RUNTIME_REGISTER(Logic_6)
RUNTIME_REGISTER(Logic_7)
RUNTIME_REGISTER(Logic_8)
RUNTIME_REGISTER(Logic_MakeUp)
RUNTIME_REGISTER(Logic_10)
RUNTIME_REGISTER(Logic_12)
RUNTIME_REGISTER(Logic_11)
RUNTIME_REGISTER(Logic_1_ext)
RUNTIME_REGISTER(Logic_2_ext)
RUNTIME_REGISTER(Logic_5_ext)
RUNTIME_REGISTER(Logic_CalcDistance)
RUNTIME_REGISTER(Logic_Eraser)
RUNTIME_REGISTER(Logic_VerticallyErase)
RUNTIME_REGISTER(Logic_SmearBones)
RUNTIME_REGISTER(Logic_SmearClippingBone)
RUNTIME_REGISTER(Logic_ClipNail)
RUNTIME_REGISTER(Logic_BuffingNail)
