/*
 * Answers route queries and passes on mission reports through a replaceable function when one is
 * installed, and through the game's managers otherwise; sounds go straight to the audio singleton.
 */
#include "home/PanelServices.h"

#include "audio/XNAudioUtil.h"
#include "guide/CommonGuideManager.h"
#include "mission/MissionManager.h"

namespace panels {

namespace {
// A function-local static is built on first use, so a source may be installed even while other
// globals are still being constructed.
std::function<RouteFlags()>& routeSource() {
    static std::function<RouteFlags()> source;
    return source;
}
std::function<void(int, int)>& missionSink() {
    static std::function<void(int, int)> sink;
    return sink;
}
} // namespace

void playSound(const char* file) {
    XNAudioUtil::getInstance()->playEffect(file, false);
}

RouteFlags currentRoute() {
    if (routeSource()) return routeSource()();
    auto* guide = CommonGuideManager::getInstance();
    return RouteFlags{guide->getCommonGuideMatch(), guide->getCommonGuideMap()};
}

void setRouteSource(std::function<RouteFlags()> source) {
    routeSource() = std::move(source);
}

void finishMission(int condition, int value) {
    if (missionSink()) {
        missionSink()(condition, value);
        return;
    }
    MissionManager::getInstance()->finishMission(condition, value);
}

void setMissionSink(std::function<void(int, int)> sink) {
    missionSink() = std::move(sink);
}

} // namespace panels
