#pragma once

#include "support/EngineTest.h"

#include "ads/XNAdsManager.h"
#include "ads/XNRewardManager.h"
#include "audio/XNAudioUtil.h"
#include "bridge/RZUtils.h"

#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace bridgetest {

// A custom event as a listener saw it: name, its data as text, the frame and whether it came on this thread.
struct SeenEvent {
    std::string name;
    std::string data;
    unsigned frame;
    bool onTestThread;
    bool operator==(const SeenEvent& o) const {
        return name == o.name && data == o.data && frame == o.frame && onTestThread == o.onTestThread;
    }
    friend std::ostream& operator<<(std::ostream& os, const SeenEvent& e) {
        return os << e.name << "(" << e.data << ") in frame " << e.frame
                  << (e.onTestThread ? "" : " off the engine thread");
    }
};

// Listens to custom events by name and keeps what it saw.
class EventLog {
public:
    // `textData`: the data is a C text; otherwise an engine value (or none).
    void listen(const std::string& name, bool textData = false) {
        std::thread::id self = std::this_thread::get_id();
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [this, name, textData, self](engine::EventCustom* e) {
                std::string data;
                if (e->getUserData())
                    data = textData ? std::string(static_cast<const char*>(e->getUserData()))
                                    : static_cast<engine::Value*>(e->getUserData())->asString();
                else
                    data = "<none>";
                seen.push_back({name, data, engine::Director::getInstance()->getTotalFrames(),
                                std::this_thread::get_id() == self});
            });
    }
    void listenToBridgeEvents() {
        for (const char* name : {"_vkGetFreeStartedRZBase", "vkGetFreeStartedNotif", "vkGetFreeRewardNotif",
                                 "vkGetFreeClosedNotif", "vkInterstitialStartedNotif",
                                 "vkInterstitialClosedNotif", "vkInterstitialFailNotif", "vkAdsClick"})
            listen(name);
        listen("vkMoreGameEvent", true);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : seen)
            out.push_back(e.name);
        return out;
    }
    std::vector<SeenEvent> seen;
};

// Fresh bridge singletons around each test (the director reset drops their schedules and listeners).
class BridgeTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetBridges();
    }
    void TearDown() override {
        resetBridges();
        EngineTest::TearDown();
    }
    static void resetBridges() {
        XNRewardManager::destroyInstance();
        XNAdsManager::destroyInstance();
        XNAudioUtil::destroyInstance();
        RZUtils::resetState();
    }
    static void step(int frames = 1) { engine::Director::getInstance()->step(frames); }
};

} // namespace bridgetest
