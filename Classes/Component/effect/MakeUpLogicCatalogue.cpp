// Registers the make-up logics under the class names the tool tables use, in this order, and holds the eye
// mask logics' shared eyes.

#include "Component/effect/EyeLogics.h"
#include "Component/effect/MakeUpFoamLogics.h"
#include "Component/effect/MakeUpLogics.h"

RUNTIME_REGISTER(MyLogic_1)
RUNTIME_REGISTER(MyLogic_5)
RUNTIME_REGISTER(MyLogic_2)
RUNTIME_REGISTER(MyLogic_3)
RUNTIME_REGISTER(MyLogic_4)
RUNTIME_REGISTER(Logic_10_Type)
RUNTIME_REGISTER(MyLogic_6)
RUNTIME_REGISTER(MyLogic_4_s)
RUNTIME_REGISTER(MyLogic_4_s_alpha)
RUNTIME_REGISTER(MyLogic_e1)
RUNTIME_REGISTER(MyLogic_e4)
RUNTIME_REGISTER(MyLogic_e6)
RUNTIME_REGISTER(MyLogic_e8)
RUNTIME_REGISTER(MyLogic_11)
RUNTIME_REGISTER(Logic_5_Ext)
RUNTIME_REGISTER(Logic_6_Ext)
RUNTIME_REGISTER(Logic_11_Remover)
RUNTIME_REGISTER(LogicEyeMask_1)
RUNTIME_REGISTER(Logic_Blink_Eye)

std::string LogicEyeMask_1::_leftBoneName;
std::string LogicEyeMask_1::_rightBoneName;
engine::Rect LogicEyeMask_1::_leftBoundingBox;
engine::Rect LogicEyeMask_1::_rightBoundingBox;
Tool* LogicEyeMask_1::_leftTool = nullptr;
Tool* LogicEyeMask_1::_rightTool = nullptr;
