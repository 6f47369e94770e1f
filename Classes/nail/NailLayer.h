#pragma once

// The nail salon's page base: the set-up order (page, then model), the hooks the scene fills in, the item
// grid with its adapter, the tool whose use began last and a cache of the grid icons of each item type.

#include "pages/StudioLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"

#include <string>
#include <unordered_map>

class GridView;
class IAPAdapter;
class Tool;
class ToolPageControl;

class NailLayer : public StudioLayer {
public:
    static constexpr const char* kNailRootPath = "res-normal/content/Nail";

    ~NailLayer() override;

    // The page base without a layout, then initModel and replaceModel; false (and no model) when the page
    // base fails.
    virtual bool initWithNoFile();
    bool initWithFile(const std::string& file) override;
    bool initWithCSBFile(const std::string& file) override;

    // Hooks the scene supplies.
    virtual void initModel() = 0;
    virtual void replaceModel() = 0;
    virtual void showGrid() = 0;
    virtual void hideGrid() = 0;
    virtual void clickCallback(engine::Ref* sender, TouchType type);
    // Page change of a tray made by loadTools: forgets the last begun tool and hides the grid.
    virtual void pageChange(long page);
    // Told of every tool put into a tray by loadTools.
    virtual void toolAdded(Tool* tool) = 0;
    // "<nail root>/<type>/icon".
    virtual std::string getIconPath(const std::string& type);
    // The cached icons of the type, else loadIconData.
    virtual engine::Vector<engine::Node*> getIconData(const std::string& type);
    virtual engine::Vector<engine::Node*> getIconDataInMap(const std::string& type);
    virtual bool isIconLoaded(const std::string& type);
    // Sprites of "<icon folder>/1.png" ... for every counted file; the cache keeps a copy (an entry already
    // there stays).
    virtual engine::Vector<engine::Node*> loadIconData(const std::string& type);
    // Hands the type's icons to the adapter as the grid's cells; an empty type does nothing.
    virtual void changeGridData(const std::string& type);
    virtual std::string getNailRootPath();

    // The key is consumed; the scene replaces this.
    bool onBackKeyDown() override { return true; }
    // Not passed on to the children; the scene replaces the first.
    void onEnterTransitionDidFinish() override {}
    void onExitTransitionDidStart() override {}

    // Tools from a tool table (first row names the columns) into a tray of the visible width, each
    // registered with the tool manager and told to toolAdded.
    ToolPageControl* loadTools(const std::string& table, float trayHeight, float marginBottom);
    // Tools from a tool table, not registered and in no tray.
    engine::Vector<Tool*> loadTools(const std::string& table);

    engine::Node* getModelNode() const { return _modelNode; }
    void setModelNode(engine::Node* node) { _modelNode = node; }
    Tool* getLastBeganTool() const { return _lastBeganTool.get(); }
    void setLastBeganTool(Tool* tool);
    GridView* getGridView() const { return _gridView; }
    void setGridView(GridView* grid) { _gridView = grid; }
    IAPAdapter* getAdapter() const { return _adapter.get(); }
    // Keeps a reference on the adapter for the page's life.
    void setAdapter(IAPAdapter* adapter);

protected:
    NailLayer() = default;
    bool afterInit(bool ok);

    std::unordered_map<std::string, engine::Vector<engine::Node*>> _iconDataMap;
    engine::Node* _modelNode = nullptr;
    engine::RefPtr<Tool> _lastBeganTool;
    GridView* _gridView = nullptr;
    engine::RefPtr<IAPAdapter> _adapter;
};
