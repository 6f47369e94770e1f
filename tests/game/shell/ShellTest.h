#pragma once

#include "support/GLTest.h"

#include "AppFramework/Localization.h"
#include "AppFramework/ScreenFit.h"
#include "Component/controller/SceneEnter.h"
#include "Component/controller/SceneManager.h"
#include "ads/XNAdsManager.h"
#include "ads/XNRewardManager.h"
#include "audio/XNAudioUtil.h"
#include "bridge/RZUtils.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"
#include "pages/PopDialog.h"

#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/AudioComponent.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace shelltest {

// Widget sounds as they are played, in order with whatever else the test records.
class RecordingSoundPlayer : public engine::ui::SoundPlayer {
public:
    explicit RecordingSoundPlayer(std::vector<std::string>* events) : _events(events) {}
    unsigned playEffect(const std::string& file, bool, float) override {
        _events->push_back("sound:" + file);
        return ++_id;
    }
    void stopEffect(unsigned) override {}

private:
    std::vector<std::string>* _events;
    unsigned _id = 0;
};

// A headless view, the asset pack found through the game's own search paths (with the test's directory
// searched first), fresh shell singletons, recorded widget sounds and input helpers in design points.
class ShellTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        GLTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(RINK_ASSET_DIR);
        appFramework::resetScreenFit();
        appFramework::SCREEN_SIZE = engine::Size(640, 960);
        auto* localization = appFramework::Localization::getInstance();
        localization->clearSearchPath();
        localization->setSearchPaths({"/csb", "/content"});
        files->addSearchPath(tempDir(), true);
        SceneManager::getInstance()->reset();
        resetBridges();
        PopDialog::clearDialog();
        engine::ui::AudioComponent::setSoundPlayer(&_sounds);
    }
    void TearDown() override {
        PopDialog::clearDialog();
        engine::ui::AudioComponent::setSoundPlayer(nullptr);
        SceneManager::getInstance()->reset();
        resetBridges();
        GLTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths({});
    }

    // The bridges start afresh with each test (the director reset drops their schedules and listeners).
    static void resetBridges() {
        XNRewardManager::destroyInstance();
        XNAdsManager::destroyInstance();
        XNAudioUtil::destroyInstance();
        RZUtils::resetState();
    }
    engine::GLView* glView() const { return engine::Director::getInstance()->getOpenGLView(); }
    void steps(int frames) { engine::Director::getInstance()->step(frames); }
    // One frame once the pictures asked for on the worker thread are loaded, as the headless host runs
    // them: a scene change then takes the same frames however fast they run.
    void stepLoaded() {
        auto* director = engine::Director::getInstance();
        if (engine::TextureCache* cache = director->getTextureCache()) cache->waitForAsyncLoads();
        director->step(1);
    }
    // Steps frames until the running scene holds a page of that class; none after `limit` seconds of frames.
    template <class Page> Page* arrive(double limit = 12) {
        for (int frame = 0; frame < static_cast<int>(limit * 60); ++frame) {
            if (engine::Scene* running = engine::Director::getInstance()->getRunningScene())
                for (engine::Node* child : running->getChildren())
                    if (auto* page = dynamic_cast<Page*>(child)) return page;
            stepLoaded();
        }
        return nullptr;
    }
    void seconds(double s) { steps(static_cast<int>(s * 60.0 + 0.5)); }
    void tap(float x, float y, int finger = 1) {
        glView()->touchBeganAt(finger, engine::Vec2(x, y));
        glView()->touchEndedAt(finger, engine::Vec2(x, y));
    }
    void backKey() {
        for (bool pressed : {true, false}) {
            engine::EventKeyboard event(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK), pressed);
            engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
        }
    }
    // A file in the test's directory (searched first); returns its full path.
    std::string writeText(const std::string& name, const std::string& text) const {
        std::string path = tempDir() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::vector<std::string>& events() { return _events; }
    // The first node of that class in a tree, depth first.
    template <class T> static T* findIn(engine::Node* root) {
        if (!root) return nullptr;
        if (auto* found = dynamic_cast<T*>(root)) return found;
        for (engine::Node* child : root->getChildren())
            if (T* found = findIn<T>(child)) return found;
        return nullptr;
    }
    // Makes every scene switch record its number in `entered` and open a blank scene; returns the creators it
    // replaced (hand them back with SceneEnter::setSceneCollector).
    static SceneEnter::SceneCollector recordSceneSwitches(std::vector<int>* entered) {
        SceneEnter::SceneCollector saved = SceneEnter::getInstance()->getSceneCollector();
        SceneEnter::SceneCollector recording;
        for (int type = 1; type <= 9; ++type)
            recording[static_cast<SceneEnter::SceneType>(type)] = [entered, type] {
                entered->push_back(type);
                return engine::Scene::create();
            };
        SceneEnter::getInstance()->setSceneCollector(recording);
        return saved;
    }

private:
    std::vector<std::string> _events;
    RecordingSoundPlayer _sounds{&_events};
};

} // namespace shelltest
