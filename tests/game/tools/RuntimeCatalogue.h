/*
 * Holds a fixed table of effect and logic names grouped by kind, and picks names out of it by
 * kind. The table is a vector of pairs instead of a map, so both the kinds and the names within
 * them keep the order written here. runtimeNamesOf() reads it through runtimeCatalogue() and finds
 * a kind by its exact label, so renaming a label also means changing the callers that ask for it.
 */
#pragma once

// The names the tool tables may use, as the game's catalogue lists them by kind (the two bases first).

#include <string>
#include <utility>
#include <vector>

namespace toolstest {

using RuntimeKinds = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The table is built on the first call and shared by every file that includes this header, so
// callers may keep the reference.
inline const RuntimeKinds& runtimeCatalogue() {
    // Names are case-sensitive: "Logic_5_ext" is among the logics and "Logic_5_Ext" among the
    // make-up logics. The kind does not follow from the name either, as "DefaultShadow_2" is
    // listed as tool-specific and not as idle.
    static const RuntimeKinds catalogue = {
        {"bases", {"Effect", "OperateLogic"}},
        {"idle",
         {"Default_1", "Default_2", "Default_3", "Default_4", "DefaultShadow_1", "DefaultShadow_3",
          "DefaultShadow_4", "DefaultShadow_6", "DefaultShadow_7", "DefaultNext"}},
        {"touch-down",
         {"BeforeEffect_None", "Before_1", "Before_2", "BeforeEffect_3", "Before_3", "Before_4",
          "BeforeNext"}},
        {"release",
         {"After_4", "After_1", "After_2", "After_3", "After_5", "After_6", "After_RotateNegative45",
          "AfterShadow_1", "AfterShadow_2", "AfterShadow_4", "AfterNext", "AfterShadow_5", "After_ClipNail"}},
        {"use",
         {"Using_1", "Using_2", "Using_3", "Using_4", "Using_5", "Using_6", "Using_RotateNegative45",
          "UsingShadow_3", "UsingShadow_4", "UsingShadow_5", "UsingShadow_6", "UsingShadow_7",
          "UsingShadow_8", "UsingShadow_9", "UsingShadow_10", "UsingShadow_11", "UsingShadow_12",
          "UsingShadow_13"}},
        {"tap",
         {"Click_1", "Click_2", "Click_3", "Click_4", "ClickShadow_1", "ClickShadow_2", "ClickShadow_3"}},
        {"tool-specific",
         {"DefaultEyeMask_1",   "UsingEyeMask_1",    "ClickEyeMask_1",    "AfterEyeMask_1",
          "Default_Shower",     "After_Shower",      "Click_Shower",      "Click_Painting",
          "Using_Painting",     "Using_Blusher",     "UsingShadow_Stone", "Default_Oil",
          "Click_Oil",          "After_Oil",         "UsingShadow_Oil",   "DefaultShadow_2",
          "UsingShadow_10_Ext", "UsingShadow_10_MU", "UsingShadow_6_Ext", "AfterShadow_4_Ext",
          "DefaultNext_Ext",    "DefaultLipGross",   "UsingLipGross",     "UsingShadow_5_Lashes",
          "AfterShadow_delay"}},
        {"logics", {"Logic_1",          "Logic_9",
                    "Logic_2",          "Logic_3",
                    "Logic_4",          "OperateLogic_rect",
                    "Logic_5",          "Logic_6",
                    "Logic_7",          "Logic_8",
                    "Logic_MakeUp",     "Logic_10",
                    "Logic_12",         "Logic_11",
                    "Logic_1_ext",      "Logic_2_ext",
                    "Logic_5_ext",      "Logic_CalcDistance",
                    "Logic_Eraser",     "Logic_VerticallyErase",
                    "Logic_SmearBones", "Logic_SmearClippingBone",
                    "Logic_ClipNail",   "Logic_BuffingNail"}},
        {"make-up logics",
         {"MyLogic_1", "MyLogic_5", "MyLogic_2", "MyLogic_3", "MyLogic_4", "Logic_10_Type", "MyLogic_6",
          "MyLogic_4_s", "MyLogic_4_s_alpha", "MyLogic_e1", "MyLogic_e4", "MyLogic_e6", "MyLogic_e8",
          "MyLogic_11", "Logic_5_Ext", "Logic_6_Ext", "Logic_11_Remover", "LogicEyeMask_1",
          "Logic_Blink_Eye"}},
        {"nail effects", {"NailDefault_1", "NailUse_1", "NailAfter_1", "NailClick_1", "NailBefore_1"}},
        {"nail logics", {"NailLogic_1", "NailRemoverLogic_1", "NailsRemoverLogic"}},
    };
    return catalogue;
}

// The names of the listed kinds, in catalogue order.
inline std::vector<std::string> runtimeNamesOf(const std::vector<std::string>& kinds) {
    // The kinds come out in the order asked for, and only the names inside a kind follow the
    // catalogue. {"tap", "idle"} gives the 7 tap names and then the 10 idle ones. A kind asked for
    // twice is added twice, and an unknown label adds nothing and raises no error.
    std::vector<std::string> names;
    for (const std::string& kind : kinds)
        for (const auto& [each, list] : runtimeCatalogue())
            if (each == kind) names.insert(names.end(), list.begin(), list.end());
    return names;
}

} // namespace toolstest
