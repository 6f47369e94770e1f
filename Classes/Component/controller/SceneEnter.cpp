/*
 * Takes the player from one scene to another by way of a loading scene, and keeps the tables this
 * needs: makers, makers wrapped in a fade, picture lists and names, looked up by scene type or by
 * name. Scenes are registered first; an entry then hands the manager a creator for the target and
 * replaces the running scene with the loading scene, which gets the target's picture list. Work
 * can also be done before an entry: pictures alone can be preloaded after a delay, or a whole
 * scene built in timed steps and handed over later through a creator. That creator and its timers
 * share one state object, whose lifetime ends the timers.
 */
#include "Component/controller/SceneEnter.h"

#include "Component/controller/LoadingScene.h"
#include "Component/controller/SceneManager.h"
#include "ads/XNAdsManager.h"
#include "pages/PopDialog.h"
#include "pages/StudioLayer.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Helper.h"

#include <memory>
#include <utility>

namespace {

constexpr const char* kTag = "SceneEnter";
// Names the timer of preloadLater, which has the SceneEnter itself as its target. The timers of
// buildAhead have their own keys and a BuiltAhead as target, so cancelling those leaves this one
// alone.
constexpr const char* kPreloadKey = "SceneEnter.preload";

// The new scene inside a 1.0 s fade; none when the scene cannot be built.
SceneEnter::SceneCreator faded(std::function<engine::Scene*()> make) {
    // The maker is captured by value, so the creator stays usable after the caller's copy is moved
    // or destroyed. It can be called repeatedly, and each call runs the maker again.
    return [make]() -> engine::Scene* {
        engine::Scene* scene = make();
        // A null scene is passed on as null and not wrapped in a fade, because enterScene tells a
        // failed build by the null result and then goes home.
        return scene ? engine::TransitionFade::create(SceneEnter::kFadeSeconds, scene) : nullptr;
    };
}

// What a scene built ahead keeps between its schedules and its hand-over; its schedules go with it.
struct BuiltAhead {
    // Builds the bare scene, without a fade. It runs in the build timer, or in the creator when no
    // built scene is waiting.
    SceneEnter::SceneCreator make;
    // The counted reference keeps the scene alive between frames while nothing displays it. It is
    // empty before the build, after a failed build and after the hand-over, and the later steps
    // test just that.
    engine::RefPtr<engine::Scene> scene;
    // Set on the first call of the creator and never cleared. It stops a build timer that is still
    // pending from making a second scene that no one would fetch.
    bool handedOver = false;
    // Runs when the last copy of the creator returned by buildAhead is gone. The timers hold a
    // plain pointer to this object, so one that fired afterwards would read freed memory; all
    // three keys must therefore be cancelled here, and a new timed step needs its own line.
    ~BuiltAhead() {
        auto* scheduler = engine::Director::getInstance()->getScheduler();
        scheduler->unschedule(SceneEnter::kBuildAheadKey, this);
        scheduler->unschedule(SceneEnter::kEntryAheadKey, this);
        scheduler->unschedule(SceneEnter::kTexturesAheadKey, this);
    }
};

// The panel the salons and the wardrobe share (menu, sound switches, map, done, photo, home) and the coin
// bar, drawn in their build frame.
std::vector<std::string> withPanel(std::vector<std::string> files) {
    // The shared files go behind the scene's own, so the large pictures a list starts with stay in
    // front. The list is taken by value and the caller's is not changed: the wardrobe's 21 files,
    // for example, come back as 37, with these 16 at the end.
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

} // namespace

// Fills the picture lists and the names only. No scene can be entered until registerScene has
// supplied its maker, even though its list and name are already here.
SceneEnter::SceneEnter() {
    // Home does without the shared panel files, so its list is just these three.
    _preloads[SCENE_HOME] = {"bg/home.jpg", "ui/home/title_logo.png", "bg/model.png"};
    // The wardrobe, the salons and practice: their large pictures first, then the small ones of their
    // layouts, tools, tabs, grids and bars, all of which their build frame draws.
    _preloads[SCENE_DRESSUP] = withPanel({"animation/dress/model_stand.png",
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
                                          "res-normal/content/dress/skirts/0.png"});
    // These 67 files and the 16 of the panel make 83. Since the build frame draws them, a picture
    // added to the layout but not here would have to be read during that frame.
    _preloads[SCENE_SPA] = withPanel({"bg/spa.png",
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
                                      "content/spa/tweezers_u2.png"});
    // The room's own 23 files, 39 with the panel's. The panel's are appended by withPanel and need
    // not be repeated here.
    _preloads[SCENE_NAIL] = withPanel({"content/Nail/model/hand.png",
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
                                       "res-normal/content/public/icon_select.png"});
    // The longest of the lists: 93 files of its own, 109 with the panel's. Several tools share one
    // picture in use, such as the eyeshadow brush or the tweezers, so there are fewer "_u" than
    // "_d" entries.
    _preloads[SCENE_MAKEUP] = withPanel({"bg/makeup.jpg",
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
                                         "res-normal/content/public/pages_s.png"});
    // Practice does not go through withPanel. It names the two panel buttons it needs, map and
    // next, at its end; wrapping this list as well would put those two in twice.
    _preloads[SCENE_TRAIN] = {"bg/excise_bg.png",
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
                              "ui_public/public/button/btn_next.png"};
    // The act chooser opens over the theme selection (from a case's introduction) and over the match.
    _preloads[SCENE_THEME] = {"animation/skating/model_skating.png",
                              "animation/dress/model_stand.png",
                              "bg/match.jpg",
                              "bg/scene_bg.png",
                              "ui_public/competition/theme/card_1.png",
                              "ui_public/competition/theme/card_2.png",
                              "ui_public/competition/theme/card_3.png",
                              "ui_public/competition/theme/card_4.png",
                              "ui_public/competition/act/act_page_bg.png",
                              "ui_public/competition/act/act_bg.png"};
    // The act chooser and the result's pop-ups open inside the match.
    _preloads[SCENE_MATCH] = {"animation/skating/model_skating.png",
                              "bg/match.jpg",
                              "ui_public/competition/act/act_page_bg.png",
                              "ui_public/competition/act/act_bg.png",
                              "ui_public/kit/dialog_bg.png",
                              "ui_public/rank/rank_bg1.png",
                              "ui_public/rank/rank_bg2.png"};
    // With what opens on arrival, built in the frame the fade ends: the bar's wheel and free store, the
    // tip, the seven-day bonus and the rating prompt.
    _preloads[SCENE_MAP] = {"bg/map/map_01.png",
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
                            "ui_public/panels/btn_store.png"};

    // The names accepted by the text form of enterScene. They must match to the letter:
    // "MakeUpScene" is found, "MakeupScene" is not. A name here only leads to a type, and that
    // type must still have been registered.
    _names = {{"HomeScene", SCENE_HOME},   {"MapScene", SCENE_MAP},       {"SpaScene", SCENE_SPA},
              {"NailScene", SCENE_NAIL},   {"MakeUpScene", SCENE_MAKEUP}, {"DressUpScene", SCENE_DRESSUP},
              {"ThemeScene", SCENE_THEME}, {"TrainScene", SCENE_TRAIN},   {"MatchScene", SCENE_MATCH}};
}

SceneEnter::~SceneEnter() = default;

// Keeps the maker in two forms: wrapped in a fade for enterScene and getSceneByType, bare for
// createScene and buildAhead. Registering a type again replaces both, while creators already
// handed out keep the maker they copied.
void SceneEnter::registerScene(SceneType type, std::function<engine::Scene*()> make) {
    // This has to come before the move in the next statement, as the wrapper copies the maker; in
    // the other order it would wrap a function that has been moved from.
    _creators[type] = faded(make);
    _makers[type] = std::move(make);
}

// Builds the bare scene at once, in the caller's frame, with no fade and no loading phase. The
// result is null for a type that is not registered and also when the maker itself returns null, so
// callers must test it; only the first case is logged here.
engine::Scene* SceneEnter::createScene(SceneType type) const {
    auto it = _makers.find(type);
    // The second test covers an entry that holds an empty function, since calling an empty
    // std::function throws.
    if (it == _makers.end() || !it->second) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "scene %d is not in the table",
                           static_cast<int>(type));
        return nullptr;
    }
    return it->second();
}

// Starts the change and returns; the target itself is built later, when the creator given to the
// manager is called. The order matters: the type is checked before anything is touched, the next
// scene is set before the loading scene replaces the running one, and the picture list is read
// before it is emptied.
void SceneEnter::enterScene(SceneType type, AdsType) {
    auto it = _creators.find(type);
    // An unknown type ends the call before the dialogs, the next scene, the ads or the first-entry
    // flag are touched, so the running scene goes on as it was.
    if (it == _creators.end()) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "scene %d is not in the table; staying",
                           static_cast<int>(type));
        return;
    }
    // A type with a list of its own overrides whatever list was set before. A type without one
    // leaves that list in place, and it is then the one handed to the manager below.
    auto preload = _preloads.find(type);
    if (preload != _preloads.end()) setAsyncImgFiles(preload->second);
    // A copy, because the creator is called after this method has returned and must not depend on
    // the table entry staying the same.
    SceneCreator creator = it->second;

    PopDialog::clearDialog();
    // The layer is put into the loading scene before the fade is made around it, so it is already
    // there when the fade starts to show the scene.
    LoadingScene* loading = LoadingScene::create();
    LoadingLayer* layer = LoadingLayer::createWithName(0);
    loading->addLoadingLayer(layer);
    auto* manager = SceneManager::getInstance();
    // A scene that cannot be built leads home instead, so the loading scene is always replaced.
    SceneCreator home = getSceneByType(SCENE_HOME);
    // Captures by value, as it outlives this call. If the maker of SCENE_SPA returns null, for
    // example, the faded creator returns null too, the error is logged with that type, and home is
    // built in its place. If the failing type is home itself, its maker is simply tried a second
    // time.
    manager->setNextScene([creator, home, type]() -> engine::Scene* {
        // The creator already wraps its scene in a fade, so what is returned here can be shown as
        // it is.
        if (engine::Scene* scene = creator ? creator() : nullptr) return scene;
        engine::logMessage(engine::LogLevel::Error, kTag, "scene %d could not be built; going home",
                           static_cast<int>(type));
        // When home is not registered, getSceneByType gave an empty function; it is tested because
        // calling it would throw, and the result is then null.
        return home ? home() : nullptr;
    });
    // This fade brings in the loading scene; the target brings its own from the creator. One entry
    // thus fades twice, 1.0 s each time.
    auto* fade = engine::TransitionFade::create(kFadeSeconds, loading);
    XNAdsManager::getInstance()->setBannerVisibility(true);
    // From here on the manager runs the loading phase with the next scene it was given above. The
    // list must still be filled at this point, as it is emptied at the end of the method.
    manager->replaceLoaing(fade, getAsyncImgFiles());

    auto* store = engine::UserDefault::getInstance();
    // A missing key counts as true, so the first entry ever made shows no full-screen ad and
    // stores false; the second entry reads false and shows one. The flag is shared by all scene
    // types and flushed at once, so it also holds after a restart. An entry refused for an unknown
    // type does not use it up.
    if (store->getBoolForKey(kFirstEntryKey, true)) {
        store->setBoolForKey(kFirstEntryKey, false);
        store->flush();
    } else {
        XNAdsManager::getInstance()->showFullAds();
    }
    // Emptied so that a later entry to a type without a list does not load this scene's pictures
    // again.
    setAsyncImgFiles({});
}

// Translates the name and leaves everything else to the other form, including the check that the
// type is registered. A name can therefore be known here and the entry still be refused there.
void SceneEnter::enterScene(const std::string& name, AdsType ads) {
    auto it = _names.find(name);
    if (it == _names.end()) {
        engine::assertFailed("className must regist in constructor!",
                             "Classes/Component/controller/SceneEnter", "enterScene", __LINE__);
        // Needed in case the failed assertion does not stop the program: the iterator is at the
        // end of the table and must not be read.
        return;
    }
    enterScene(it->second, ads);
}

// Only puts up the question; the entry happens if and when the dialog runs the callback. The
// callback keeps type and ads by value but this object by pointer, so the SceneEnter must live at
// least as long as the dialog can call it.
void SceneEnter::dialogEnterScene(SceneType type, engine::Node* node, AdsType ads) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    PopDialog::showInNode(
        running, "exit", [this, type, ads] { enterScene(type, ads); }, node, nullptr, kConfirmLayout);
}

// The same dialog and layout as dialogEnterScene, but the callback ends the director instead of
// changing the scene. It captures nothing and so does not depend on this object.
void SceneEnter::dialogExit(engine::Node* node) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    PopDialog::showInNode(
        running, "exit", [] { engine::Director::getInstance()->end(); }, node, nullptr, kConfirmLayout);
}

// Gives a copy of the creator with the fade, without building anything. For a type that is not
// registered the result is an empty function and nothing is logged, so test it before calling, as
// enterScene does with home. For the scene without a fade use createScene.
SceneEnter::SceneCreator SceneEnter::getSceneByType(SceneType type) const {
    auto it = _creators.find(type);
    return it == _creators.end() ? SceneCreator() : it->second;
}

// Loads pictures only and builds no scene, so it works for a type whose maker is not registered
// yet. A type with no list, or an empty one, sets no timer at all.
void SceneEnter::preloadLater(SceneType type, float delay) {
    std::vector<std::string> files = getPreloads(type);
    if (files.empty()) return;
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    // The files are captured by value, so the timer uses the list as it was at this call. With a
    // repeat count of 0 it fires once, after the delay.
    scheduler->schedule([files](float) { SceneManager::getInstance()->preload(files); }, this, 0, 0, delay,
                        false, kPreloadKey);
}

// Spreads the cost of a scene over three moments: build, entry, pixels. With a delay of 2 s and a
// step of s seconds they come at 2, 2 + s and 2 + 2s. The caller must keep the returned creator:
// dropping its last copy cancels the steps still to come and releases the scene. The scene has no
// fade, so a caller who wants one adds it.
SceneEnter::SceneCreator SceneEnter::buildAhead(SceneType type, float delay) {
    // Shared, because a std::function must be copyable and all copies of the creator have to see
    // the same scene and the same flag.
    auto ahead = std::make_shared<BuiltAhead>();
    // The type is looked up when the build runs, so a maker registered before the delay is over is
    // still found. It holds this object by pointer, so the SceneEnter must outlive the creator.
    ahead->make = [this, type] { return createScene(type); };
    // The timers get a plain pointer on purpose: a shared one would keep the state alive through
    // its own timers, and dropping the creator would no longer cancel them.
    BuiltAhead* state = ahead.get(); // the schedules end with it
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->schedule(
        [state](float) {
            // Does nothing if the creator was called before the delay was over, as the caller then
            // has a scene already. If the build fails, the scene stays empty, the next two steps
            // return at once, and the creator tries the build again.
            if (!state->handedOver && !state->scene) state->scene = state->make();
        },
        state, 0, 0, delay, false, kBuildAheadKey);
    scheduler->schedule(
        [state](float) {
            // Empty when the build failed or the scene has been handed over. In the second case
            // the scene belongs to the caller and is no longer prepared from here.
            if (!state->scene) return;
            // Looks at the direct children of the scene only; a StudioLayer deeper in the tree is
            // not reached, and children of other kinds are passed over.
            for (engine::Node* child : state->scene->getChildren())
                if (auto* page = dynamic_cast<StudioLayer*>(child)) page->prepareEntry();
        },
        state, 0, 0, delay + kEntryAheadSeconds, false, kEntryAheadKey);
    scheduler->schedule(
        [state](float) {
            // The same test as in the step before, needed again because the hand-over can fall
            // between the two.
            if (!state->scene) return;
            for (engine::Node* child : state->scene->getChildren())
                if (auto* page = dynamic_cast<StudioLayer*>(child)) page->prepareEntryPixels();
            // Works on the whole scene, not just its pages, and comes last so that it also covers
            // labels that the preparation before it has added or changed.
            engine::ui::Helper::makeLabelTexturesNow(state->scene.get());
        },
        state, 0, 0, delay + 2 * kEntryAheadSeconds, false, kTexturesAheadKey);
    // Owns the state through its shared pointer, and with it the timers and the waiting scene. The
    // first call hands over the prepared scene; a later call finds none and builds a new one.
    return [ahead]() -> engine::Scene* {
        // Set before anything else, so that it holds on both paths below, including the one where
        // the scene is built here and the build timer is still to come.
        ahead->handedOver = true;
        engine::Scene* scene = ahead->scene.get();
        // Called too early, after a failed build or for a second time, the creator builds at once,
        // and the whole cost falls in the caller's frame. This result can be null.
        if (!scene) return ahead->make();
        // Must come before the reset below. With the state holding the only reference the count is
        // 1; retain makes it 2, the reset brings it back to 1, and the autorelease pool drops that
        // last one later unless the caller has retained the scene. Without this line the reset
        // would destroy the scene about to be returned.
        scene->retain();
        scene->autorelease(); // the caller's, as a scene fresh from its maker is
        // Gives up the state's own reference. The remaining steps then find no scene, and the
        // creator can be kept without keeping the scene alive.
        ahead->scene.reset();
        return scene;
    };
}

// Returns a copy that the caller may change freely. A type without a list gives an empty one and
// no log line, which preloadLater takes as nothing to do.
std::vector<std::string> SceneEnter::getPreloads(SceneType type) const {
    auto it = _preloads.find(type);
    return it == _preloads.end() ? std::vector<std::string>() : it->second;
}
