/*
 * Runs a painting screen in which pages of tools act on one armature while a side grid offers
 * variants for the current tool. pageChange sets the remover up for the new page and stores the
 * page number that later tool callbacks read. A stroke goes from touchTool through toolBegin,
 * toolMove and toolEnd, and toolPrecentCallback records and pays for it once enough is covered.
 * Grid taps go through itemClick, which turns locked cells away before anything is put on or
 * recorded. The left table must exist before the remover is added to it, and the model before the
 * brow canvas is placed.
 */
#pragma once

// The face make-up scene: the face armature, ten pages of make-up tools, the cotton remover, coin rewards for
// painted strokes, the captures of the finished face and the record of applied items.

#include "Scene/SalonScene.h"
#include "depends/module/makeup/MakeUpLayer.h"

#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Sprite;
} // namespace engine

class IRCAdapter;

// The constructor is protected, so outside code gets an instance through createScene.
class MakeUpScene : public MakeUpLayer, public SalonScene {
public:
    static constexpr const char* kModelFile = "animation/makeup/makeup.ExportJson";
    static constexpr const char* kArmature = "makeup";
    static constexpr const char* kToolTable = "res-normal/configs/MakeUpConfig.csv";
    static constexpr const char* kTrayBg = "res-normal/content/public/table.png";
    static constexpr const char* kPageDot = "res-normal/content/public/pages_d.png";
    static constexpr const char* kPageDotSelected = "res-normal/content/public/pages_s.png";
    static constexpr const char* kRightTable = "res-normal/content/public/makeup_table_bg.png";
    static constexpr const char* kLeftTable = "res-normal/content/public/table_sub.png";
    static constexpr const char* kBrowImage = "content/makeup/model/f_brow.png";

    static engine::Scene* createScene(int mode, const std::function<void()>& exitFunc);
    ~MakeUpScene() override;

    using MakeUpLayer::init;
    // The using line above keeps the base class's init overloads callable, since this overload
    // would otherwise hide them.
    virtual bool init(int mode, const std::function<void()>& exitFunc);
    // Fills the grid for a type and refreshes it, where changeGridData only hands the new data to
    // the adapter.
    virtual void changeGridDataSuitble(const std::string& type);
    void logicDone(engine::EventCustom* event) override;
    void onRewardAdsPlayed(const std::string& key, int result, bool skipped, const std::string& rewardName,
                           int rewardIndex, int code) override;
    void onRewardAdsStateChanged() override;

    void initModel() override;
    void replaceModel() override;
    void initSaveBoneNames(std::vector<std::string>& names) override;
    void initSaveBoneNameBrow(std::vector<std::string>& names) override;
    void initGridAndAdapter() override;
    void showGrid() override;
    void hideGrid() override;
    void itemClick(GridView* grid, long index) override;
    void pageChange(long page) override;
    void toolAdded(Tool* tool) override;
    bool touchTool(Tool* tool) override;
    void toolCanNotUse(Tool* tool) override;
    void toolBegin(Tool* tool) override;
    void toolMove(Tool* tool) override;
    void toolEnd(Tool* tool) override;
    void toolClick(Tool* tool) override;
    std::string getMakeUpRootPath() override;
    engine::Vector<engine::Node*> loadIconData(const std::string& set) override;
    void changeGridData(const std::string& set) override;
    bool changeClothes(const std::string& type, long index) override;

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    bool onBackKeyDown() override;

    void setMakeUpExitFunc(const std::function<void()>& exitFunc) { _makeUpExitFunc = exitFunc; }
    void uiClick(engine::Ref* sender, TouchType type);
    void updateEyeImage(float dt);
    void toolPrecentCallback(Tool* tool, float share);
    // Returns true only if the tool sits in slots 1 to 7 of page 9 and its logic took the new
    // index.
    bool changeRougeIndex(Tool* tool);
    bool changeLipRougeIndex(Tool* tool);
    void toolPrecentAddVoice(Tool* tool);
    void itemClickAddVoice(const std::string& type);
    void itemClickeyeVoice(const std::string& type);
    void updateToolRewardLock(engine::Node* badge);
    void addParticles(const std::string& type);
    void showRemoverTable();
    void hideRemoverTable();

    void saveMakeup();
    void saveData();
    void removerData();
    void addData();

    Tool* getRemoverTool() const { return _removerTool; }
    engine::Sprite* getLeftTable() const { return _leftTable; }
    engine::Sprite* getRightTable() const { return _rightTable; }
    int getCurPage() const { return _curPage; }
    const std::map<std::string, long>& getAppliedItems() const { return _appliedItems; }
    const std::vector<int>& getMakeupIds() const { return _makeupIds; }
    Tool* getBuyTool() const { return _buyTool; }
    Tool* getRewardTool() const { return _rewardTool; }
    GridView* getGridView() const { return _gridView; }
    // Null while no adapter is set or when the stored one is of another class, so callers must
    // check it.
    IRCAdapter* getAdapter() const;
    int getChosenIndex() const { return _chosenIndex; }
    const engine::Vector<engine::Node*>& getRewardBadges() const { return _rewardBadges; }
    // The item type a tool's target shows in the grid.
    static std::string gridType(const std::string& target);

    static const std::vector<std::string>& toolVoices();
    static const std::vector<std::string>& pickVoices();
    static const std::vector<std::string>& eyeVoices();

protected:
    MakeUpScene() = default;
    // Gives the SalonScene base access to the grid that this class creates.
    GridView* salonGrid() const override { return _gridView; }
    void videoRequested(const std::string& type, long index) override;

private:
    void initUi();
    void initLeftTable();
    void initRemover();
    void initToolPages();
    void initRightTable();
    void previewAction(bool opening);
    void changeShownGridData();
    int trayPage() const;
    void closeEyes();
    void openEyes();
    void hideClosedEyes();
    // The rectangle is worked out once, in world space, and does not follow the model if that
    // moves afterwards.
    void setCoverageRect(Tool* tool, const std::string& boneName);
    void prepareRemover(int page);
    void eraseRecords(int page, int firstSlot, int lastSlot);
    void payCoins();
    bool changeIndexBySlot(Tool* tool, int pageNumber);
    bool onPage(Tool* tool, std::initializer_list<int> pages) const;

    engine::Sprite* _rightTable = nullptr;
    engine::Sprite* _leftTable = nullptr;
    engine::Sprite* _trayBackground = nullptr;
    Tool* _removerTool = nullptr;
    // The table's two positions are in its layer's coordinates, while the grid's two are inside
    // the table.
    engine::Vec2 _rightTableInPos;
    engine::Vec2 _rightTableOutPos;
    engine::Vec2 _gridInPos;
    engine::Vec2 _gridOutPos;
    // These three flags each let one hint appear once per scene; toolBegin clears them.
    bool _firstBrowTip = true;
    bool _firstEyeshadowTip = true;
    bool _firstEyelineTip = true;
    // Badges listed here are also children of their tools. The child's tag is what blocks the
    // tool, so a badge must leave both places.
    engine::Vector<engine::Node*> _rewardBadges;
    engine::Vector<engine::Node*> _coinBadges;
    Tool* _rewardTool = nullptr;
    // The tool whose price was shown last. A second tap on the same tool buys it, while a tap on
    // another tool starts over.
    Tool* _buyTool = nullptr;
    // Wearable types that have already paid their coins, so putting an item on again pays nothing.
    std::map<std::string, bool> _pickedSorts;
    // Updated at the end of pageChange, so code called earlier in that method still sees the
    // previous page.
    int _curPage = 1;
    std::function<void()> _makeUpExitFunc;
    int _mode = 0;
    std::vector<int> _makeupIds;
    std::map<std::string, long> _appliedItems;
    // Counts from 1 like the grid's indices, and goes back to 1 on a page change.
    int _chosenIndex = 1;
};
