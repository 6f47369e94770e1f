/*
 * Builds the title page in init from a studio layout plus a few nodes made in code, then lets
 * onEnter and onEnterTransitionDidFinish bring it to life. Touches from the nodes wired here end
 * in onButtonClick, which tells them apart by node name and either changes the scene through
 * SceneEnter, opens a layer or hands an action to RZUtils. The health notice is the one piece of
 * shared state with an order to keep: prepareEntry makes the label, prepareEntryPixels renders it,
 * and onEnter takes it out of _notice and shows it.
 */
#include "home/HomeScene.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "ads/XNAdsManager.h"
#include "audio/XNAudioUtil.h"
#include "bridge/RZUtils.h"
#include "depends/component/data/GameData.h"
#include "home/SettingLayer.h"

#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"

#include <new>
#include <utility>

using namespace engine;

namespace {

// The scheduler finds the delayed ads call by this key together with the page pointer, so onEnter
// and the destructor have to use the same pair.
constexpr const char* kOpenAdsKey = "openAdsSwitch";

} // namespace

Scene* HomeScene::createScene() {
    HomeScene* page = create();
    if (!page) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(page);
    return scene;
}

HomeScene* HomeScene::create() {
    return appFramework::autoreleased(new (std::nothrow) HomeScene(), [](HomeScene* p) { return p->init(); });
}

HomeScene::~HomeScene() {
    Director::getInstance()->getScheduler()->unschedule(kOpenAdsKey, this);
}

// Only a failed main layout fails the page. The skater, the more-games button and the privacy
// layout are each left out when they can't be loaded.
bool HomeScene::init() {
    if (!initWithCSBFile(kLayout)) return false;
    const Size& screen = appFramework::SCREEN_SIZE;
    setBackground("bg/home.jpg");
    if (Sprite* model = Sprite::create("bg/model.png")) {
        model->setPosition(
            appFramework::CFVec2(screen.width * 0.5f - 30, screen.height * 0.5f - 100, false, false));
        addToBgLayer(model);
    }
    if (auto* more = ui::Button::create("ui_public/btn_moregame.png", "ui_public/btn_moregame.png")) {
        more->setPosition(appFramework::CFVec2(168, 120, false, false));
        // This button is not part of the layout, so it gets its name here; without it
        // onButtonClick could not recognise the tap.
        more->setName("btn_moregame");
        more->addTouchEventListener([this](Ref* sender, TouchType type) { onButtonClick(sender, type); });
        more->setVisible(true);
        addToUILayer(more, 150);
    }
    // The privacy button has a layout and timeline of its own. Its button is looked up inside that
    // layout and joined to the same handler as the rest.
    if (Node* privacy = AppHelper::loadCSB(kPrivacyLayout, "")) {
        if (studio::Timeline* timeline = AppHelper::getActionTimeLine(kPrivacyLayout, privacy))
            timeline->play("btn_standby", false);
        addToUILayer(privacy, 150);
        if (auto* button = findViewByName<ui::Button>(privacy, "btn_privacy"))
            button->addTouchEventListener(
                [this](Ref* sender, TouchType type) { onButtonClick(sender, type); });
    }
    return true;
}

void HomeScene::onEnter() {
    StudioLayer::onEnter();
    // Zero repeats make this a single call, one second after entry. The callback captures nothing;
    // the page only serves as the key for taking the call back.
    Director::getInstance()->getScheduler()->schedule(
        [](float) { XNAdsManager::getInstance()->setAdsActive(true); }, this, 1.0f, 0, 0.0f, false,
        kOpenAdsKey);
    const Size& screen = appFramework::SCREEN_SIZE;
    // Both calls are cheap when the notice was prepared beforehand; otherwise the label and its
    // texture are made now, in this order.
    prepareEntry();
    prepareEntryPixels();
    // Moving the label out empties _notice, so a later entry makes a new label instead of adding
    // one that already has a parent. The local reference keeps it alive until the UI layer holds
    // it.
    if (RefPtr<Label> notice = std::move(_notice)) {
        notice->setAnchorPoint(Vec2(0.5f, 0));
        notice->setPosition(Vec2(screen.width / 2, 0));
        addToUILayer(notice, 100);
    }
    // A dark band, black at alpha 100 of 255, lies at order 99, just under the notice at 100, to
    // keep the text readable over the background.
    if (LayerColor* strip = LayerColor::create(Color4B(0, 0, 0, 100), screen.width, 70)) {
        strip->setPosition(Vec2(0, 0));
        addToUILayer(strip, 99);
    }
    XNAdsManager::getInstance()->hideBannerAds();
}

void HomeScene::prepareEntry() {
    if (!_notice)
        _notice = Label::createWithTTF(kHealthNotice, GameData::getInstance()->getLanguageFont(), 23,
                                       Size(620, 60), TextHAlignment::LEFT, TextVAlignment::TOP);
}

// Needs the label from prepareEntry; without one it does nothing.
void HomeScene::prepareEntryPixels() {
    if (_notice) ui::Helper::makeLabelTexturesNow(_notice.get()); // before the page shows
}

void HomeScene::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    // This flag belongs to the page object, while getFirstToHome outlives it in GameData. The
    // first stops a replay on this page, the second chooses between the entry animation and the
    // standby loop.
    if (_isFirstEnter) {
        _isFirstEnter = false;
        GameData* data = GameData::getInstance();
        if (studio::Timeline* timeline = getActionTimeLine()) {
            if (!data->getFirstToHome()) {
                timeline->play("btn_standby", true);
            } else {
                // The callback removes itself before starting the loop; left in place, it would
                // fire again at the last frame of "btn_standby" and restart it.
                timeline->setLastFrameCallFunc([timeline] {
                    timeline->clearLastFrameCallFunc();
                    timeline->play("btn_standby", true);
                });
                timeline->play("in", false);
            }
        }
        data->setFirstToHome(false);
    }
    XNAudioUtil::getInstance()->playBackGroundMusic("sounds/bg/happy.mp3");
    RZUtils::callaction_void(RZAction::kHomeEntered, "");
}

void HomeScene::onExit() {
    XNAudioUtil::getInstance()->stopAllEffect();
    // Releases the lock that the play button put on the screen.
    AppHelper::unlockScreen(nullptr);
    StudioLayer::onExit();
}

void HomeScene::onExitTransitionDidStart() {
    StudioLayer::onExitTransitionDidStart();
}

bool HomeScene::onBackKeyDown() {
    RZUtils::callaction_void(RZAction::kLeaveApp, "");
    return true;
}

void HomeScene::onButtonClick(Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    const std::string& name = node->getName();
    if (name == "btn_play") {
        // Locked before anything else, so that further taps do not land while the map is being
        // entered.
        AppHelper::lockScreen(nullptr);
        addPlayParticle();
        XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_play.mp3", false);
        SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
    } else if (name == "btn_setting") {
        SettingLayer::showInNode(this, nullptr);
    } else if (name == "btn_privacy") {
        XNSystemFunction().showPrivacy();
    } else if (name == "btn_moregame") {
        RZUtils::callaction_void(RZAction::kMoreGames, "");
    }
}

// The particle becomes a child of the play button, so its position is in the button's own space:
// half the content size is the centre, for example (100, 40) on a button of 200 by 80.
void HomeScene::addPlayParticle() {
    ParticleSystemQuad* particle = ParticleSystemQuad::create("particle/play_7.plist");
    Node* play = findViewByName<Node>(_rootNode, "btn_play");
    if (!particle || !play) return;
    const Size size = play->getContentSize();
    particle->setPosition(Vec2(size.width / 2, size.height / 2));
    play->addChild(particle);
}

void HomeScene::initMapSpine() {
    const Size& screen = appFramework::SCREEN_SIZE;
    if (!_homeSpine) {
        _homeSpine =
            SkeletonAnimation::createWithFile("animation/home/home.json", "animation/home/home.atlas", 1.0f);
        if (!_homeSpine) return;
    }
    _homeSpine->setAnchorPoint(Vec2(0.5f, 0.5f));
    _homeSpine->setPosition(Vec2(screen.width * 0.5f + 5, screen.height * 0.5f - 700));
    // _homeSpine holds its own reference, so taking the skeleton off its parent does not free it,
    // and it can be added again when this is called a second time.
    _homeSpine->removeFromParent();
    addToBgLayer(_homeSpine, 5);
    _homeSpine->addAnimation(0, "animation", true, 0);
}
