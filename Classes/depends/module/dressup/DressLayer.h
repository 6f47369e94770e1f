#pragma once

#include "pages/StudioLayer.h"
#include "widgets/IconCache.h"

#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"

#include <string>

class GridView;
class IRCAdapter;

namespace engine {
class SkeletonAnimation;
class Sprite;
} // namespace engine

// Base page of the wardrobe: the standing skeletal model, the item grid with its cell adapter, the category
// whose icons the grid shows and a cache of icon nodes per category. Items of a category are numbered from
// 1 in catalogue order; index 0 selects the default pictures of the category's slots.
class DressLayer : public StudioLayer {
public:
    ~DressLayer() override;

    // The page base's initialisation, then (only when it succeeded) initModel, replaceModel and
    // initGridAndAdapter.
    bool initWithCSBFile(const std::string& file) override;
    bool initWithFile(const std::string& file) override;
    virtual bool initWithNoFile();

    virtual void initModel() = 0;
    virtual void replaceModel() = 0;
    virtual void initGridAndAdapter() = 0;
    virtual void showGrid() = 0;
    virtual void hideGrid() = 0;

    // Puts a free or owned item on and frames its cell; a locked item is left alone.
    virtual void itemClick(GridView* grid, long index);
    // Hands the category's icons to the adapter as the grid's cells.
    virtual void changeGridData(const std::string& category);
    virtual std::string getIconPath(const std::string& category);
    virtual std::string getDressRootPath();
    virtual engine::Vector<engine::Node*> getIconData(const std::string& category);
    virtual engine::Vector<engine::Node*> getIconDataInMap(const std::string& category);
    virtual bool isIconLoaded(const std::string& category);
    virtual engine::Vector<engine::Node*> loadIconData(const std::string& category);
    // Slots "<category>_1", "<category>_2", ... show "<root>/<category>/<index>_<n>.png" (slot 1 also
    // "<index>.png"); a slot without a picture is hidden when hideWhenMissing is set.
    virtual void changeClothesWithSpine(const std::string& category, long index, bool hideWhenMissing);
    virtual std::string getIconName(const std::string& category, int n);

    // The picture at a scale, rendered into a texture of its own.
    engine::Sprite* getScaleSprite(const std::string& path, float scale);

    engine::SkeletonAnimation* getDressModel() const { return _dressModel; }
    GridView* getGridView() const { return _gridView; }
    IRCAdapter* getAdapter() const { return _adapter.get(); }
    const std::string& getCurType() const { return _curType; }

protected:
    DressLayer() = default;
    // The base icon loading with the icons scaled by `scale`.
    engine::Vector<engine::Node*> loadIconDataScaled(const std::string& category, float scale);
    // Keeps one reference on the adapter for the page's life.
    void setAdapter(IRCAdapter* adapter);

    engine::SkeletonAnimation* _dressModel = nullptr;
    GridView* _gridView = nullptr;
    engine::RefPtr<IRCAdapter> _adapter;
    std::string _curType;
    IconCache _iconCache;

private:
    bool runHooks(bool baseReady);
};
