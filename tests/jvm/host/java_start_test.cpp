// The host starts the Java VM on a thread of its own while it makes the GL context and the view; the game
// launches once both are done, so its first Java call gets the Java part's answer.
#include "support/EngineTest.h"

#include "Host.h"
#include "HostOptions.h"

#include "engine/jni/EmbeddedJavaVM.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/Scene.h"

#include <string>

namespace {

class HostJavaStart : public enginetest::EngineTest {};

TEST_F(HostJavaStart, TheFirstCallAfterTheParallelStartGetsTheJavaPartsAnswer) {
    host::HostOptions options;
    options.headless = true;
    options.frames = 3;
    options.writableDir = tempDir() + "/w";
    host::Host h(options);
    h.setGameLibrary("");
    bool running = false;
    std::string answer = "not asked";
    h.setEmptySceneFactory([&] {
        running = engine::EmbeddedJavaVM::isRunning();
        // The device description: "Linux <kernel version>" from the Java part, "" from the default.
        answer = engine::JniHelper::callStaticStringMethod("rz/utils/RZUtils", "cpp_action_retstring", 106,
                                                           std::string());
        return engine::Scene::create();
    });
    EXPECT_EQ(h.run(), 0);
    EXPECT_TRUE(h.hasJava());
    EXPECT_TRUE(running);
    EXPECT_EQ(answer.rfind("Linux ", 0), 0u) << answer;
    EXPECT_TRUE(logs().contains("Java VM started"));
}

} // namespace
