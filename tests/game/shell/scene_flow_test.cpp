// The scene table, the loading phase and the loading scene.
#include "ShellTest.h"

#include "AppDelegateScenes.h"
#include "AppFramework/LaunchDelegate.h"
#include "Competition/Scene/MatchScene.h"
#include "Competition/Scene/ThemeScene.h"
#include "Component/controller/LoadingScene.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "Scene/DressUpScene.h"
#include "Scene/MakeUpScene.h"
#include "Scene/SpaScene.h"
#include "Train/TrainScene.h"
#include "guide/CommonGuideLayer.h"
#include "guide/NoviceGuideManager.h"
#include "home/HomeScene.h"
#include "home/MapScene.h"
#include "home/RatingGuideLayer.h"
#include "nail/NailScene.h"
#include "rewards/DailyBoundsLayer.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Transition.h"
#include "engine/ui/ImageView.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

namespace {

using shelltest::ShellTest;

// Walks the scene switches of the game from the title page. enterScene() hands the target's maker
// and its preload list to the scene manager and fades to the loading scene; the pictures are then
// decoded on a worker while the manager ticks, and when its conditions are met it fades into the
// target. Many tests follow the same order: enterScene(), 1.1 s for the fade, awaitPreload(),
// runPhase() and 1.1 s for the second fade. Table, manager, texture cache and clock are
// singletons, so tests put back several of the things they replace.
class SceneFlowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The switches replace or cover a running scene, so the title page is put on the stage
        // before each test.
        engine::Director::getInstance()->runWithScene(HomeScene::createScene());
        steps(1);
    }
    static SceneManager* manager() { return SceneManager::getInstance(); }
    static SceneEnter* table() { return SceneEnter::getInstance(); }
    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    // The page of the running scene, of the given kind (none during a fade or on the loading scene).
    template <class T = StudioLayer> static T* page() {
        engine::Scene* scene = running();
        // During a fade the running scene is the transition itself, and the pages sit inside the
        // scenes it blends. Null therefore also tells a test that the fade is not over.
        if (!scene || scene->isTransition()) return nullptr;
        // Looks at direct children only and takes the first match, so the default type finds the
        // lowest page of the scene.
        for (engine::Node* child : scene->getChildren())
            if (auto* p = dynamic_cast<T*>(child)) return p;
        return nullptr;
    }
    static bool onLoadingScene() { return dynamic_cast<LoadingScene*>(running()) != nullptr; }
    // Steps frames until the preload's images have completed; they decode on a worker thread, so this
    // waits in real time too (generously: a loaded machine decodes slowly).
    void awaitPreload() {
        // Measured on the real clock, because the engine's own time moves only when a test steps
        // it and could not time out a slow worker.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!manager()->isResLoaded() && std::chrono::steady_clock::now() < deadline) {
            // The sleep gives the worker real time, and the step lets the main thread take in what
            // has finished. The frames stepped here also count towards the loading phase's minimum
            // time, so a runPhase() afterwards reports only what was left.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            steps(1);
        }
        // A fatal failure leaves this helper but not the test that called it; the caller runs on
        // to its own checks.
        ASSERT_TRUE(manager()->isResLoaded());
    }
    // Steps frames until the loading phase hands over (its tick stops); the seconds that took, or -1.
    double runPhase(double limit = 10) {
        // Counts frames at 60 per second: the default limit of 10 s gives 600 of them, and a tick
        // that stops in frame 180 is reported as 3.0. The -1 after the loop is why callers compare
        // the result with 0.
        for (int frame = 1; frame <= static_cast<int>(limit * 60); ++frame) {
            stepLoaded();
            if (!manager()->isTicking()) return frame / 60.0;
        }
        return -1;
    }
};

TEST_F(SceneFlowTest, TheFirstSwitchAfterInstallIsRemembered) {
    auto* store = engine::UserDefault::getInstance();
    // The default is true, so a key that was not written reads as a first entry. After the switch
    // the same default must give false, which only a stored value can do.
    EXPECT_TRUE(store->getBoolForKey(SceneEnter::kFirstEntryKey, true));
    table()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
    EXPECT_FALSE(store->getBoolForKey(SceneEnter::kFirstEntryKey, true));
    // The mark is already flushed, so it does not depend on a later save.
    EXPECT_EQ(store->unflushedWriteCount(), 0);
}

TEST_F(SceneFlowTest, NumbersOutsideTheTableChangeNothing) {
    engine::Scene* before = running();
    // The table runs from 1 to 9, so 0 and 10 are its nearest neighbours and -1 is a negative
    // number.
    for (int number : {0, 10, -1}) {
        table()->enterScene(number, SceneEnter::ADS_3572);
        steps(2);
        EXPECT_EQ(running(), before) << number;
    }
    EXPECT_FALSE(manager()->isTicking());
    // Asks for the key itself: a refused number must not write the mark at all, whatever its
    // value.
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey(SceneEnter::kFirstEntryKey));
    // One message for each of the three numbers.
    EXPECT_EQ(logs().count("is not in the table; staying"), 3u);
}

// A number of the enum that nobody registered is logged and leaves the running scene and the stored
// first-switch mark alone; registered again, it switches.
TEST_F(SceneFlowTest, AnUnregisteredSceneNumberIsLoggedAndStaysOnTheRunningScene) {
    SceneEnter::SceneCollector saved = table()->getSceneCollector();
    // The entry is erased from a copy and the copy is set, so the saved table can be put back
    // whole further down.
    SceneEnter::SceneCollector without = saved;
    // erase() returns how many entries went; 1 proves that the number was registered before.
    ASSERT_EQ(without.erase(SceneEnter::SCENE_TRAIN), 1u);
    table()->setSceneCollector(without);
    engine::Scene* before = running();
    table()->enterScene(SceneEnter::SCENE_TRAIN, SceneEnter::ADS_3572);
    steps(2);
    EXPECT_EQ(running(), before);
    EXPECT_FALSE(manager()->isTicking());
    EXPECT_TRUE(logs().contains("scene 8 is not in the table; staying"));
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey(SceneEnter::kFirstEntryKey));

    table()->setSceneCollector(saved);
    table()->enterScene(SceneEnter::SCENE_TRAIN, SceneEnter::ADS_3572);
    // The fade starts inside the call, so no frame has to pass before this check.
    EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition());
    // Still the one message of the first attempt; the second one found its entry.
    EXPECT_EQ(logs().count("is not in the table"), 1u);
}

struct SceneClassCase {
    SceneEnter::SceneType number;
    // Tells whether a scene is of the expected class; filled from hosts<T> below.
    std::function<bool(engine::Scene*)> isIt;
};

// Accepts a scene that is a T itself or has a T among its direct children, since some numbers
// stand for scene classes and others for a layer in a plain scene. The scene must not be null.
template <class T> bool hosts(engine::Scene* scene) {
    if (dynamic_cast<T*>(scene)) return true;
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<T*>(child)) return true;
    return false;
}

// The application's table makes each number's scene class, inside the switch's 1 s fade.
TEST_F(SceneFlowTest, TheApplicationsTableMakesEveryNumbersSceneInsideTheFade) {
    // Empties the table first, so its size afterwards counts only what registerGameScenes() adds.
    table()->setSceneCollector({});
    registerGameScenes();
    const SceneClassCase cases[] = {
        {SceneEnter::SCENE_HOME, hosts<HomeScene>},     {SceneEnter::SCENE_MAP, hosts<MapScene>},
        {SceneEnter::SCENE_SPA, hosts<SpaScene>},       {SceneEnter::SCENE_NAIL, hosts<NailScene>},
        {SceneEnter::SCENE_MAKEUP, hosts<MakeUpScene>}, {SceneEnter::SCENE_DRESSUP, hosts<DressUpScene>},
        {SceneEnter::SCENE_THEME, hosts<ThemeScene>},   {SceneEnter::SCENE_TRAIN, hosts<TrainScene>},
        {SceneEnter::SCENE_MATCH, hosts<MatchScene>},
    };
    // The size and the makers found in the loop together show that each of the nine numbers has an
    // entry and that there is no tenth.
    EXPECT_EQ(table()->getSceneCollector().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        SceneEnter::SceneCreator make = table()->getSceneByType(c.number);
        ASSERT_TRUE(make);
        // The maker returns the fade and not the bare scene, so the class has to be looked for in
        // the scene fading in.
        engine::Scene* made = make();
        auto* fade = dynamic_cast<engine::TransitionFade*>(made);
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
        ASSERT_NE(fade->getInScene(), nullptr);
        EXPECT_TRUE(c.isIt(fade->getInScene()));
        // Not this number's neighbour.
        const SceneClassCase& other = cases[(&c - cases + 1) % std::size(cases)];
        EXPECT_FALSE(other.isIt(fade->getInScene()));
        // The same scene without the fade, for the direct replacements.
        engine::Scene* direct = table()->createScene(c.number);
        ASSERT_NE(direct, nullptr);
        EXPECT_FALSE(direct->isTransition());
        EXPECT_TRUE(c.isIt(direct));
        EXPECT_FALSE(other.isIt(direct));
    }
    // Checked before the next call, which logs this text on purpose.
    EXPECT_FALSE(logs().contains("is not in the table"));
    // 10 lies one past the last number; the answer is null and a message, not a fallback scene.
    EXPECT_EQ(table()->createScene(static_cast<SceneEnter::SceneType>(10)), nullptr);
    EXPECT_TRUE(logs().contains("scene 10 is not in the table"));
}

// The manager's layer-taking phases show the loading scene with the layer; a phase is not pushed over a
// loading scene, and the phase's end replaces only a loading scene.
TEST_F(SceneFlowTest, TheLayerTakingPhasesShowALoadingSceneHoldingTheLayer) {
    engine::Layer* layer = engine::Layer::create();
    // The manager only knows the base type of the phase's scene, so the cast checks that the maker
    // set by the game gives a LoadingScene.
    LoadingPhaseScene* made = manager()->getLoadingScene(layer);
    ASSERT_NE(dynamic_cast<LoadingScene*>(made), nullptr);
    EXPECT_EQ(layer->getParent(), made);

    engine::Layer* shown = engine::Layer::create();
    // This form takes a layer to show and no file list, so there is nothing to preload.
    manager()->replaceLoaing(shown);
    EXPECT_TRUE(manager()->getResList().empty());
    // Time for the fade into the loading scene; onLoadingScene() is false while a transition is
    // running.
    seconds(0.6);
    ASSERT_TRUE(onLoadingScene());
    EXPECT_EQ(shown->getParent(), running());
    EXPECT_TRUE(manager()->isTicking());

    engine::Scene* loading = running();
    // The loading scene is already on the stage, so the push must neither cover it nor start a
    // fade.
    manager()->pushLoaing(engine::Layer::create());
    steps(2);
    EXPECT_EQ(running(), loading) << "no phase over a loading scene";
    EXPECT_FALSE(engine::Director::getInstance()->isRunningSceneTransition());

    engine::Scene* next = engine::Scene::create();
    // The maker hands out a scene created beforehand, which lets the test compare the running
    // scene by pointer.
    manager()->setNextScene([next] { return next; });
    // True says that a change was made. One frame later the scene is already running, so this step
    // has no fade.
    EXPECT_TRUE(manager()->gotoNextScene());
    steps(1);
    EXPECT_EQ(running(), next);
}

// The panel the salons and the wardrobe share and the coin bar: the end of their preload lists.
std::vector<std::string> plusPanel(std::vector<std::string> files) {
    files.insert(files.end(),
                 {"ui/public/photos/logo.png", "ui_public/kit/btn_plus.png", "ui_public/kit/btn_setting.png",
                  "ui_public/kit/checkbox_off.png", "ui_public/kit/checkbox_on.png",
                  "ui_public/panels/btn_forparrents.png", "ui_public/panels/btn_menu.png",
                  "ui_public/panels/btn_menu_close.png", "ui_public/panels/btn_rateus.png",
                  "ui_public/public/button/btn_done.png", "ui_public/public/button/btn_home.png",
                  "ui_public/public/button/btn_map.png", "ui_public/public/button/btn_next.png",
                  "ui_public/public/button/btn_photo.png", "ui_public/public/currency/coin.png",
                  "ui_public/public/currency/coin_bg.png"});
    return files;
}

struct TargetCase {
    int number;
    // The exact list in the exact order; a file that is missing, added or moved fails the
    // comparison.
    std::vector<std::string> preload;
    const char* button; // a button of the target page
};

TEST_F(SceneFlowTest, EverySwitchFadesThroughTheLoadingSceneIntoTheTargetWithItsPreloadList) {
    // The rows are played one after the other, so each target is entered from the one before it:
    // the map from the title page, the spa from the map, and the title page at the end from the
    // match.
    const TargetCase cases[] = {
        {SceneEnter::SCENE_MAP,
         {"bg/map/map_01.png",
          "bg/map/map_02.png",
          "bg/map/map_03.png",
          "bg/map/map_04.png",
          "bg/map/map_05.png",
          "bg/map/map_make.png",
          "bg/map/map_competition.png",
          "bg/map/map_dress.png",
          "bg/map/map_excise.png",
          "bg/map/map_spa.png",
          "bg/map/map_nail.png",
          "bg/map/map_freestore.png",
          "bg/map/map_soon.png",
          "animation/map/map_1.png",
          "ui_public/raffle/btn_raffle.png",
          "ui_public/public/get_free.png",
          "ui_public/freestore/btn_freestore.png",
          "ui_public/guide/tips_bg.png",
          "ui_public/kit/btn_ok.png",
          "ui_public/kit/btn_no.png",
          "content/public/guidance.png",
          "ui_public/daily_bonus/bonus_bg.png",
          "ui_public/daily_bonus/slot_bg.png",
          "ui_public/daily_bonus/slot_bg7.png",
          "ui_public/daily_bonus/day_u.png",
          "ui_public/daily_bonus/day_u7.png",
          "ui_public/daily_bonus/day_title.png",
          "ui_public/daily_bonus/day_title_today.png",
          "ui_public/daily_bonus/claimed.png",
          "ui_public/daily_bonus/claimed_shade.png",
          "ui_public/daily_bonus/claimed_shade7.png",
          "ui_public/daily_bonus/day7_award.png",
          "ui_public/public/currency/coin2.png",
          "ui_public/kit/btn_close.png",
          "ui_public/kit/dialog_bg.png",
          "ui_public/panels/btn_rateit.png",
          "ui_public/panels/btn_store.png"},
         "layer_6"},
        {SceneEnter::SCENE_SPA,
         plusPanel({"bg/spa.png",
                    "content/spa/spa_table.png",
                    "content/spa/tp/f_model.png",
                    "content/spa/tp/f_face.png",
                    "content/spa/tp/mess_hair.png",
                    "content/spa/tp/wet_hair_1.png",
                    "content/spa/tp/wet_hair_2.png",
                    "content/spa/tp/dry_hair.png",
                    "content/spa/tp/conditioner_on_hair.png",
                    "content/spa/tp/towel_on_hair.png",
                    "content/spa/tp/facial_dullness.png",
                    "content/spa/tp/facial_scrub.png",
                    "content/spa/tp/dark_circles.png",
                    "content/spa/tp/pimple_marks.png",
                    "content/spa/tp/pimple.png",
                    "content/spa/tp/lip_0.png",
                    "content/spa/tp/f_eye.png",
                    "content/spa/tp/f_close_eye.png",
                    "content/spa/tp/f_close_eyelash.png",
                    "content/spa/tp/f_eyelash.png",
                    "content/spa/tp/f_brow.png",
                    "content/spa/tp/brow.png",
                    "content/spa/tp/eye_mask_1_s.png",
                    "content/spa/tp/water_1.png",
                    "content/spa/tools/shampoo_d.png",
                    "content/spa/tools/shampoo_u.png",
                    "content/spa/tools/shower_spray_d.png",
                    "content/spa/tools/shower_spray_u.png",
                    "content/spa/tools/shower_head_d.png",
                    "content/spa/tools/shower_head_u.png",
                    "content/spa/tools/conditioner_d.png",
                    "content/spa/tools/conditioner_u.png",
                    "content/spa/tools/water_cup_d.png",
                    "content/spa/tools/water_cup_u.png",
                    "content/spa/tools/dryer_d.png",
                    "content/spa/tools/dryer_u.png",
                    "content/spa/tools/towel_d.png",
                    "content/spa/tools/towel_u.png",
                    "content/spa/tools/mask_foam_d.png",
                    "content/spa/tools/mask_foam_u.png",
                    "content/spa/tools/scrub_d.png",
                    "content/spa/tools/scrub_u.png",
                    "content/spa/tools/sponge_d.png",
                    "content/spa/tools/sponge_u.png",
                    "content/spa/tools/concealer_d.png",
                    "content/spa/tools/concealer_u.png",
                    "content/spa/tools/pimple_cream_d.png",
                    "content/spa/tools/pimple_cream_u.png",
                    "content/spa/tools/cream_1_d.png",
                    "content/spa/tools/cream_1_u.png",
                    "content/spa/tools/cotton_d.png",
                    "content/spa/tools/cotton_u.png",
                    "content/spa/tools/eye_mask_1_d.png",
                    "content/spa/tools/eye_mask_2_d.png",
                    "content/spa/tools/eye_mask_3_d.png",
                    "content/spa/tools/tweezers_d.png",
                    "content/spa/tweezers_u1.png",
                    "content/spa/tools/cream_2_d.png",
                    "content/spa/tools/cream_2_u.png",
                    "content/public/pages_d.png",
                    "content/public/pages_s.png",
                    "content/spa/tp/water_2.png",
                    "content/spa/tp/water_3.png",
                    "content/spa/tp/water_4.png",
                    "content/spa/tp/water_5.png",
                    "content/spa/tp/water_6.png",
                    "content/spa/tweezers_u2.png"}),
         "btn_map"},
        {SceneEnter::SCENE_NAIL,
         plusPanel({"content/Nail/model/hand.png",
                    "content/Nail/model/shadow6.png",
                    "bg/nail.jpg",
                    "ui_public/nail/nail_table.png",
                    "content/Nail/ring/1.png",
                    "res-normal/content/Nail/nail_default/3.png",
                    "res-normal/content/Nail/nail_default/2.png",
                    "res-normal/content/brush/solid_brush_96.png",
                    "res-normal/content/Nail/nail_default/1.png",
                    "ui_public/public/button/btn_apply_all.png",
                    "ui_public/nail/tab_clippers.png",
                    "ui_public/nail/tab_select.png",
                    "ui_public/nail/tab_rings.png",
                    "ui_public/nail/tab_purecolor.png",
                    "ui_public/nail/tab_blingcolor.png",
                    "ui_public/nail/tab_pattern.png",
                    "ui_public/nail/tab_diamond.png",
                    "res-normal/content/Nail/nail/icon/1.png",
                    "res-normal/content/Nail/ring/ring_d.png",
                    "res-normal/content/Nail/nail/icon/2.png",
                    "res-normal/content/Nail/nail/icon/3.png",
                    "res-normal/content/Nail/nail/icon/4.png",
                    "res-normal/content/public/icon_select.png"}),
         "btn_map"},
        {SceneEnter::SCENE_MAKEUP,
         plusPanel({"bg/makeup.jpg",
                    "content/makeup/model/hair.png",
                    "content/makeup/model/f_model.png",
                    "content/makeup/model/f_face.png",
                    "res-normal/content/public/table.png",
                    "content/makeup/model/blusher.png",
                    "content/makeup/model/f_eye.png",
                    "content/makeup/eye/1.png",
                    "content/makeup/model/close_eyeshadow.png",
                    "content/makeup/model/bling_eyeshadow.png",
                    "content/makeup/model/f_close_eye.png",
                    "content/makeup/model/f_close_eyelash.png",
                    "content/makeup/model/eyeliner.png",
                    "content/makeup/model/f_eyelash.png",
                    "content/makeup/model/f_eyelash2.png",
                    "content/makeup/model/bling_eyelash_1.png",
                    "content/makeup/model/f_brow.png",
                    "content/makeup/model/lip_0.png",
                    "content/makeup/model/lip_1.png",
                    "content/makeup/earrings/1.png",
                    "content/makeup/earrings/1_2.png",
                    "res-normal/content/public/makeup_table_bg.png",
                    "res-normal/content/public/table_sub.png",
                    "content/makeup/makeup_remover_d.png",
                    "content/makeup/cotton_d.png",
                    "content/makeup/cotton_s.png",
                    "content/makeup/tools/foundation_d.png",
                    "content/makeup/tools/foundation_u.png",
                    "makeup/foundation/1.png",
                    "content/brush/solid_brush_48.png",
                    "content/makeup/tools/brow_pencil_d.png",
                    "content/makeup/tools/brow_pencil_u.png",
                    "makeup/brow/1.png",
                    "content/makeup/tools/eyeshadow_1_d.png",
                    "content/makeup/tools/eyeshadow_brush_u.png",
                    "makeup/eye_shadow/1.png",
                    "content/makeup/tools/eyeshadow_2_d.png",
                    "content/makeup/tools/eyeshadow_3_d.png",
                    "content/makeup/tools/eyeliner_1_d.png",
                    "content/makeup/tools/eyeliner_u.png",
                    "makeup/eyeliner/1.png",
                    "content/makeup/tools/eyeliner_2_d.png",
                    "content/makeup/tools/eyelash_1_d.png",
                    "content/makeup/tools/tweezers_u.png",
                    "content/makeup/eyelashes/0.png",
                    "content/makeup/tools/eyelash_2_d.png",
                    "content/makeup/tools/eyelash_3_d.png",
                    "content/makeup/tools/eyelash_4_d.png",
                    "content/makeup/tools/eyelash_5_d.png",
                    "content/makeup/tools/mascara_1_d.png",
                    "content/makeup/tools/mascara_u.png",
                    "content/makeup/tools/mascara_2_d.png",
                    "makeup/eyelash/1/1.png",
                    "content/makeup/tools/mascara_3_d.png",
                    "content/makeup/tools/mascara_4_d.png",
                    "content/makeup/tools/mascara_5_d.png",
                    "content/makeup/tools/mascara_6_d.png",
                    "content/makeup/tools/mascara_7_d.png",
                    "content/makeup/tools/mascara_8_d.png",
                    "content/makeup/tools/lens_d.png",
                    "content/makeup/tools/lens_u.png",
                    "content/makeup/tools/lipstick_1_d.png",
                    "content/makeup/tools/lipstick_1_u.png",
                    "makeup/lip/1.png",
                    "content/makeup/tools/lipstick_2_d.png",
                    "content/makeup/tools/lipstick_2_u.png",
                    "content/makeup/tools/lipstick_3_d.png",
                    "content/makeup/tools/lipstick_3_u.png",
                    "content/makeup/tools/lipstick_4_d.png",
                    "content/makeup/tools/lipstick_4_u.png",
                    "content/makeup/tools/lipstick_5_d.png",
                    "content/makeup/tools/lipstick_5_u.png",
                    "content/makeup/tools/lipstick_6_d.png",
                    "content/makeup/tools/lipstick_6_u.png",
                    "content/makeup/tools/lipstick_7_d.png",
                    "content/makeup/tools/lipstick_7_u.png",
                    "content/makeup/tools/lipstick_8_d.png",
                    "content/makeup/tools/lipstick_8_u.png",
                    "content/makeup/tools/blush_1_d.png",
                    "content/makeup/tools/blush_brush_u.png",
                    "makeup/blusher/1.png",
                    "content/makeup/tools/blush_2_d.png",
                    "content/makeup/tools/blush_3_d.png",
                    "content/makeup/tools/blush_4_d.png",
                    "content/makeup/tools/blush_5_d.png",
                    "content/makeup/tools/blush_6_d.png",
                    "content/makeup/tools/blush_7_d.png",
                    "content/makeup/tools/blush_8_d.png",
                    "content/makeup/tools/earring_box_d.png",
                    "content/makeup/tools/earring_box_u.png",
                    "ui_public/public/lock.png",
                    "res-normal/content/public/pages_d.png",
                    "res-normal/content/public/pages_s.png"}),
         "btn_map"},
        {SceneEnter::SCENE_TRAIN,
         {"bg/excise_bg.png",
          "ui_public/excise/choose_bg.png",
          "bg/lianxi1.jpg",
          "ui_public/kit/title_bg.png",
          "ui_public/excise/score_track.png",
          "ui_public/excise/score_bar.png",
          "ui_public/excise/shape_bg.png",
          "ui_public/excise/icon/s1_d.png",
          "ui_public/excise/icon/s1_s.png",
          "ui_public/excise/logo_done.png",
          "ui_public/excise/shape_lock.png",
          "ui_public/excise/lock.png",
          "ui_public/excise/icon/s2_d.png",
          "ui_public/excise/icon/s2_s.png",
          "ui_public/excise/icon/s3_d.png",
          "ui_public/excise/icon/s3_s.png",
          "ui_public/excise/icon/s4_d.png",
          "ui_public/excise/icon/s4_s.png",
          "ui_public/excise/icon/s5_d.png",
          "ui_public/excise/icon/s5_s.png",
          "ui_public/excise/icon/s6_d.png",
          "ui_public/excise/icon/s6_s.png",
          "ui_public/excise/icon/s7_d.png",
          "ui_public/excise/icon/s7_s.png",
          "ui_public/excise/icon/s8_d.png",
          "ui_public/excise/icon/s8_s.png",
          "ui_public/excise/icon/s9_d.png",
          "ui_public/excise/icon/s9_s.png",
          "ui_public/excise/icon/s10_d.png",
          "ui_public/excise/icon/s10_s.png",
          "ui_public/public/button/btn_map.png",
          "ui_public/public/button/btn_next.png"},
         "LoadingBar_1"},
        {SceneEnter::SCENE_DRESSUP,
         plusPanel({"animation/dress/model_stand.png",
                    "bg/dress.png",
                    "ui/dress/grid_bg.png",
                    "ui/dress/tab_hair.png",
                    "ui/dress/tab_select.png",
                    "ui/dress/tab_top.png",
                    "ui/dress/tab_skirts.png",
                    "ui/dress/tab_dress.png",
                    "ui/dress/tab_socks.png",
                    "ui/dress/tab_shoes.png",
                    "res-normal/content/dress/hair/icon/1.png",
                    "res-normal/content/dress/hair/icon/2.png",
                    "res-normal/content/dress/hair/icon/3.png",
                    "res-normal/content/dress/hair/icon/4.png",
                    "res-normal/content/dress/hair/icon/5.png",
                    "res-normal/content/dress/hair/icon/6.png",
                    "res-normal/content/public/icon_select.png",
                    "assets_ld/giftsroom/gifts_1/main.png",
                    "res-normal/content/dress/hair/0.png",
                    "res-normal/content/dress/top/0.png",
                    "res-normal/content/dress/skirts/0.png"}),
         "Panel_2"},
        {SceneEnter::SCENE_THEME,
         {"animation/skating/model_skating.png", "animation/dress/model_stand.png", "bg/match.jpg",
          "bg/scene_bg.png", "ui_public/competition/theme/card_1.png",
          "ui_public/competition/theme/card_2.png", "ui_public/competition/theme/card_3.png",
          "ui_public/competition/theme/card_4.png", "ui_public/competition/act/act_page_bg.png",
          "ui_public/competition/act/act_bg.png"},
         "btn_scene_1"},
        {SceneEnter::SCENE_MATCH,
         {"animation/skating/model_skating.png", "bg/match.jpg", "ui_public/competition/act/act_page_bg.png",
          "ui_public/competition/act/act_bg.png", "ui_public/kit/dialog_bg.png",
          "ui_public/rank/rank_bg1.png", "ui_public/rank/rank_bg2.png"},
         "competition_progress"},
        {SceneEnter::SCENE_HOME, {"bg/home.jpg", "ui/home/title_logo.png", "bg/model.png"}, "btn_play"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        table()->enterScene(c.number, SceneEnter::ADS_3572);
        // The list can be read only between the switch and the end of the fade; then it goes to
        // the preload and the manager's own copy is empty.
        EXPECT_EQ(manager()->getResList(), c.preload);
        // The table has passed its list on, so nothing of this switch can leak into the next one.
        EXPECT_TRUE(table()->getAsyncImgFiles().empty());
        EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition());
        // A tenth of a second more than the 1 s fade, so the loading scene is running by itself.
        seconds(1.1);
        EXPECT_TRUE(onLoadingScene());
        EXPECT_TRUE(manager()->getResList().empty()) << "handed to the preload";
        awaitPreload();
        // A result of -1 means that the phase did not end within ten seconds; the remaining checks
        // would say nothing then.
        ASSERT_GT(runPhase(), 0);
        EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition()) << "fades into the target";
        // The target is created once its images are in the cache.
        auto* cache = engine::Director::getInstance()->getTextureCache();
        // Looked up by full path, the cache's key. This runs right after the hand-over, when the
        // target has been built and is fading in, so a picture dropped on the way shows as null.
        for (const auto& file : c.preload)
            EXPECT_NE(cache->getTextureForKey(engine::FileUtils::getInstance()->fullPathForFilename(file)),
                      nullptr)
                << file;
        // page() gives null until this second fade is over.
        seconds(1.1);
        ASSERT_NE(page<StudioLayer>(), nullptr);
        // The competition's scenes host their pages on top of a page without a layout.
        EXPECT_TRUE(running()->findNodeByName(c.button)) << "the target's own layout";
    }
}

TEST_F(SceneFlowTest, SwitchByClassNameAndUnknownNames) {
    table()->enterScene("ThemeScene", SceneEnter::ADS_3572);
    // The ten files of the theme selection, which shows that the class name led to the same entry
    // as the number.
    EXPECT_EQ(manager()->getResList().size(), 10u);
    seconds(1.1);
    awaitPreload();
    ASSERT_GT(runPhase(), 0);
    seconds(1.1);
    ASSERT_NE(page<StudioLayer>(), nullptr);
    EXPECT_NE(running()->findNodeByName("btn_scene_1"), nullptr) << "the theme selection";

    engine::Scene* before = running();
    table()->enterScene("NoSuchScene", SceneEnter::ADS_3572);
    steps(2);
    EXPECT_EQ(running(), before);
    // An unknown name is reported through the log and the call returns, so the test can go on and
    // find the same scene running.
    EXPECT_TRUE(logs().contains("Assert failed: className must regist in constructor!"));
    EXPECT_TRUE(logs().contains("Classes/Component/controller/SceneEnter function:enterScene"));
}

// The pictures the loading phase decodes are the ones the entered scene draws: none is decoded again once
// the preload is done, when the page left behind clears the cache's unused textures. From the theme selection
// to the match, both preload the rink and the skater, which the preload then finds in the cache while the
// theme page still holds them; the theme page's clearing must not drop them before the match draws them.
TEST_F(SceneFlowTest, TheEnteredSceneDrawsThePicturesItsLoadingPhaseDecoded) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    const std::vector<std::string> shared = {"animation/skating/model_skating.png", "bg/match.jpg"};
    // The order is the point: the match is entered from the theme selection, so the two shared
    // pictures are already cached when its preload asks for them.
    for (SceneEnter::SceneType target : {SceneEnter::SCENE_THEME, SceneEnter::SCENE_MATCH}) {
        SCOPED_TRACE(target);
        table()->enterScene(target, SceneEnter::ADS_3572);
        // Copied before the fade ends, because the manager's list is empty afterwards.
        const std::vector<std::string> files = manager()->getResList();
        ASSERT_GE(files.size(), 2u);
        seconds(1.1);
        awaitPreload();
        // The load counts once the preload is done. A picture thrown out and decoded again later
        // would go from 1 to 2, even though a plain lookup would still find it.
        std::vector<unsigned> preloaded;
        for (const std::string& file : files)
            preloaded.push_back(cache->getLoadCount(file));
        ASSERT_GT(runPhase(), 0);
        // By the end of this fade the old page is gone and its clearing of unused textures has
        // run, so the comparison covers that too.
        seconds(1.1);
        ASSERT_NE(page<StudioLayer>(), nullptr);
        for (size_t i = 0; i < files.size(); ++i) {
            // At least one, not exactly one: a shared picture was decoded for an earlier scene and
            // is not counted anew.
            EXPECT_GE(preloaded[i], 1u) << files[i];
            EXPECT_EQ(cache->getLoadCount(files[i]), preloaded[i]) << files[i] << " decoded again";
        }
    }
    for (const std::string& file : shared)
        EXPECT_NE(cache->getTextureForKey(file), nullptr) << file << " is drawn by the match";
}

// The cached pictures of at least `minBytes` decoded bytes, by key, from the cache's listing
// ("\"key\" rc=N WxH K KB" lines).
std::set<std::string> largePictures(const engine::TextureCache* cache, size_t minBytes) {
    std::set<std::string> out;
    std::istringstream lines(cache->getCachedTextureInfo());
    std::string line;
    while (std::getline(lines, line)) {
        size_t close = line.find("\" rc=");
        // Lines without a quoted key and a count, such as an empty line, are passed over.
        if (line.empty() || line[0] != '"' || close == std::string::npos) continue;
        int w = 0, h = 0;
        // Five characters on from the closing quote is the first digit of the count, so the blank
        // found is the one in front of the size.
        size_t size = line.find(' ', close + 5);
        if (size == std::string::npos || std::sscanf(line.c_str() + size + 1, "%dx%d", &w, &h) != 2) continue;
        // Four bytes for each pixel. The factors are widened before multiplying, so a large
        // picture does not overflow an int.
        if (static_cast<size_t>(w) * static_cast<size_t>(h) * 4 >= minBytes)
            out.insert(line.substr(1, close - 1));
    }
    return out;
}

// A scene is built in one frame at the end of its loading phase: its large pictures (1 MiB decoded and
// more, several milliseconds each to decode) come from the preload, none is decoded in that frame.
TEST_F(SceneFlowTest, NoLargePictureOfTheEnteredSceneIsDecodedWhenItIsBuilt) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    // 1048576 bytes, which a 512 x 512 picture reaches exactly; the comparison includes it.
    const size_t large = size_t(1) << 20;
    for (SceneEnter::SceneType target :
         {SceneEnter::SCENE_MAP, SceneEnter::SCENE_DRESSUP, SceneEnter::SCENE_THEME, SceneEnter::SCENE_MATCH,
          SceneEnter::SCENE_HOME, SceneEnter::SCENE_SPA, SceneEnter::SCENE_NAIL, SceneEnter::SCENE_MAKEUP,
          SceneEnter::SCENE_TRAIN}) {
        SCOPED_TRACE(target);
        table()->enterScene(target, SceneEnter::ADS_3572);
        seconds(1.1);
        awaitPreload();
        // Taken after the preload and before the scene is built, so whatever is new in the later
        // listing came in with the build or the fade.
        const std::set<std::string> before = largePictures(cache, large);
        // A listing that could not be read would give empty sets both times and let the loop below
        // pass without checking anything.
        EXPECT_FALSE(before.empty());
        ASSERT_GT(runPhase(), 0);
        seconds(1.1);
        ASSERT_NE(page<StudioLayer>(), nullptr);
        // Compares keys, so it finds pictures that are new to the cache. A second decoding of the
        // same key is what the load counts in the test above are for.
        for (const std::string& key : largePictures(cache, large))
            EXPECT_TRUE(before.count(key)) << key << " was decoded when the scene was built";
    }
}

// The salon scenes, practice and the wardrobe are built in one frame too, with their tools, tabs and grids:
// every picture they show when built comes from the preload, small ones included (a hundred of them in
// make-up), none is decoded in that frame.
TEST_F(SceneFlowTest, NoPictureOfASalonPracticeOrTheWardrobeIsDecodedWhenItIsBuilt) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    for (SceneEnter::SceneType target :
         {SceneEnter::SCENE_MAKEUP, SceneEnter::SCENE_SPA, SceneEnter::SCENE_NAIL, SceneEnter::SCENE_TRAIN,
          SceneEnter::SCENE_DRESSUP}) {
        SCOPED_TRACE(target);
        table()->enterScene(target, SceneEnter::ADS_3572);
        seconds(1.1);
        awaitPreload();
        // The limit of 0 takes small pictures in as well, unlike the test before.
        const std::set<std::string> before = largePictures(cache, 0);
        ASSERT_GT(runPhase(), 0);
        int decoded = 0;
        // Read directly after the phase has ended and before any of the fade is played, so only
        // the work of building the scene is measured.
        for (const std::string& key : largePictures(cache, 0)) {
            if (before.count(key)) continue;
            ++decoded;
            // A failure for each picture by name, and the loop goes on, so one run lists all that
            // the preload lacks.
            ADD_FAILURE() << key << " was decoded when the scene was built";
        }
        EXPECT_EQ(decoded, 0);
        seconds(1.1);
        ASSERT_NE(page<StudioLayer>(), nullptr);
    }
}

// The keys of every cached picture, from the cache's listing.
std::set<std::string> cachedPictures(const engine::TextureCache* cache) {
    return largePictures(cache, 0);
}

struct ArrivalCase {
    const char* what;
    // Chooses the arrival: a bonus that is still due opens the bonus page, a claimed one leaves
    // its place to the tip.
    bool bonusClaimedToday;
    int bonus, tip, rating; // pop-ups open on arrival
};

// What opens when the fade into the map ends (the seven-day bonus or else the tip, the rating prompt, the
// bar's wheel and free store) is built in that one frame: its pictures come from the map's preload, none
// is decoded then but the icons of the bonus items, which the catalogue names.
TEST_F(SceneFlowTest, TheMapsArrivalPopUpsDecodeNoPictureOfTheirLayoutsWhenTheyOpen) {
    const ArrivalCase cases[] = {
        {"bonus due", false, 1, 0, 1},
        {"bonus claimed today", true, 0, 1, 1},
    };
    // Done before the map is entered, so the arrival is that of a player who has finished the
    // guidance.
    NoviceGuideManager::getInstance()->finishGuidance();
    auto* cache = engine::Director::getInstance()->getTextureCache();
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* store = engine::UserDefault::getInstance();
        // Both values are written for each row. The second row stores one claimed day and today's
        // day number, and the first puts both back to 0, which makes the bonus due.
        store->setIntegerForKey(DailyBoundsLayer::kDailyKey, c.bonusClaimedToday ? 1 : 0);
        store->setIntegerForKey(DailyBoundsLayer::kLastDayKey,
                                c.bonusClaimedToday ? DailyBoundsLayer::todayAwayFrom() : 0);
        table()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
        seconds(1.1);
        awaitPreload();
        ASSERT_GT(runPhase(), 0);
        // Null here means that the fade is still running. That makes the next listing one from
        // before the pop-ups, which open when the fade ends.
        ASSERT_EQ(page<MapScene>(), nullptr) << "the map fades in";
        const std::set<std::string> built = cachedPictures(cache);
        ASSERT_FALSE(built.empty());
        seconds(1.1);
        MapScene* map = page<MapScene>();
        ASSERT_NE(map, nullptr);
        int bonus = 0, tip = 0, rating = 0;
        // Walks the whole tree below the map. Returning false lets the walk continue, so all three
        // kinds are counted in one pass; each comparison adds 0 or 1.
        map->enumerate([&](engine::Node* n) {
            bonus += dynamic_cast<DailyBoundsLayer*>(n) != nullptr;
            tip += dynamic_cast<CommonGuideLayer*>(n) != nullptr;
            rating += dynamic_cast<RatingGuideLayer*>(n) != nullptr;
            return false;
        });
        EXPECT_EQ(bonus, c.bonus);
        EXPECT_EQ(tip, c.tip);
        EXPECT_EQ(rating, c.rating);
        int decoded = 0;
        for (const std::string& key : cachedPictures(cache)) {
            // Skips what was there before the pop-ups, and the item icons, whose file names come
            // from the catalogue and not from the layouts.
            if (built.count(key) || key.find("/icon/") != std::string::npos) continue;
            ++decoded;
            ADD_FAILURE() << key << " was decoded when the pop-ups opened";
        }
        EXPECT_EQ(decoded, 0);
    }
}

// The title page is entered from the splash without a loading phase: its pictures are decoded on the
// worker beforehand, held through the splash's clearing of the cache, and the page built on them decodes
// none of them again.
TEST_F(SceneFlowTest, TheTitlePagesPicturesArePreloadedWhileTheSplashShows) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    const std::vector<std::string> files = {"bg/home.jpg", "ui/home/title_logo.png", "bg/model.png"};
    // Takes the title page off the stage, so that no page still holds its pictures when the cache
    // is emptied.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    steps(2);
    // Empties the cache and starts the load counts from zero, on which the checks for 0 and 1
    // below depend.
    cache->purge();
    table()->preloadLater(SceneEnter::SCENE_HOME, 0.25f);
    // Twelve frames are 0.2 s, still short of the 0.25 s delay, so nothing may have been decoded.
    steps(12); // 0.2 s
    for (const std::string& file : files)
        EXPECT_EQ(cache->getLoadCount(file), 0u) << file << " before the delay";
    // Brings the total to 0.3 s, past the delay; from here the worker needs real time as in
    // awaitPreload().
    seconds(0.1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // True only when all three pictures are in the cache.
    auto loaded = [&] {
        for (const std::string& file : files)
            if (!cache->getTextureForKey(file)) return false;
        return true;
    };
    while (!loaded() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        steps(1);
    }
    ASSERT_TRUE(loaded());
    // No node draws the pictures yet, so only the preload's own hold can keep them through this.
    cache->removeUnusedTextures(); // as the splash does when it goes
    engine::Director::getInstance()->replaceScene(HomeScene::createScene());
    steps(2);
    ASSERT_TRUE(running()->findNodeByName("btn_play"));
    // Exactly one decoding: the worker's. A 2 would mean that the page had to load the picture
    // again.
    for (const std::string& file : files)
        EXPECT_EQ(cache->getLoadCount(file), 1u) << file;
}

// A page that counts the entry work it was asked to do ahead, and how many of its kind are alive.
class AheadProbe : public StudioLayer {
public:
    // The counter is borrowed and has to outlive the page, whose destructor still writes to it.
    // The page is autoreleased, so a scene or a reference has to hold it before frames are
    // stepped.
    static AheadProbe* create(int* alive) {
        auto* page = new AheadProbe(alive);
        page->init();
        page->autorelease();
        return page;
    }
    ~AheadProbe() override { --*_alive; }
    void prepareEntry() override { ++prepared; }
    // Adds the number of finished entry works and not 1. Were the pixels asked for first, this
    // would add 0 and the expected 1 would not come out.
    void prepareEntryPixels() override { preparedPixels += prepared; } // counts only after the entry work
    int prepared = 0;
    int preparedPixels = 0;

private:
    explicit AheadProbe(int* alive) : _alive(alive) { ++*_alive; }
    int* _alive;
};

struct AheadCase {
    double callAt;        // seconds after buildAhead(.., 0.5) at which the maker is called
    int builtBeforeCall;  // scenes the table's maker made by then
    bool handedTheAhead;  // the call hands over the scene built ahead
    int preparedAtTheEnd; // entry work done ahead on the handed-over page, 1.5 s after the call
    int pixelsAtTheEnd;   // pixels of that work made ahead, after it
    bool labelMadeAtCall; // the page's label has made its texture when handed over
};

// A scene built ahead: at 0.5 s, its page's entry work prepared at 0.75 s, that work's pixels and its
// labels' textures made at 1.0 s, handed over once when asked; asked before, the maker builds one as the
// table does and nothing is built ahead after it; asked after the build but before the entry work, that work
// is left to the page's entry, and the labels make their textures at their first draw.
TEST_F(SceneFlowTest, ASceneBuiltAheadIsBuiltAtItsDelayPreparedAQuarterSecondLaterAndHandedOverOnce) {
    // The four times fall into the four stretches around 0.5, 0.75 and 1.0 s: before the build,
    // between build and entry work, between entry work and pixels, and after all three.
    const AheadCase cases[] = {
        {0.2, 0, false, 0, 0, false},
        {0.6, 1, true, 0, 0, false},
        {0.9, 1, true, 1, 0, false},
        {1.2, 1, true, 1, 1, true},
    };
    for (const AheadCase& c : cases) {
        SCOPED_TRACE(c.callAt);
        int alive = 0, built = 0;
        AheadProbe* lastBuilt = nullptr;
        table()->registerScene(SceneEnter::SCENE_HOME, [&]() -> engine::Scene* {
            ++built;
            engine::Scene* scene = engine::Scene::create();
            // Kept as a plain pointer so that the page handed over can be compared with the one
            // built ahead.
            lastBuilt = AheadProbe::create(&alive);
            lastBuilt->addChild(
                engine::Label::createWithTTF("ahead", "fonts/assets_ld/POETSENONE-REGULAR.ttf", 20));
            scene->addChild(lastBuilt);
            return scene;
        });
        {
            // The maker owns its schedules and the scene it has built ahead. The inner block ends
            // its life and that of both scenes before the count of living pages is checked.
            SceneEnter::SceneCreator make = table()->buildAhead(SceneEnter::SCENE_HOME, 0.5f);
            seconds(c.callAt);
            EXPECT_EQ(built, c.builtBeforeCall);
            // Saved before the call, which overwrites lastBuilt when it has to build a scene
            // itself. In the first row it is still null, so no page can match it.
            AheadProbe* ahead = lastBuilt;
            // The scene is never put on the stage, so this reference is what keeps it through the
            // frames stepped below.
            engine::RefPtr<engine::Scene> got = make();
            ASSERT_NE(got.get(), nullptr);
            // One in every row: made by the schedule in the later three, by this very call in the
            // first.
            EXPECT_EQ(built, 1);
            ASSERT_EQ(got->getChildren().size(), 1u);
            auto* page = dynamic_cast<AheadProbe*>(got->getChildren().at(0));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page == ahead, c.handedTheAhead);
            engine::Label* label = nullptr;
            for (engine::Node* child : page->getChildren())
                if (auto* l = dynamic_cast<engine::Label*>(child)) label = l;
            ASSERT_NE(label, nullptr);
            ASSERT_NE(label->getTexture(), nullptr);
            // A deferred texture has not been made yet. Only in the row at 1.2 s has the step at
            // 1.0 s already made the label's.
            EXPECT_EQ(!label->getTexture()->isDeferred(), c.labelMadeAtCall);
            // Even from 0.2 s this reaches 1.7 s, past all three delays, so work that was not
            // called off would show up now.
            seconds(1.5);
            EXPECT_EQ(built, 1) << "nothing built after the hand-over";
            // In the row at 0.6 s the scene was handed over before 0.75 s, so its entry work stays
            // undone and both counts remain 0.
            EXPECT_EQ(page->prepared, c.preparedAtTheEnd);
            EXPECT_EQ(page->preparedPixels, c.pixelsAtTheEnd);
            // More than one would mean that the maker or a schedule still holds the scene it has
            // given away.
            EXPECT_EQ(got->getReferenceCount(), 1u) << "the caller's alone once the frame's pool is cleared";

            // The scene built ahead is given out once; a further call builds a new one as the
            // table would.
            engine::RefPtr<engine::Scene> again = make();
            EXPECT_EQ(built, 2);
            EXPECT_NE(again.get(), got.get());
        }
        // Clears the autorelease pool, which may still hold the scene made last.
        steps(1);
        EXPECT_EQ(alive, 0) << "no scene kept once the maker and its scenes are dropped";
    }
}

// A maker dropped before its delay takes its schedules with it: nothing is built.
TEST_F(SceneFlowTest, AMakerDroppedBeforeItsDelayBuildsNothing) {
    int built = 0;
    table()->registerScene(SceneEnter::SCENE_MAP, [&]() -> engine::Scene* {
        ++built;
        return engine::Scene::create();
    });
    SceneEnter::SceneCreator make = table()->buildAhead(SceneEnter::SCENE_MAP, 0.5f);
    seconds(0.2);
    // Dropping the last hold on the maker has to cancel the build, the entry work and the pixels
    // alike.
    make = nullptr;
    // Ends at 1.7 s, later than all three of those times would have been.
    seconds(1.5);
    EXPECT_EQ(built, 0);
}

// Within the budget for unused pictures the game launches with, a scene entered again finds in the cache
// what it showed last time; without a budget its pictures are decoded again.
TEST_F(SceneFlowTest, ASceneEnteredAgainDecodesNothingItShowedLastTime) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    // One complete visit. A fatal failure inside returns from this lambda only, and the loops
    // below go on.
    auto enter = [&](SceneEnter::SceneType target) {
        table()->enterScene(target, SceneEnter::ADS_3572);
        seconds(1.1);
        awaitPreload();
        ASSERT_GT(runPhase(), 0);
        seconds(1.1);
        ASSERT_NE(page<StudioLayer>(), nullptr);
    };
    const std::vector<std::string> files = {"bg/map/map_02.png", "bg/map/map_make.png", "bg/dress.png",
                                            "ui/dress/grid_bg.png"};
    // The same visits twice: with no room for unused pictures, and with the room the game is
    // launched with.
    for (size_t budget : {size_t(0), appFramework::LaunchDelegate::kUnusedTextureBudget}) {
        SCOPED_TRACE(budget);
        // Also starts the load counts anew, so the second budget does not inherit the decodings of
        // the first.
        cache->purge();
        cache->setUnusedBudget(budget);
        for (int visit = 1; visit <= 2; ++visit) {
            // The two scenes alternate, so each second visit comes after the other scene has been
            // shown and the pictures have gone unused.
            enter(SceneEnter::SCENE_MAP);
            enter(SceneEnter::SCENE_DRESSUP);
            for (const std::string& file : files)
                EXPECT_EQ(cache->getLoadCount(file), budget == 0 ? unsigned(visit) : 1u)
                    << file << " after visit " << visit;
        }
    }
    // The cache outlives the test, so the budget goes back to none.
    cache->setUnusedBudget(0);
}

struct ClockCase {
    double fraction; // of the monotonic second the switch begins in
    double earliest, latest;
};

TEST_F(SceneFlowTest, TheLoadingPhaseEndsWhenTheClocksWholeSecondsHaveAdvancedByThree) {
    // Checks run every 0.25 s; the whole-second difference reaches 3 between 2 and 3 real seconds.
    const ClockCase cases[] = {{0, 2.99, 3.02}, {0.1, 2.99, 3.02}, {0.5, 2.49, 2.52}, {0.9, 2.24, 2.27}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        auto* clock = engine::Clock::getInstance();
        double now = clock->monotonic();
        // Goes to the next whole second and then on by the fraction: from 12.3 with 0.5 the clock
        // moves 0.7 + 0.5 and stands at 13.5. On a whole second the first part is 0.
        clock->advance(std::ceil(now) - now + c.fraction);
        table()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
        // Counts from the switch itself, so the fade to the loading scene is part of the time.
        double took = runPhase();
        EXPECT_GE(took, c.earliest);
        EXPECT_LE(took, c.latest);
        // Lets the fade into the map finish before the next row switches again.
        seconds(1.1);
    }
}

TEST_F(SceneFlowTest, TheLoadingPhaseWaitsForEveryImageOfItsOwnPreload) {
    std::vector<std::pair<std::string, std::function<void()>>> pending;
    // Takes the place of the real loader and keeps each completion call, so the test decides when
    // a picture is done.
    manager()->setImageLoader([&](const std::string& file, const std::function<void()>& done) {
        pending.emplace_back(file, done);
    });
    table()->enterScene(SceneEnter::SCENE_THEME, SceneEnter::ADS_3572);
    EXPECT_TRUE(pending.empty()) << "the preload starts when the fade has finished";
    seconds(1.1);
    // The ten files of the theme selection, asked for together once the fade is over.
    ASSERT_EQ(pending.size(), 10u);
    EXPECT_EQ(pending[0].first, "animation/skating/model_skating.png");
    pending[0].second(); // the first image completes early
    // More than the three whole seconds of the minimum, so from here only the missing pictures
    // hold the phase back.
    seconds(3.0);
    EXPECT_TRUE(manager()->isMinTimeReached());
    EXPECT_TRUE(manager()->isTicking()) << "nine images still loading";
    EXPECT_TRUE(onLoadingScene());
    // Completes entries 1 to 8. Entry 9 is left open and is used below as the late one.
    for (int i = 1; i <= 8; ++i)
        pending[i].second();
    seconds(0.5);
    EXPECT_TRUE(manager()->isTicking()) << "one image still loading";

    // A new switch starts a preload of its own: a late completion of the old one does not count.
    table()->enterScene(SceneEnter::SCENE_MATCH, SceneEnter::ADS_3572);
    seconds(1.1);
    // The ten calls of the first switch and the seven of the match, which are entries 10 to 16.
    ASSERT_EQ(pending.size(), 17u);
    // The old preload's last picture. Were it counted, it and the six completed next would make
    // seven, and the new preload would seem finished with entry 16 still open.
    pending[9].second();
    for (int i = 10; i <= 15; ++i)
        pending[i].second();
    EXPECT_FALSE(manager()->isResLoaded());
    pending[16].second();
    EXPECT_TRUE(manager()->isResLoaded());
    EXPECT_GT(runPhase(), 0);
}

TEST_F(SceneFlowTest, PreloadsOfCachedOrMissingImagesCompleteInsideTheCall) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    // Puts the first row's picture in the cache beforehand; the two names of the second row exist
    // nowhere.
    ASSERT_NE(cache->addImage("bg/match.jpg"), nullptr);
    for (const std::vector<std::string>& files : {std::vector<std::string>{"bg/match.jpg"},
                                                  std::vector<std::string>{"no/such.png", "nor/this.png"}}) {
        // The cast chooses the form that takes a scene, since a bare null would fit the one for a
        // layer too.
        manager()->replaceLoaing(static_cast<engine::Scene*>(nullptr), files);
        // Giving the list does not start anything; the preload begins with the next call.
        EXPECT_FALSE(manager()->isResLoaded());
        // No frame is stepped before the check, so the completion must have come from inside this
        // call. A missing picture counts as completed, or the phase would wait for it for good.
        manager()->asynLoadRes(nullptr);
        EXPECT_TRUE(manager()->isResLoaded()) << files[0];
    }
}

TEST_F(SceneFlowTest, ACloseCallEndsThePhaseInsteadOfASceneChange) {
    int closed = 0, created = 0;
    engine::Scene* before = running();
    manager()->setNextScene([&] {
        ++created;
        return engine::Scene::create();
    });
    // Set together with a maker for the next scene; the close call has to win, and the maker must
    // not be called.
    manager()->setLoadingCloseCall([&] { ++closed; });
    manager()->replaceLoaing(static_cast<engine::Scene*>(nullptr), {});
    manager()->asynLoadRes(nullptr);
    // Without a loading layer no one settles the ad condition: the phase ends at the 5 s limit.
    EXPECT_NEAR(runPhase(), 5.0, 0.05);
    // Further time in which a second close call or a late scene change would show.
    seconds(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(created, 0);
    // The maker was dropped with the phase, so it cannot turn up at a later one.
    EXPECT_FALSE(manager()->hasNextScene());
    EXPECT_EQ(running(), before);
}

TEST_F(SceneFlowTest, AnotherSceneInPlaceOfTheLoadingSceneIsNotPoppedWhenItIsTheOnlyOne) {
    table()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
    seconds(1.1);
    engine::Scene* other = MapScene::createScene();
    // Takes the loading scene away while the phase is still ticking.
    engine::Director::getInstance()->replaceScene(other);
    EXPECT_GT(runPhase(), 0);
    steps(2);
    // The phase's end finds a scene of another kind. With nothing below it on the stack, popping
    // it would leave no scene to run, so it stays.
    EXPECT_EQ(running(), other);
    EXPECT_TRUE(logs().contains("当前场景不是LoadingScene类,直接调用popScene弹出"));
    EXPECT_TRUE(manager()->hasNextScene()) << "the creator stays set";
}

TEST_F(SceneFlowTest, ASceneThatCannotBeBuiltLeadsHome) {
    auto creators = table()->getSceneCollector();
    // A second copy, taken before the change, for putting the table back.
    auto saved = creators;
    // A maker that is registered but gives nothing: the number passes the table check and fails
    // only when the phase ends.
    creators[SceneEnter::SCENE_NAIL] = [] { return static_cast<engine::Scene*>(nullptr); };
    table()->setSceneCollector(creators);
    table()->enterScene(SceneEnter::SCENE_NAIL, SceneEnter::ADS_3572);
    EXPECT_GT(runPhase(), 0);
    seconds(1.1);
    // Put back before the assertion below, which would leave the test on failure and the table
    // with the empty maker.
    table()->setSceneCollector(saved);
    ASSERT_NE(page<HomeScene>(), nullptr);
    EXPECT_TRUE(logs().contains("scene 4 could not be built; going home"));
}

TEST_F(SceneFlowTest, ASwitchClosesAnOpenDialogWithoutItsCallbacks) {
    int called = 0;
    // Both answers count into the same variable, so a final 0 rules out either of them.
    PopDialog::showInNode(
        running(), "rateus_in", [&] { ++called; }, nullptr, [&] { ++called; }, "rateus.csb");
    ASSERT_NE(PopDialog::getOpenDialog(), nullptr);
    table()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
    // The dialog is closed inside the call, without its flight; no frame has been stepped since.
    EXPECT_EQ(PopDialog::getOpenDialog(), nullptr);
    // Longer than the flight and than the loading phase, so a late answer would have come by now.
    seconds(5);
    EXPECT_EQ(called, 0);
}

TEST_F(SceneFlowTest, TheConfirmationsShowTheDialogAndActOnYes) {
    // Opens on the same layout as the rating prompt, so the yes button has its name. The waits are
    // for the spring to settle, about 0.35 s, and for the flight after which the callback runs. A
    // failed assertion leaves only this lambda.
    auto pressYes = [this] {
        PopDialog* dialog = PopDialog::getOpenDialog();
        ASSERT_NE(dialog, nullptr);
        engine::Node* button = dialog->getRootNode()->findNodeByName("btn_rateit");
        ASSERT_NE(button, nullptr);
        seconds(0.4);
        const engine::Size& size = button->getContentSize();
        engine::Vec2 p = button->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        tap(p.x, p.y);
        seconds(0.6);
    };
    table()->dialogEnterScene(SceneEnter::SCENE_MAP, nullptr, SceneEnter::ADS_3572);
    pressYes();
    EXPECT_TRUE(manager()->isInloading()) << "yes starts the switch";
    // The switch is played to its end first, so the exit question opens over a settled scene.
    ASSERT_GT(runPhase(), 0);
    seconds(1.1);

    table()->dialogExit(nullptr);
    pressYes();
    // Yes on the exit question ends the director instead of starting a switch.
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(SceneFlowTest, TheFigureRunsAlongTheBarAfterTheFade) {
    table()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
    // Two frames into the fade: the loading layer exists already, but its layout is kept
    // invisible.
    steps(2);
    auto* layer = LoadingLayerBase::getAdInstance();
    auto* loading = dynamic_cast<LoadingLayer*>(layer);
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->getLayout(), nullptr);
    EXPECT_FALSE(loading->getLayout()->isVisible()) << "hidden during the fade";
    EXPECT_TRUE(manager()->isInloading());
    // With no ad to wait for, this condition is met from the start and cannot delay the phase.
    EXPECT_TRUE(manager()->isAdClosed()) << "no loading-phase ad pending";
    // Brings the fade to its end; the layout appears and the figure begins to run.
    seconds(1.0);
    engine::Node* root = loading->getLayout()->getRootNode();
    auto* bar = AppHelper::findViewByName<engine::ui::LoadingBar>(root, "LoadingBar_1");
    auto* figure = AppHelper::findViewByName<engine::Node>(root, "model");
    ASSERT_TRUE(bar && figure);
    EXPECT_TRUE(loading->getLayout()->isVisible());
    float width = bar->getContentSize().width;
    // The bar's position is its centre, so half the width leads to the left end.
    float left = bar->getPositionX() - width * 0.5f;
    float startX = figure->getPositionX();
    // Up to three ticks of 15 units may have run since the fade ended.
    EXPECT_LE(startX - left, 15 * 3.0f) << "starts at the bar's left end";
    seconds(0.3); // ten ticks of 0.03 s, 15 units each
    // Ten ticks of 15 units make 150; the tolerance of 16 allows one tick more or less.
    EXPECT_NEAR(figure->getPositionX() - startX, 150, 16);
    // The bar is filled up to the figure: 150 units along a bar 300 wide would be 50 percent.
    EXPECT_NEAR(bar->getPercent(), (figure->getPositionX() - left) / width * 100, 0.01);
    seconds(1.5);
    // The last tick is cut to the end of the bar, so the figure does not run past it and the
    // filling stops at 100.
    EXPECT_FLOAT_EQ(figure->getPositionX(), left + width) << "stops at the right end";
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
    ASSERT_GT(runPhase(), 0);
    EXPECT_FALSE(manager()->isInloading());
}

TEST_F(SceneFlowTest, TheLoadingMinimumIgnoresWallClockChanges) {
    // The phase ends at the first 0.25 s tick after three whole seconds, whatever the wall clock does.
    for (int64_t jump : {-7200, 0, 7200}) {
        table()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
        seconds(1.5);
        engine::WallTime now = engine::Clock::getInstance()->wallTime();
        // Moves the wall clock only; the monotonic time that the phase counts by goes on
        // undisturbed.
        engine::Clock::getInstance()->setWallTime(now.sec + jump, now.usec);
        // The phase is 1.5 s old, so about 1.5 s of its three remain. A minimum that followed the
        // wall clock would end at once after the jump ahead and last hours after the one back.
        double took = runPhase();
        EXPECT_GT(took, 1.4) << "wall clock moved " << jump << " s";
        EXPECT_LT(took, 1.8) << "wall clock moved " << jump << " s";
        // Two seconds for the fade into the map. They also bring the next round to about the same
        // fraction of a second as this one, since 1.5 + 1.5 + 2 is a whole number, and the phase's
        // length depends on that fraction.
        steps(120);
    }
}

} // namespace
