#pragma once

// The page every make-up module derives from: a tool table read into a paged tray, the face model and its
// bone images, item icon lists and captures of groups of bones.

#include "pages/StudioLayer.h"

#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Armature;
class Sprite;
} // namespace engine

class GridView;
class IAPAdapter;
class Tool;
class ToolPageControl;

class MakeUpLayer : public StudioLayer {
public:
    static constexpr const char* kRootPath = "res-normal/content/makeup";

    ~MakeUpLayer() override;

    bool initWithNoFile();
    bool initWithFile(const std::string& file) override;
    bool initWithCSBFile(const std::string& file) override;

    virtual void initModel() = 0;
    virtual void replaceModel() = 0;
    virtual void initSaveBoneNames(std::vector<std::string>& names) = 0;
    virtual void initSaveBoneNameBrow(std::vector<std::string>& names) = 0;
    virtual void initGridAndAdapter() = 0;
    virtual void showGrid() = 0;
    virtual void hideGrid() = 0;
    virtual void clickCallback(engine::Ref* sender, TouchType type);
    virtual void itemClick(GridView* grid, long index);
    virtual void pageChange(long page);
    virtual void toolAdded(Tool* tool);
    virtual bool touchTool(Tool* tool);
    virtual void toolCanNotUse(Tool* tool);
    virtual void toolBegin(Tool* tool);
    virtual void toolMove(Tool* tool);
    virtual void toolEnd(Tool* tool);
    virtual void toolClick(Tool* tool);
    virtual std::string getIconPath(const std::string& set);
    virtual std::string getMakeUpRootPath();
    virtual engine::Vector<engine::Node*> getIconData(const std::string& set);
    virtual engine::Vector<engine::Node*> getIconDataInMap(const std::string& set);
    virtual bool isIconLoaded(const std::string& set);
    virtual engine::Vector<engine::Node*> loadIconData(const std::string& set);
    virtual void changeGridData(const std::string& set);
    virtual void setMakeUpSizeAndScale(const engine::Size& size, float scale);
    virtual engine::Sprite* saveMakeUpSprite(const std::vector<std::string>& bones, float offsetX,
                                             float offsetY);
    virtual engine::Sprite* getMakeUpSprite(const std::string& bone);
    virtual void saveMakeUpInMap(std::map<std::string, engine::Sprite*>& sprites, bool mipmap);
    virtual bool changeClothes(const std::string& type, long index);

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override {}
    void onExitTransitionDidStart() override {}
    bool onBackKeyDown() override { return true; }

    ToolPageControl* loadTools(const std::string& path, float trayHeight, float marginBottom);
    void changeBoneSkin(const std::string& bone, const std::string& image);
    void showBoneTips(const std::string& bone);
    void hideBoneTips();

    engine::Armature* getModel() const { return _model; }
    ToolPageControl* getToolPageControl() const { return _toolPageControl; }
    Tool* getCurrentTool() const { return _currentTool; }
    int getCurPageIndex() const { return _curPageIndex; }
    const engine::Size& getMakeUpSize() const { return _makeUpSize; }
    float getMakeUpScale() const { return _makeUpScale; }
    const std::vector<std::string>& getSaveBoneNames() const { return _saveBoneNames; }
    const std::vector<std::string>& getSaveBoneNamesBrow() const { return _saveBoneNamesBrow; }

protected:
    MakeUpLayer() = default;
    bool afterInit(bool ok);

    engine::Size _makeUpSize;
    float _makeUpScale = 0.0f;
    std::vector<std::string> _saveBoneNames;
    std::vector<std::string> _saveBoneNamesBrow;
    std::unordered_map<std::string, engine::Vector<engine::Node*>> _iconDataMap;
    engine::Armature* _model = nullptr;
    ToolPageControl* _toolPageControl = nullptr;
    Tool* _currentTool = nullptr;
    int _curPageIndex = 0;
    GridView* _gridView = nullptr;
    IAPAdapter* _adapter = nullptr;
};
