// Every scene, pop-up and page of the game as a player meets them, in both languages and at a portrait and a
// landscape frame: a screenshot of each (build/<preset>/screens/<language>-<size>/NN-name.png), no text drawn
// in the English game with a Chinese character (outside the sentences the game builds by its fixed formats),
// and every tap landing on the widget it aims at.

#include "game/shell/ShellTest.h"

#include "AppDelegate.h"
#include "AppFramework/Localization.h"
#include "AppFramework/ScreenFit.h"
#include "Competition/Catalogue/MatchThemeManager.h"
#include "Competition/Rank/RankLayer.h"
#include "Competition/Scene/MatchScene.h"
#include "Competition/Scene/ThemeScene.h"
#include "Competition/View/MatchActLayer.h"
#include "Competition/View/MatchFinishLayer.h"
#include "Competition/View/MatchIntroduceLayer.h"
#include "Competition/View/MatchLiveLayer.h"
#include "Competition/View/MatchThemeSelectLayer.h"
#include "Component/controller/LoadingScene.h"
#include "Component/controller/SceneEnter.h"
#include "Component/controller/SceneManager.h"
#include "Scene/DressUpScene.h"
#include "Scene/MakeUpScene.h"
#include "Scene/SpaScene.h"
#include "Train/ChooseTrainLayer.h"
#include "Train/TrainGameLayer.h"
#include "Train/TrainScene.h"
#include "guide/CommonGuideLayer.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideLayer.h"
#include "guide/NoviceGuideManager.h"
#include "home/GotCSBLayer.h"
#include "home/HomeScene.h"
#include "home/MapScene.h"
#include "home/PhotoPreviewLayer.h"
#include "home/RatingGuideLayer.h"
#include "home/SettingLayer.h"
#include "nail/NailScene.h"
#include "rewards/AdsRewardLayer.h"
#include "rewards/DailyBoundsLayer.h"
#include "rewards/DailyMissionLayer.h"
#include "rewards/FortuneWheel.h"

#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Director;
using engine::Node;
using engine::Vec2;

struct ScreenCase {
    const char* language;
    int width, height;
};

// Fragments of the sentences the game builds by its fixed formats (they are Chinese in every language).
const char* const kFixedSentences[] = {"Tips加分",         "现场发挥加分",         "得分：",
                                       "任务刷新时间剩余", "滑冰比赛马上开始了",   "抵制不良游戏",
                                       "再次点击购买",     "去收集更多的金币",     "你需要更多的金币",
                                       "视频暂时无法播放", "对不起，网络连接失败", "选择该主题"};

bool holdsCjk(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        char32_t cp = n == 1 ? c : (c & (0x7F >> n));
        for (int k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
            (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
        i += static_cast<size_t>(n);
    }
    return false;
}

bool isFixedSentence(const std::string& text) {
    for (const char* fragment : kFixedSentences)
        if (text.find(fragment) != std::string::npos) return true;
    // "第%d关": the practice chapter's number.
    size_t at = text.find("第");
    return at != std::string::npos && text.find("关", at) != std::string::npos;
}

class ScreensTest : public shelltest::ShellTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    engine::Size frameSize() const override {
        return {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    }
    void SetUp() override {
        ShellTest::SetUp();
        MainDelegate delegate;
        delegate._initialResolution();
        auto* store = engine::UserDefault::getInstance();
        store->setStringForKey("languageCode", GetParam().language);
        store->flush();
        auto* localization = appFramework::Localization::getInstance();
        localization->clearSearchPath();
        localization->setSearchPaths({"/csb", "/content"});
        files()->addSearchPath(tempDir(), true);
        localization->loadResouce();
        GameData::getInstance()->setFirstToHome(true);
        MatchThemeManager::getInstance()->replaceThemeCaseId();
        CommonGuideManager::getInstance()->clearDatas();
        _dir = std::string(RINK_BINARY_DIR) + "/screens/" + GetParam().language + "-" +
               std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        // The scenes a tap asks for are recorded; they open as blank scenes.
        _creators = recordSceneSwitches(&_entered);
    }
    void TearDown() override {
        SceneManager::getInstance()->setNextScene(nullptr);
        SceneEnter::getInstance()->setSceneCollector(_creators);
        engine::UserDefault::getInstance()->setStringForKey("languageCode", "en");
        ShellTest::TearDown();
    }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
    bool english() const { return std::string(GetParam().language) == "en"; }
    static engine::Scene* running() { return Director::getInstance()->getRunningScene(); }

    // Frames with a little real time, so pictures loaded in the background arrive.
    void settle(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) {
            steps(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    void show(engine::Scene* scene, double s = 1.0) {
        ASSERT_NE(scene, nullptr);
        if (running())
            Director::getInstance()->replaceScene(scene);
        else
            Director::getInstance()->runWithScene(scene);
        settle(s);
    }
    template <class T> static void removeAll() {
        while (T* page = findIn<T>(running()))
            page->removeFromParent();
    }
    // A visible widget of that name anywhere on the running scene (the newest first).
    static engine::ui::Widget* widget(Node* root, const std::string& name) {
        if (!root || !root->isVisible()) return nullptr;
        const auto& children = root->getChildren();
        for (size_t i = children.size(); i-- > 0;)
            if (auto* found = widget(children.at(i), name)) return found;
        auto* w = dynamic_cast<engine::ui::Widget*>(root);
        return w && root->getName() == name ? w : nullptr;
    }
    // Touches the centre of the named widget, checks the touch went to it, and lets go.
    void tapOn(const std::string& name, double after = 0.8) {
        engine::ui::Widget* target = widget(running(), name);
        ASSERT_NE(target, nullptr) << name << " on " << _last;
        const engine::Size& size = target->getContentSize();
        Vec2 p = target->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
        glView()->touchBeganAt(1, p);
        EXPECT_TRUE(target->isHighlighted())
            << "the tap on " << name << " at (" << p.x << ", " << p.y << ") went elsewhere, after " << _last;
        glView()->touchEndedAt(1, p);
        settle(after);
    }
    // The scene a tap asked for, or 0.
    int takeEntered() {
        _entered.clear();
        SceneManager::getInstance()->getNextScene();
        SceneManager::getInstance()->setNextScene(nullptr);
        return _entered.empty() ? 0 : _entered.back();
    }

    // Saves the frame and checks the texts drawn on it.
    void snap(const std::string& name) {
        drawScreenFrame();
        _last = name;
        char file[128];
        std::snprintf(file, sizeof file, "/%02d-%s.png", ++_count, name.c_str());
        const int w = GetParam().width, h = GetParam().height;
        std::vector<uint8_t> pixels = view()->readPixels(0, 0, w, h);
        auto* image = new engine::Image();
        ASSERT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), w, h));
        EXPECT_TRUE(image->saveToFile(_dir + file, true)) << file;
        image->release();
        if (!english()) return;
        std::vector<std::string> texts;
        collectTexts(running(), &texts);
        for (const std::string& text : texts)
            EXPECT_FALSE(holdsCjk(text) && !isFixedSentence(text)) << name << ": \"" << text << "\"";
    }
    static void collectTexts(Node* node, std::vector<std::string>* out) {
        if (!node || !node->isVisible()) return;
        if (auto* label = dynamic_cast<engine::Label*>(node)) out->push_back(label->getString());
        for (Node* child : node->getChildren())
            collectTexts(child, out);
    }

    MapScene* bareMap() {
        show(MapScene::createScene(), 1.5);
        removeAll<DailyBoundsLayer>();
        removeAll<CommonGuideLayer>();
        removeAll<RatingGuideLayer>();
        settle(0.2);
        return findIn<MapScene>(running());
    }
    // Scrolls the landscape so that a point of it shows at the screen's centre (as far as the ends allow).
    static void scrollTo(MapScene* map, float x) {
        engine::ui::ScrollView* view = map->getScrollView();
        const float width = view->getContentSize().width;
        const float inner = view->getInnerContainerSize().width;
        float left = std::min(std::max(x - width / 2, 0.0f), std::max(inner - width, 0.0f));
        view->getInnerContainer()->setPosition(Vec2(-left, view->getInnerContainer()->getPositionY()));
    }

    std::string _dir, _last;
    int _count = 0;
    std::vector<int> _entered;
    SceneEnter::SceneCollector _creators;
};

TEST_P(ScreensTest, EveryScreenReadsInTheGamesLanguageAndEveryTapLandsOnItsTarget) {
    NoviceGuideManager::getInstance()->finishGuidance();
    // The title page and its settings.
    show(HomeScene::createScene(), 2.0);
    snap("home");
    tapOn("btn_setting");
    snap("home-settings");

    // The map at both ends, and what its bar opens.
    MapScene* map = bareMap();
    ASSERT_NE(map, nullptr);
    snap("map-left");
    scrollTo(map, 1e5f);
    settle(0.1);
    snap("map-right");
    scrollTo(map, 0);
    settle(0.1);
    const struct {
        const char* button;
        const char* shot;
        std::function<void()> close;
    } bar[] = {
        {"btn_task", "map-missions", [] { removeAll<DailyMissionLayer>(); }},
        {"btn_daily", "map-daily-bonus", [] { removeAll<DailyBoundsLayer>(); }},
        {"btn_setting", "map-settings", [] { removeAll<SettingLayer>(); }},
        {"btn_rank", "map-rank", [] { removeAll<RankLayer>(); }},
        {"btn_tip", "map-tip", [] { removeAll<CommonGuideLayer>(); }},
        {"btn_freestore", "map-free-store", [] { removeAll<AdsRewardLayer>(); }},
        {"btn_raffle", "map-fortune-wheel", [] { removeAll<FortuneWheel>(); }},
    };
    for (const auto& b : bar) {
        tapOn(b.button, 1.2);
        snap(b.shot);
        b.close();
        settle(0.6);
    }
    if (RatingGuideLayer::showInNode(map->getUILayer(), 1)) {
        settle(1.0);
        snap("map-rating");
        removeAll<RatingGuideLayer>();
    }
    GotCSBLayer::showGotCSBLayer(running(), GIFT_COIN, "ui_public/public/currency/coin.png", 50, false,
                                 nullptr);
    settle(1.0);
    snap("map-reward");
    removeAll<GotCSBLayer>();

    // Each place opens what it stands for: a tap on the middle of its building's visible part.
    const struct {
        const char* area;
        int scene; // 0: the free store page
    } places[] = {{"layer_1", 5}, {"layer_2", 7}, {"layer_3", 6}, {"layer_4", 8},
                  {"layer_5", 3}, {"layer_6", 4}, {"layer_7", 0}};
    for (const auto& place : places) {
        map = bareMap();
        ASSERT_NE(map, nullptr);
        Node* area = map->getScrollView()->getInnerContainer()->getChildByName(place.area);
        ASSERT_NE(area, nullptr) << place.area;
        const engine::Rect box = area->getBoundingBox();
        scrollTo(map, box.getMidX());
        settle(0.1);
        // The part of the area that shows on screen (below the top edge).
        const engine::Rect visible = glView()->getVisibleRect();
        Vec2 low = area->getParent()->convertToWorldSpace(Vec2(box.getMinX(), box.getMinY()));
        Vec2 high = area->getParent()->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
        Vec2 p((std::max(low.x, visible.getMinX()) + std::min(high.x, visible.getMaxX())) / 2,
               (std::max(low.y, visible.getMinY()) + std::min(high.y, visible.getMaxY() - 100)) / 2);
        tap(p.x, p.y);
        settle(0.3);
        if (place.scene == 0) {
            EXPECT_NE(findIn<AdsRewardLayer>(running()), nullptr) << place.area;
        } else {
            EXPECT_EQ(takeEntered(), place.scene) << place.area << " at (" << p.x << ", " << p.y << ")";
            settle(1.2); // the fade to the loading page ends
        }
    }

    // The tutorial's first step over the map.
    map = bareMap();
    NoviceGuideLayer::showGuide(map, 1);
    settle(1.0);
    snap("map-tutorial");

    // The play scenes.
    auto none = [] {};
    show(MakeUpScene::createScene(0, none), 2.0);
    snap("makeup");
    show(SpaScene::createScene(0, none), 2.0);
    snap("spa");
    show(NailScene::createScene(0, none), 2.0);
    snap("nail");
    show(DressUpScene::createScene(0, none), 2.0);
    snap("dress-up");

    // The competition: themes, a case, the acts, the show and the result.
    show(ThemeScene::createScene(), 2.0);
    snap("themes");
    MatchIntroduceLayer::show(running(), 101, 1);
    settle(1.5);
    snap("case");
    show(MatchScene::createScene(), 1.0);
    MatchActLayer::show(running());
    settle(1.5);
    snap("acts");
    show(MatchScene::createScene(), 1.0);
    MatchLiveLayer::show(running());
    settle(2.0);
    snap("live-show");
    show(MatchScene::createScene(), 1.0);
    MatchFinishLayer::show(running());
    settle(2.0);
    snap("result");

    // Practice: the chapters and a figure.
    show(TrainScene::createScene(0, none), 2.0);
    snap("practice");
    // A chapter opens as a tap on it does: the figure on the scene, the chooser gone.
    TrainGameLayer::show(running(), 1);
    if (auto* chooser = findIn<ChooseTrainLayer>(running())) chooser->removeFromParent();
    settle(1.5);
    snap("practice-figure");

    // The photo page and the loading page.
    std::vector<unsigned char> photo(64 * 96 * 4, 200);
    auto* image = new engine::Image();
    image->initWithRawData(photo.data(), photo.size(), 64, 96);
    PhotoPreviewLayer::showPhotoPreviewLayer(running(), image);
    settle(1.0);
    snap("photo");
    LoadingScene* loading = LoadingScene::create();
    loading->addLoadingLayer(LoadingLayer::createWithName(0));
    show(loading, 1.0);
    snap("loading");
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensTest,
                         ::testing::Values(ScreenCase{"en", 640, 960}, ScreenCase{"zh", 640, 960},
                                           ScreenCase{"en", 1000, 750}, ScreenCase{"zh", 1000, 750}),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) {
                             return std::string(param.param.language) + "_" +
                                    std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

} // namespace
