/*
 * Lets the player change sound, volume and language, and opens the rating and website pages. init
 * fills the controls from XNAudioUtil, later changes go straight back to it, and onExit saves them
 * in one go. Choosing a language stores the code, reloads textures, search paths and tables,
 * closes the page and replaces the running scene with a new map, in that order, so the map is
 * built from the new texts.
 */
#include "home/SettingLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/Localization.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/controller/SceneEnter.h"
#include "audio/XNAudioUtil.h"
#include "depends/component/data/GameData.h"
#include "home/PanelServices.h"
#include "mission/MissionManager.h"
#include "rewards/AdsRewardDataManager.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <new>

using panels::kClickSound;
using panels::playSound;

namespace {
constexpr const char* kTag = "SettingLayer";
constexpr const char* kCloseSound = "sounds/ui/close.mp3";

struct LabelText {
    const char* name;
    int id;
};
// Widget names in the layout, each with the id of its text in the localization table; init skips a
// name the layout lacks.
constexpr LabelText kLabels[] = {
    {"text_language", 16123}, {"text_music", 16118}, {"text_sound", 16119}, {"text_volume", 16120}};
} // namespace

void SettingLayer::showInNode(engine::Node* parent, const DismissCallback& dismissCallback) {
    SettingLayer* page = create();
    if (!page) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "settings page %s could not be built", kLayout);
        return;
    }
    page->setDismissCallback(dismissCallback);
    if (parent) parent->addChild(page, kZOrder);
    playSound("sounds/ui/bt_pop.mp3");
}

SettingLayer* SettingLayer::create() {
    return appFramework::autoreleased(new (std::nothrow) SettingLayer(),
                                      [](SettingLayer* page) { return page->init(); });
}

SettingLayer::~SettingLayer() = default;

bool SettingLayer::init() {
    if (!initWithCSBFile(kLayout) || !_rootNode) return false;
    updateUI();
    const std::string font = GameData::getInstance()->getLanguageFont();
    for (const LabelText& label : kLabels) {
        auto* text = findViewByName<engine::ui::Text>(_rootNode, label.name);
        if (!text) continue;
        text->setFontName(font);
        text->setString(appFramework::Localization::getInstance()->getString(label.id));
    }
    return true;
}

void SettingLayer::updateUI() {
    auto* audio = XNAudioUtil::getInstance();
    _musicCheckBox = findViewByName<engine::ui::CheckBox>(_rootNode, "btn_music");
    _effectCheckBox = findViewByName<engine::ui::CheckBox>(_rootNode, "btn_effect");
    // The box is inverted: selected means off, so music that is on leaves it unselected.
    // onCheckBoxClick follows the same rule.
    if (_musicCheckBox) _musicCheckBox->setSelected(!audio->getBgMusicState());
    if (_effectCheckBox) _effectCheckBox->setSelected(!audio->getEffectState());
    _volumeSlider = findViewByName<engine::ui::Slider>(_rootNode, "volume");
    if (!_volumeSlider) return;
    _volumeSlider->setMaxPercent(100);
    // The cast drops the fraction, so a volume of 0.756 shows as 75. Set before the listener is
    // added, so filling the slider does not write the volume back.
    _volumeSlider->setPercent(static_cast<int>(audio->getBgVolume() * 100));
    // Captures nothing and works from the sender; position 35 becomes 0.35 for music and effects
    // alike.
    _volumeSlider->addEventListener([](engine::Ref* sender, engine::ui::Slider::EventType type) {
        if (type != engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED) return;
        auto* slider = dynamic_cast<engine::ui::Slider*>(sender);
        if (!slider) return;
        float v = static_cast<float>(slider->getPercent()) / 100.0f;
        XNAudioUtil::getInstance()->setBgMusicVolume(v);
        XNAudioUtil::getInstance()->setEffectMusicVolume(v);
        engine::logMessage(engine::LogLevel::Debug, kTag, "_pAudioSlider------->  slide %f", v);
    });
}

void SettingLayer::onEnter() {
    StudioLayer::onEnter();
    if (_timeline) {
        _timeline->setLastFrameCallFunc([this] {
            // Cleared first, or an end of the looping "standby" could start it again.
            _timeline->clearLastFrameCallFunc();
            _timeline->play("standby", true);
        });
        _timeline->play("in", false);
    }
    playSound("sounds/ui/done.mp3");
}

void SettingLayer::onEnterTransitionDidFinish() {
    // Names engine::Node directly, so an override of this call in StudioLayer would be passed
    // over; onExitTransitionDidStart does the same.
    engine::Node::onEnterTransitionDidFinish();
}

void SettingLayer::onExit() {
    // The slider and switch handlers ask for no save, so this is where their changes are kept.
    XNAudioUtil::getInstance()->saveAudioConfig();
    StudioLayer::onExit();
}

void SettingLayer::onExitTransitionDidStart() {
    engine::Node::onExitTransitionDidStart();
}

void SettingLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const std::string& name = node->getName();
    if (name == "btn_close") {
        close();
    } else if (name == "btn_rateus") {
        XNSystemFunction().rateUs();
        playSound(kClickSound);
    } else if (name == "btn_visitus") {
        XNSystemFunction().showOfficalWebsite();
        playSound(kClickSound);
    }
}

void SettingLayer::onCheckBoxClick(engine::Ref* sender, CheckBoxType type) {
    auto* box = dynamic_cast<engine::ui::CheckBox*>(sender);
    if (!box) return;
    const std::string& name = box->getName();
    auto* audio = XNAudioUtil::getInstance();
    if (type == CheckBoxType::SELECTED) {
        if (name == "btn_music") audio->closeBgMusic();
        if (name == "btn_effect") audio->closeAllEffect();
    } else {
        if (name == "btn_music") audio->openBgMusic();
        if (name == "btn_effect") audio->openAllEffect();
    }
    // Runs for both event types: a tap on the language already chosen unselects its box, and
    // chooseLanguage selects it again and reloads.
    if (name == "english" || name == "Chinese") chooseLanguage(box);
}

void SettingLayer::chooseLanguage(engine::ui::CheckBox* box) {
    // Without a timeline, close removes the page at once; this reference keeps it alive until the
    // function ends.
    engine::RefPtr<SettingLayer> keep(this);
    const std::string name = box->getName();
    box->setTouchEnabled(false);
    for (const char* other : {"Chinese", "english"})
        if (auto* each = findViewByName<engine::ui::CheckBox>(_rootNode, other)) each->setSelected(false);
    box->setSelected(true);

    auto* store = engine::UserDefault::getInstance();
    // A box not named "english" means zh here; the caller lets only the two names through. Stored
    // first because changeLanguage takes no argument.
    store->setStringForKey(kLanguageKey, name == "english" ? "en" : "zh");
    store->flush();
    GameData::getInstance()->setLanguageFont(kLanguageFont);
    changeLanguage();
    close();

    // Built only after changeLanguage, so its layouts and texts are looked up through the new
    // search paths and tables. If it fails, the new language stays stored and loaded.
    engine::Scene* map = SceneEnter::getInstance()->createScene(SceneEnter::SCENE_MAP);
    if (!map) {
        // Stay on the running scene rather than show an empty one.
        engine::logMessage(engine::LogLevel::Error, kTag,
                           "map scene could not be built after the language switch");
        return;
    }
    engine::Director::getInstance()->replaceScene(map);
}

void SettingLayer::changeLanguage() {
    if (auto* cache = engine::Director::getInstance()->getTextureCache()) cache->removeAllTextures();
    auto* localization = appFramework::Localization::getInstance();
    localization->clearSearchPath();
    // The same folders as at start-up, so every layout and picture is found again.
    localization->setSearchPaths({"/csb", "/content"});
    // The tables below are read again only after this, so they pick up the new texts.
    localization->loadResouce();
    // Tables read once for the run hold texts of the language they were read in.
    MissionManager::getInstance()->reload();
    SingleTon<AdsRewardDataManager>::getInstance()->reload();
}

void SettingLayer::close() {
    if (!_timeline) {
        removeFromParent();
        playSound(kCloseSound);
        return;
    }
    // The sound starts with the animation, and the page goes on its last frame.
    _timeline->setLastFrameCallFunc([this] {
        _timeline->clearLastFrameCallFunc();
        removeFromParent();
    });
    _timeline->play("out", false);
    playSound(kCloseSound);
}
