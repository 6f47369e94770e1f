/*
 * Builds the default set of practice hooks and keeps the one shared copy that callers read and may
 * overwrite. By default route queries answer false, both module transfers enter the scene, and the
 * played and mission hooks just log.
 */
#include "Train/PracticeLinks.h"

#include "AppFramework/SingleTon.h"
#include "Component/controller/SceneEnter.h"

#include "engine/base/Log.h"

namespace {

constexpr const char* kTag = "practice";

PracticeLinks defaults() {
    PracticeLinks links;
    links.finishGuidance = [] {};
    links.isMapRoute = [] { return false; };
    links.isMatchRoute = [] { return false; };
    auto enter = [](int scene) {
        SingleTon<SceneEnter>::getInstance()->enterScene(scene, SceneEnter::ADS_3572);
    };
    links.guideModuleTransform = enter;
    links.freeModuleTransform = enter;
    links.setPlayModule = [](int module) {
        engine::logMessage(engine::LogLevel::Debug, kTag, "module %d played", module);
    };
    links.finishMission = [](int condition, int value) {
        engine::logMessage(engine::LogLevel::Debug, kTag, "mission condition %d (%d)", condition, value);
    };
    return links;
}

} // namespace

PracticeLinks& practiceLinks() {
    static PracticeLinks links = defaults();
    return links;
}

// Assigns into the shared object, so references taken earlier from practiceLinks() see the
// defaults too.
void resetPracticeLinks() {
    practiceLinks() = defaults();
}
