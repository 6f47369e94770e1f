#include "Component/controller/InterimScenes.h"

#include "AppFramework/Create.h"
#include "Component/controller/SceneEnter.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

#include <new>

namespace {

constexpr const char* kTag = "scenes";

const std::map<std::string, int> kModuleTargets = {{"btn_map", SceneEnter::SCENE_MAP}};

// The shared panels an interim page shows: the coin counter, and on the play pages the button bar, whose
// presses reach the page as its own buttons do (its map button replaces the page's).
enum class Panels { None, Counter, CounterAndBar };

void addPanels(InterimScenePage* page, Panels panels) {
    if (panels == Panels::None) return;
    // Above the page's own layout (z 100 in the same layer).
    if (auto* counter = VirtualCurrencyLayer::create()) {
        page->addToUILayer(counter, StudioLayer::kUIZOrder + 10);
        // The map's home button holds the top left corner: the counter takes the top right.
        if (panels == Panels::Counter && counter->getRootNode()) counter->getRootNode()->setPositionX(380);
    }
    if (panels != Panels::CounterAndBar) return;
    UIButtonLayer* bar = UIButtonLayer::create(UIButtonLayer::kLayout, true);
    if (!bar) return;
    page->addToUILayer(bar, StudioLayer::kUIZOrder + 20);
    if (engine::Node* own = page->getRootNode() ? page->getRootNode()->findNodeByName("btn_map") : nullptr)
        own->setVisible(false);
    if (page->getRootNode()) bar->setCaptureLayers({page->getRootNode()});
    bar->setDelegate(
        [page](engine::Ref* sender, StudioLayer::TouchType type) { page->onButtonClick(sender, type); });
    // The photo button stands at the bottom centre while the finished look is shown.
    bar->setPreviewActionCallBack([bar](bool on) {
        engine::ui::Button* photo = bar->getPhotoBtn();
        if (!photo) return;
        photo->setVisible(on);
        photo->setPositionY(on ? 30.0f : -photo->getContentSize().height);
    });
    bar->playEnterAction();
}

engine::Scene* sceneWith(const char* layout, const std::map<std::string, int>& targets, int number = 0,
                         const std::function<void()>& exitCallback = nullptr, Panels panels = Panels::None) {
    InterimScenePage* page = InterimScenePage::create(layout, targets, number, exitCallback);
    if (!page) return nullptr;
    addPanels(page, panels);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page);
    return scene;
}

} // namespace

InterimScenePage* InterimScenePage::create(const std::string& layoutFile,
                                           const std::map<std::string, int>& targets, int number,
                                           const std::function<void()>& exitCallback) {
    return appFramework::autoreleased(new (std::nothrow) InterimScenePage(), [&](InterimScenePage* page) {
        return page->init(layoutFile, targets, number, exitCallback);
    });
}

bool InterimScenePage::init(const std::string& layoutFile, const std::map<std::string, int>& targets,
                            int number, const std::function<void()>& exitCallback) {
    if (!initWithCSBFile(layoutFile)) return false;
    if (!_rootNode) engine::logMessage(engine::LogLevel::Warn, kTag, "no layout %s", layoutFile.c_str());
    _targets = targets;
    _number = number;
    _exitCallback = exitCallback;
    return true;
}

void InterimScenePage::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    auto it = _targets.find(node->getName());
    if (it != _targets.end()) SceneEnter::getInstance()->enterScene(it->second, SceneEnter::ADS_3572);
}

engine::Scene* SpaScene::createScene(int number, const std::function<void()>& exitCallback) {
    return sceneWith(kLayout, kModuleTargets, number, exitCallback, Panels::CounterAndBar);
}
