/*
 * Declares the dress-up page as a class that joins DressLayer and SalonScene. Outside code gets a
 * page through createScene, which takes the same mode and exit callback as init, because the
 * constructor is protected. Many methods override virtual functions, so control often arrives by
 * way of base code: grid clicks, tab changes, the back key and reward results enter here. The page
 * keeps the outfit, the saved item ids and the grid and animation flags as private state, which
 * outside code can read but not change through the getters.
 */
#pragma once

#include "Scene/SalonScene.h"
#include "depends/module/dressup/DressLayer.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Scene;
} // namespace engine

// The wardrobe: the standing skater, a row of category tabs and a grid of item icons; a tap on an icon
// unlocks the item or puts it on (or takes it off). Leaving writes the outfit for the competition and for the
// record of saved looks.
class DressUpScene : public DressLayer, public SalonScene {
public:
    using DressLayer::init;
    static constexpr const char* kLayout = "dress.csb";
    static constexpr const char* kSkeletonFile = "animation/dress/model_stand.json";
    static constexpr const char* kAtlasFile = "animation/dress/model_stand.atlas";

    static engine::Scene* createScene(int mode, const std::function<void()>& exitCallback);
    ~DressUpScene() override;

    // This signature differs from the inherited one, so on its own it would hide DressLayer's init
    // functions. The using-declaration at the top of the class keeps both callable, and the
    // argument list decides which one runs.
    virtual bool init(int mode, const std::function<void()>& exitCallback);
    void onRewardAdsPlayed(const std::string& key, int result, bool skipped, const std::string& rewardName,
                           int rewardIndex, int code) override;

    void initModel() override;
    void replaceModel() override;
    void initGridAndAdapter() override;
    void showGrid() override;
    void hideGrid() override;
    void itemClick(GridView* grid, long index) override;
    std::string getDressRootPath() override;
    engine::Vector<engine::Node*> loadIconData(const std::string& category) override;
    void changeClothesWithSpine(const std::string& category, long index, bool hideWhenMissing) override;
    void onCheckBoxClick(engine::Ref* sender, CheckBoxType type) override;
    bool onBackKeyDown() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Keeps one callback at a time: a second call replaces the first. The function is copied, but
    // whatever it captures by reference or pointer must still be alive when it runs.
    void setDressExitFunc(const std::function<void()>& callback) { _dressExitFunc = callback; }
    void uiClick(engine::Ref* sender, TouchType type);
    void DressTips();
    void noviceGuide();
    void noviceGuideNoti(engine::Ref* sender);
    void saveData();

    // The model and the outfit rules.
    void modelDressup();
    void changeClothes(const std::string& category, long index);
    void setSlotsAlpha(const std::string& prefix, float alpha);
    // Showing and hiding share setSlotsAlpha with full or zero alpha, so a change to how a prefix
    // is matched belongs there and reaches both.
    void showSlotsAlpha(const std::string& prefix) { setSlotsAlpha(prefix, 1.0f); }
    void hideSlotsAlpha(const std::string& prefix) { setSlotsAlpha(prefix, 0.0f); }
    bool isShowSlots(const std::string& prefix);
    void enlargeModel(bool enlarge);
    using DressLayer::getScaleSprite;
    engine::Sprite* getScaleSprite(engine::Sprite* sprite, float scale);

    void addGuidanceNode();
    void addParticles();
    void itemClickAddVoice(const std::string& category);

    // These three have empty bodies, so calling them on this page changes nothing.
    void changeAdapterSelectState() {}
    void addTouchContentLayer() {}
    void updateCheckBoxGuideNode() {}

    // Both getters below return references into the page. Copy the map or the vector if it is
    // needed after the page is destroyed, or if it must not follow later changes.
    const std::map<std::string, int>& getDressUpData() const { return _dressUpData; }
    const std::vector<int>& getSavedItemIds() const { return _savedItemIds; }
    bool isGridShown() const { return _isGridShown; }
    bool isGridMoving() const { return _isGridMoving; }
    bool isPickAnimating() const { return _isPickAnimating; }
    const std::string& getLastType() const { return _lastType; }

    // The voice lines a pick chooses from; empty entries are silent.
    static const std::vector<std::string>& voiceList();

protected:
    DressUpScene() = default;
    GridView* salonGrid() const override { return _gridView; }

private:
    void initUi();
    void moveModelTo(float x);
    void barTransition(const std::string& name);
    void selectOnlyTab(const std::string& name);
    void unselectAllTabs();
    engine::ui::CheckBox* findTab(const std::string& name);
    void addWandParticles(const std::vector<std::vector<engine::Vec2>>& paths,
                          const std::vector<float>& durations);

    // Until a method changes them, a new page reports its grid as shown and still, with "hair" as
    // the last type.
    bool _isGridShown = true;
    bool _isFirstEnter = true;
    bool _isGridMoving = false;
    std::string _lastType = "hair";
    std::map<std::string, bool> _coinRewardedTypes;
    bool _isPickAnimating = false;
    std::function<void()> _dressExitFunc;
    int _mode = 0;
    std::vector<int> _savedItemIds;
    std::map<std::string, int> _dressUpData;
    bool _isSaved = false;
    bool _isNoviceGuideShown = false;
};
