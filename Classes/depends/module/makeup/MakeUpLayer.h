#pragma once

// The page every make-up module derives from: on the tool-tray page (the tool table read into a paged tray,
// the face model, the tool hooks), the model's bone images, item icon lists and captures of groups of bones.

#include "depends/module/makeup/ToolTrayLayer.h"

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Sprite;
} // namespace engine

class GridView;
class IAPAdapter;

class MakeUpLayer : public ToolTrayLayer {
public:
    static constexpr const char* kRootPath = "res-normal/content/makeup";

    ~MakeUpLayer() override;

    bool initWithNoFile();

    virtual void initSaveBoneNames(std::vector<std::string>& names) = 0;
    virtual void initSaveBoneNameBrow(std::vector<std::string>& names) = 0;
    virtual void initGridAndAdapter() = 0;
    virtual void showGrid() = 0;
    virtual void hideGrid() = 0;
    virtual void clickCallback(engine::Ref* sender, TouchType type);
    virtual void itemClick(GridView* grid, long index);
    // Forgets the current tool and hides the grid.
    void pageChange(long page) override;
    // The tool's items come into the grid (a tool without items hides it).
    void toolBegin(Tool* tool) override;
    void toolClick(Tool* tool) override;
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
    // The map holds each saved bone's canvas picture (an earlier content is let go).
    virtual void saveMakeUpInMap(std::map<std::string, engine::RefPtr<engine::Sprite>>& sprites, bool mipmap);
    virtual bool changeClothes(const std::string& type, long index);

    ToolPageControl* loadTools(const std::string& path, float trayHeight, float marginBottom);
    void changeBoneSkin(const std::string& bone, const std::string& image);
    void showBoneTips(const std::string& bone);
    void hideBoneTips();

    Tool* getCurrentTool() const { return _currentTool; }
    const engine::Size& getMakeUpSize() const { return _makeUpSize; }
    float getMakeUpScale() const { return _makeUpScale; }
    const std::vector<std::string>& getSaveBoneNames() const { return _saveBoneNames; }
    const std::vector<std::string>& getSaveBoneNamesBrow() const { return _saveBoneNamesBrow; }

protected:
    MakeUpLayer() = default;
    // The bone lists of the captures, then the grid and its adapter.
    void modelReady() override;

    engine::Size _makeUpSize;
    float _makeUpScale = 0.0f;
    std::vector<std::string> _saveBoneNames;
    std::vector<std::string> _saveBoneNamesBrow;
    std::unordered_map<std::string, engine::Vector<engine::Node*>> _iconDataMap;
    Tool* _currentTool = nullptr;
    GridView* _gridView = nullptr;
    engine::RefPtr<IAPAdapter> _adapter;
};
