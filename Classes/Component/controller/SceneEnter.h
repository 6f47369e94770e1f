#pragma once

#include "AppFramework/SingleTon.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
} // namespace engine

// The table of the game's scenes and the one path of every ordinary scene change: a fade into the loading
// scene, which preloads the target's images, waits, then creates the target and fades into it. Every
// switch but the very first after install also requests a full-screen ad. The scenes themselves are
// registered from above (the application's scene table): this class knows only their numbers.
class SceneEnter : public SingleTon<SceneEnter> {
public:
    enum SceneType : int {
        SCENE_HOME = 1,
        SCENE_MAP = 2,
        SCENE_SPA = 3,
        SCENE_NAIL = 4,
        SCENE_MAKEUP = 5,
        SCENE_DRESSUP = 6,
        SCENE_THEME = 7,
        SCENE_TRAIN = 8,
        SCENE_MATCH = 9,
    };
    // The ad kind of a switch; it does not change the switch.
    enum AdsType : int {
        ADS_3568 = 3568,
        ADS_3569 = 3569,
        ADS_3570 = 3570,
        ADS_3571 = 3571,
        ADS_3572 = 3572
    };
    using SceneCreator = std::function<engine::Scene*()>;
    using SceneCollector = std::map<SceneType, SceneCreator>;

    static constexpr const char* kFirstEntryKey = "isFirstEntry";
    static constexpr float kFadeSeconds = 1.0f;

    SceneEnter();
    ~SceneEnter() override;

    // Makes `make` the scene of that number (inside the switch's fade); replaces an earlier one.
    void registerScene(SceneType type, std::function<engine::Scene*()> make);
    // A new scene of that number, without the fade or the loading scene (the few direct replacements);
    // none, logged, for a number nobody registered.
    engine::Scene* createScene(SceneType type) const;
    // A number outside the table logs a line and stays on the running scene.
    void enterScene(SceneType type, AdsType ads);
    void enterScene(int type, AdsType ads) { enterScene(static_cast<SceneType>(type), ads); }
    // By class name ("ThemeScene"); an unknown name is reported as an assertion.
    void enterScene(const std::string& name, AdsType ads);
    // The yes/no dialog on the running scene; yes switches (or ends the program).
    // The yes/no dialog of the confirmations (an empty layout would show nothing).
    static constexpr const char* kConfirmLayout = "rateus.csb";
    void dialogEnterScene(SceneType type, engine::Node* node, AdsType ads);
    void dialogExit(engine::Node* node);

    SceneCreator getSceneByType(SceneType type) const;
    virtual SceneCollector getSceneCollector() const { return _creators; }
    virtual void setSceneCollector(const SceneCollector& creators) { _creators = creators; }
    virtual std::vector<std::string> getAsyncImgFiles() const { return _asyncImgFiles; }
    virtual void setAsyncImgFiles(const std::vector<std::string>& files) { _asyncImgFiles = files; }
    virtual int getCounter() const { return _counter; }
    virtual void setCounter(int counter) { _counter = counter; }
    bool isShowAds() const { return _counter != 0 && _counter % 4 == 0; }
    bool isShowRateUs() const { return _counter != 0 && _counter % 5 == 0; }

    // The images preloaded before the scene of that number.
    std::vector<std::string> getPreloads(SceneType type) const;
    // Decodes them on the texture cache's worker `delay` seconds from now, held until the next loading
    // scene (for a scene entered without the loading scene: the title page after the splash).
    void preloadLater(SceneType type, float delay);
    // A maker of the scene of that number that builds it ahead, in frames where little else happens (the
    // splash's hold): `delay` seconds from now the scene is built, kEntryAheadSeconds later its pages do the
    // entry work they can do before they show (StudioLayer::prepareEntry), and as long again later the
    // pixels of that work (StudioLayer::prepareEntryPixels) and its labels' textures are made. The maker
    // hands that scene over, once; called before, or again, it builds one as createScene() does. Dropping the
    // maker drops what it holds and its schedules (kBuildAheadKey, kEntryAheadKey, kTexturesAheadKey).
    SceneCreator buildAhead(SceneType type, float delay);
    static constexpr float kEntryAheadSeconds = 0.25f;
    static constexpr const char* kBuildAheadKey = "SceneEnter.buildAhead";
    static constexpr const char* kEntryAheadKey = "SceneEnter.entryAhead";
    static constexpr const char* kTexturesAheadKey = "SceneEnter.texturesAhead";

private:
    SceneCollector _creators;
    std::map<SceneType, std::function<engine::Scene*()>> _makers;
    std::vector<std::string> _asyncImgFiles;
    std::map<SceneType, std::vector<std::string>> _preloads;
    std::map<std::string, SceneType> _names;
    int _counter = 0;
};
