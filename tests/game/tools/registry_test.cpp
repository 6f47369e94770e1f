#include "Component/runtimeLibs/tool_core/Effect.h"
#include "Component/runtimeLibs/tool_core/RuntimeFactory.h"
#include "Component/runtimeLibs/tool_effect/OperateLogic.h"

#include "engine/director/Director.h"
#include "support/EngineTest.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A class whose init refuses; counts how many objects were ever alive.
class RefusingEffect : public Effect {
    RUNTIME_DECLARE(RefusingEffect)
    static int alive;
    RefusingEffect() { ++alive; }
    ~RefusingEffect() override { --alive; }
    bool init() override { return false; }
};
int RefusingEffect::alive = 0;
RUNTIME_REGISTER(RefusingEffect)

// Registered under a name that is already taken: the first class stays.
class LateEffect : public Effect {
    RUNTIME_DECLARE(LateEffect)
};
ClassBootLoader<LateEffect>* LateEffect::LateEffectgd = new ClassBootLoader<LateEffect>("Effect");

class RegistryTest : public enginetest::EngineTest {};

TEST_F(RegistryTest, LooksUpExactNamesOnly) {
    RuntimeFactory* factory = RuntimeFactory::getInstance();
    size_t before = factory->getRegisteredNames().size();
    EXPECT_EQ(factory->getRuntimeByName("NeverRegistered"), nullptr);
    EXPECT_EQ(factory->getRuntimeByName("effect"), nullptr);
    EXPECT_EQ(factory->getRuntimeByName("Effect "), nullptr);
    EXPECT_EQ(factory->getRegisteredNames().size(), before);
}

TEST_F(RegistryTest, FirstRegistrationWinsAndEachLookupIsANewObject) {
    RuntimeFactory* factory = RuntimeFactory::getInstance();
    auto* a = static_cast<engine::Ref*>(factory->getRuntimeByName("Effect"));
    auto* b = static_cast<engine::Ref*>(factory->getRuntimeByName("Effect"));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(dynamic_cast<LateEffect*>(a), nullptr);
    EXPECT_NE(dynamic_cast<Effect*>(a), nullptr);
    // Autoreleased: one reference, dropped by the pool.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    dynamic_cast<Effect*>(a)->execute(nullptr, false);
    EXPECT_TRUE(logs().contains("Effect execute!"));
    EXPECT_NE(
        dynamic_cast<OperateLogic*>(static_cast<engine::Ref*>(factory->getRuntimeByName("OperateLogic"))),
        nullptr);
}

TEST_F(RegistryTest, RefusedInitGivesNoneAndLeaksNothing) {
    EXPECT_TRUE(RuntimeFactory::getInstance()->isRegistered("RefusingEffect"));
    EXPECT_EQ(RuntimeFactory::getInstance()->getRuntimeByName("RefusingEffect"), nullptr);
    EXPECT_EQ(RefusingEffect::alive, 0);
}

// Every name that the sources below a folder register, read from the sources themselves.
std::set<std::string> namesRegisteredIn(const std::string& folder, std::set<std::string> names = {}) {
    // The macro, or a boot loader made by hand with the name as text.
    const std::regex registration(
        R"re(RUNTIME_REGISTER\(\s*(\w+)\s*\)|new\s+ClassBootLoader<\s*\w+\s*>\(\s*"([^"]*)")re");
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(RINK_SOURCE_DIR) + folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        for (auto it = std::sregex_iterator(source.begin(), source.end(), registration);
             it != std::sregex_iterator(); ++it)
            names.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    }
    return names;
}

TEST_F(RegistryTest, TheLoadedGameLibraryHasEveryNameItsSourcesRegister) {
    // The library is the shared one the game ships, already loaded into this process.
    void* library = dlopen("libgame.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << dlerror();
    dlclose(library);

    std::set<std::string> names = namesRegisteredIn("/Classes");
    EXPECT_TRUE(names.count("Effect"));
    EXPECT_TRUE(names.count("OperateLogic"));
    for (const std::string& name : names) {
        EXPECT_TRUE(RuntimeFactory::getInstance()->isRegistered(name)) << name;
        auto* object = static_cast<engine::Ref*>(RuntimeFactory::getInstance()->getRuntimeByName(name));
        EXPECT_TRUE(dynamic_cast<Effect*>(object) || dynamic_cast<OperateLogic*>(object)) << name;
    }
    // Besides the game's names only those of these tests' own classes are registered.
    std::set<std::string> all = namesRegisteredIn("/tests/game/tools", names);
    std::vector<std::string> registered = RuntimeFactory::getInstance()->getRegisteredNames();
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()), all);
}

// The names the tool tables may use, as the game's catalogue lists them by kind: every one is registered and
// makes an effect or a logic, and the game's sources register no other (a class renamed in the code fails
// here).
TEST_F(RegistryTest, TheCatalogueOfNamesIsRegisteredWhole) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> catalogue = {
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
    std::set<std::string> listed;
    for (const auto& [kind, names] : catalogue)
        for (const std::string& name : names) {
            listed.insert(name);
            EXPECT_TRUE(RuntimeFactory::getInstance()->isRegistered(name)) << kind << ": " << name;
            auto* object = static_cast<engine::Ref*>(RuntimeFactory::getInstance()->getRuntimeByName(name));
            EXPECT_TRUE(dynamic_cast<Effect*>(object) || dynamic_cast<OperateLogic*>(object))
                << kind << ": " << name;
        }
    EXPECT_EQ(listed.size(), 133u);
    EXPECT_EQ(namesRegisteredIn("/Classes"), listed);
}

} // namespace
