#pragma once

#include "game/bridges/BridgeFixture.h"

#include "engine/jni/EmbeddedJavaVM.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"

#include "AppFramework/Localization.h"
#include "AppFramework/ScreenFit.h"
#include "Component/controller/SceneManager.h"

#include <string>
#include <vector>

namespace jvmtest {

using engine::JniHelper;
constexpr const char* kControl = "rz/device/TestControl";

// One call the Java part received.
struct JavaCall {
    std::string method;
    int action;
    int value;
    std::string text;
    bool operator==(const JavaCall& o) const {
        return method == o.method && action == o.action && value == o.value && text == o.text;
    }
};

inline std::ostream& operator<<(std::ostream& os, const JavaCall& c) {
    return os << c.method << " " << c.action << " " << c.value << " \"" << c.text << "\"";
}

// Starts the process's one VM with the Java part's jar and has the Java part load libgame.so from the build's
// library folder, as a phone does (the activity then hands its service objects over, unless held back).
inline bool startJava(const std::vector<std::string>& extraOptions = {}) {
    static bool started = [&] {
        engine::EmbeddedJavaVMOptions options;
        options.classPath = RINK_BINARY_DIR "/lib/rink-salon.jar";
        options.libraryPath = RINK_BINARY_DIR "/lib";
        options.extraOptions = extraOptions;
        if (!engine::EmbeddedJavaVM::start(options)) return false;
        return JniHelper::callStaticBooleanMethod("rz/app/AppActivity", "onCreate", std::string("game"),
                                                  engine::FileUtils::getInstance()->getWritablePath());
    }();
    return started;
}

// The Java part as a fresh device for a scene test: answers without delay, assets listed from the pack,
// photos in the test's writable folder.
inline bool startDevice() {
    if (!startJava()) return false;
    JniHelper::callStaticVoidMethod(kControl, "reset");
    JniHelper::callStaticVoidMethod(kControl, "setDelayScale", 0.0);
    JniHelper::callStaticVoidMethod(kControl, "setAssetRoot", std::string(RINK_ASSET_DIR));
    JniHelper::callStaticVoidMethod("rz/device/Device", "setWritableDir",
                                    engine::FileUtils::getInstance()->getWritablePath());
    return true;
}

// A bridge test with the Java part: fresh device state, answers without delay, the writable folder of the
// test.
class JvmTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        ASSERT_TRUE(startJava(vmOptions()));
        JniHelper::callStaticVoidMethod(kControl, "reset");
        JniHelper::callStaticVoidMethod(kControl, "setDelayScale", 0.0);
        JniHelper::callStaticVoidMethod("rz/device/Device", "setWritableDir",
                                        engine::FileUtils::getInstance()->getWritablePath());
    }
    virtual std::vector<std::string> vmOptions() const { return {}; }

    // Waits until the Java part has delivered every answer it posted.
    static bool awaitJava() { return JniHelper::callStaticBooleanMethod(kControl, "awaitIdle", 5000); }
    static std::vector<JavaCall> calls() {
        std::vector<JavaCall> out;
        int n = JniHelper::callStaticIntMethod(kControl, "callCount");
        for (int i = 0; i < n; ++i)
            out.push_back({JniHelper::callStaticStringMethod(kControl, "callMethod", i),
                           JniHelper::callStaticIntMethod(kControl, "callAction", i),
                           JniHelper::callStaticIntMethod(kControl, "callValue", i),
                           JniHelper::callStaticStringMethod(kControl, "callText", i)});
        return out;
    }
    // Calls of one method, as "arg|arg|..." texts.
    static std::vector<std::string> callsOf(const std::string& method) {
        std::vector<std::string> out;
        for (auto& c : calls())
            if (c.method == method) out.push_back(c.text);
        return out;
    }
    static void resetCalls() {
        // Forgets calls only: scripts and answers set by the test stay.
        JniHelper::callStaticVoidMethod("rz/device/TestControl", "clearCalls");
    }
};

// A Java-part test with pages: a headless 640 x 960 view and the asset pack through the game's search paths.
// Nothing reads the screen: frames go to the view's sink (drawn but not filled).
class JvmPageTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        _view = engine::HeadlessGLView::create(engine::Size(640, 960));
        ASSERT_NE(_view, nullptr);
        _view->retain();
        _view->setFramesDiscarded(true);
        _view->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
        engine::Director::getInstance()->setOpenGLView(_view);
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(RINK_ASSET_DIR);
        appFramework::resetScreenFit();
        appFramework::SCREEN_SIZE = engine::Size(640, 960);
        appFramework::Localization::getInstance()->clearSearchPath();
        appFramework::Localization::getInstance()->setSearchPaths({"/csb", "/content"});
        SceneManager::getInstance()->reset();
        resetCalls();
    }
    void TearDown() override {
        SceneManager::getInstance()->reset();
        engine::Director::getInstance()->reset();
        JvmTest::TearDown();
        if (_view) _view->release();
        engine::FileUtils::getInstance()->setSearchPaths({});
    }
    engine::HeadlessGLView* view() const { return _view; }

private:
    engine::HeadlessGLView* _view = nullptr;
};

} // namespace jvmtest
