#include "Component/runtimeLibs/tool_core/Effect.h"
#include "Component/runtimeLibs/tool_core/RuntimeFactory.h"
#include "Component/runtimeLibs/tool_effect/OperateLogic.h"

#include "engine/director/Director.h"
#include "game/tools/RuntimeCatalogue.h"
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
    std::set<std::string> listed;
    for (const auto& [kind, names] : toolstest::runtimeCatalogue())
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
