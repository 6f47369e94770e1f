/*
 * Drives a nail page base class through a subclass whose hooks write their names into a list, so a
 * test can check which hooks ran and in what order. The fixture owns that list, creates the page
 * and shows it before each test, then empties the shared tool manager afterwards. Tests of the
 * grid first attach a grid view and an adapter, because changing the grid's data without an
 * adapter is only reported in the log. Icon folders and the tool table are written to a temporary
 * directory, so their counts and cell values are known exactly.
 */
#include "game/nail/NailPartsTest.h"

#include "AppFramework/NodeExpanded/GridView.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "nail/NailLayer.h"
#include "widgets/IRCAdapter.h"

#include "engine/scene/Scene.h"

#include <filesystem>
#include <new>
#include <string>
#include <vector>

using engine::Vec2;

namespace nailtest {
namespace {

// The page base with hooks that only record their calls.
class RecordingNailLayer : public NailLayer {
public:
    // The list goes in through the constructor, so it is already set when initialisation or a
    // later step calls a hook. On success the layer is autoreleased and the caller must add it to
    // a parent or retain it to keep it.
    static RecordingNailLayer* create(std::vector<std::string>* calls) {
        auto* layer = new (std::nothrow) RecordingNailLayer(calls);
        if (layer && layer->initWithNoFile()) {
            layer->autorelease();
            return layer;
        }
        // Reached when either the allocation or the initialisation failed; deleting a null pointer
        // does nothing, so one path serves both.
        delete layer;
        return nullptr;
    }
    void initModel() override { _calls->push_back("initModel"); }
    void replaceModel() override { _calls->push_back("replaceModel"); }
    void showGrid() override { _calls->push_back("showGrid"); }
    void hideGrid() override { _calls->push_back("hideGrid"); }
    void toolAdded(Tool* tool) override { _calls->push_back("toolAdded " + tool->getToolTag()); }

private:
    explicit RecordingNailLayer(std::vector<std::string>* calls) : _calls(calls) {}
    // Borrowed from the fixture and not freed here, so the list has to outlive the layer.
    std::vector<std::string>* _calls;
};

class NailLayerTest : public NailPartsTest {
protected:
    void SetUp() override {
        NailPartsTest::SetUp();
        _layer = RecordingNailLayer::create(&_calls);
        ASSERT_NE(_layer, nullptr);
        show(_layer);
    }
    void TearDown() override {
        // The tool manager is a singleton, and the tool table test registers this test's page and
        // tools with it. They are dropped before the base fixture tears down, so that the next
        // test starts with an empty manager.
        ToolManager::getInstance()->clear(true);
        NailPartsTest::TearDown();
    }
    // Icons 1..n of a type of the test's own under the nail root.
    void icons(const std::string& type, int n) {
        // Creating a folder that already exists is no error, so a test may call this twice for one
        // type: a second call with 4 after one with 3 rewrites icons 1 to 3 and adds 4.png.
        std::filesystem::create_directories(tempDir() + "/res-normal/content/Nail/" + type + "/icon");
        for (int i = 1; i <= n; ++i)
            image("res-normal/content/Nail/" + type + "/icon/" + std::to_string(i) + ".png", 20, 20,
                  engine::Color4B(255, 0, 255, 255));
    }
    // The page gets both the grid and the adapter, since changeGridData works through the adapter.
    IRCAdapter* gridWithAdapter() {
        GridView* grid = GridView::create(engine::Size(600, 150));
        _layer->addChild(grid);
        _layer->setGridView(grid);
        IRCAdapter* adapter =
            IRCAdapter::createWithFiles(grid, "", "", "", "", "", "", "ui_public/public/lock.png");
        _layer->setAdapter(adapter);
        return adapter;
    }

    std::vector<std::string> _calls;
    RecordingNailLayer* _layer = nullptr;
};

TEST_F(NailLayerTest, SetUpBuildsThePageThenTheModel) {
    EXPECT_EQ(_calls, (std::vector<std::string>{"initModel", "replaceModel"}));
    EXPECT_NE(_layer->getUILayer(), nullptr);
    EXPECT_EQ(_layer->getRootNode(), nullptr);
    EXPECT_TRUE(_layer->onBackKeyDown()) << "the key is consumed";
    EXPECT_EQ(_layer->getNailRootPath(), "res-normal/content/Nail");
    EXPECT_EQ(_layer->getIconPath("ring"), "res-normal/content/Nail/ring/icon");
}

TEST_F(NailLayerTest, IconsAreCountedOnceAndThenComeFromTheCache) {
    icons("test", 3);
    engine::Vector<engine::Node*> first = _layer->getIconData("test");
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(logs().contains("icon count = 3"));
    EXPECT_TRUE(_layer->isIconLoaded("test"));
    // A fourth icon is put on disk after the first lookup, so a fresh scan would return 4 nodes
    // and the cache returns 3.
    icons("test", 4);
    engine::Vector<engine::Node*> again = _layer->getIconData("test");
    ASSERT_EQ(again.size(), 3u) << "the folder is not looked at again";
    // Compares node pointers: the cache hands back the same nodes, not equal copies.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(again.at(i), first.at(i));
    EXPECT_EQ(logs().count("icon count"), 1u);
}

TEST_F(NailLayerTest, TheGridShowsTheIconsOfATypeAndNothingForAnEmptyFolder) {
    IRCAdapter* adapter = gridWithAdapter();
    _layer->changeGridData("ring");
    EXPECT_EQ(adapter->getType(), "ring");
    EXPECT_EQ(adapter->getCount(), 6);
    EXPECT_EQ(adapter->getRememberedChoice("ring"), 1);

    _layer->changeGridData("");
    EXPECT_EQ(adapter->getType(), "ring") << "an empty type changes nothing";
    EXPECT_EQ(adapter->getCount(), 6);

    // The folder exists but holds no icon, so the type still changes while the count drops to 0,
    // unlike the empty type above, which leaves both as they were.
    std::filesystem::create_directories(tempDir() + "/res-normal/content/Nail/none/icon");
    _layer->changeGridData("none");
    EXPECT_EQ(adapter->getType(), "none");
    EXPECT_EQ(adapter->getCount(), 0);
    EXPECT_TRUE(_layer->getIconData("none").empty());
}

TEST_F(NailLayerTest, ChangingTheGridWithoutAnAdapterOnlyReportsIt) {
    _layer->changeGridData("ring");
    EXPECT_TRUE(logs().contains("Assert failed: 数据适配器Apdapter未初始化"));
}

TEST_F(NailLayerTest, ATwoTapPurchaseCountsTapsWithinOneTypeOnly) {
    IRCAdapter* adapter = gridWithAdapter();
    _layer->changeGridData("ring");
    // Plays the part of a first tap on cell 3 without touching the grid.
    adapter->setLastSelected(3);
    _layer->changeGridData("ring");
    EXPECT_EQ(adapter->getLastSelected(), 3) << "the same type keeps the first tap";
    _layer->changeGridData("pattern");
    EXPECT_EQ(adapter->getLastSelected(), 0);
}

TEST_F(NailLayerTest, ATrayPageChangeForgetsTheLastToolAndHidesTheGrid) {
    Tool* tool =
        Tool::create("res-normal/content/Nail/cotton_d.png", "", "res-normal/content/Nail/cotton_s.png");
    _layer->setLastBeganTool(tool);
    // Drops the calls made while the page was set up, so the list holds just what the page change
    // causes.
    _calls.clear();
    _layer->pageChange(2);
    EXPECT_EQ(_layer->getLastBeganTool(), nullptr);
    EXPECT_EQ(_calls, std::vector<std::string>{"hideGrid"});
}

TEST_F(NailLayerTest, ToolsComeFromTheRowsOfAToolTable) {
    // The header names 22 columns, then has an empty name and then "extra". Points are quoted
    // because they contain a comma themselves. The second row has a page but no image, and the
    // third fills in only a few cells.
    writeText("nail_tools.csv",
              "tag,defaultImg,selectImg,useImg,page,defaultEffect,beforeEffect,usingEffect,afterEffect,"
              "clickEffect,logic,particle,boneName,soundLoop,soundClick,dragPoint,responsePoint,actionPoint,"
              "targetPath,brushPath,toolPosition,toolTartetPosition,,extra\r\n"
              "cotton,res-normal/content/Nail/cotton_d.png,,res-normal/content/Nail/cotton_s.png,2,"
              "DefaultShadow_3,none,UsingShadow_3,AfterShadow_4,ClickShadow_2,NailRemoverLogic_1,"
              "particle/finish.plist,nail,sounds/tool/cotton_use.mp3,,\"{0.5,0.2}\",\"{0.4,0.6}\","
              "\"{0.1,0.9}\",target.png,brush.png,\"{100,200}\",\"{110,210}\",,x\r\n"
              ",,,,1,,,,,,,,,,,,,,,,,,,\r\n"
              "bottle,res-normal/content/Nail/makeup_remover_d.png,,,1,none,none,none,none,none,none,,,,,,,,"
              ",,\"{5,6}\",,,\r\n");
    engine::Node* model = engine::Node::create();
    _layer->setModelNode(model);
    const engine::Vector<Tool*> tools = _layer->loadTools(tempDir() + "/nail_tools.csv");
    ASSERT_EQ(tools.size(), 2u) << "a row without an image gives no tool";
    Tool* cotton = tools.at(0);
    EXPECT_EQ(cotton->getToolTag(), "cotton");
    EXPECT_EQ(cotton->getToolPageIndex(), 2);
    EXPECT_EQ(cotton->getDragPoint(), Vec2(0.5f, 0.2f));
    EXPECT_EQ(cotton->getResponsePoint(), Vec2(0.4f, 0.6f));
    EXPECT_EQ(cotton->getActionPoint(), Vec2(0.1f, 0.9f));
    EXPECT_EQ(cotton->getPosition(), Vec2(100, 200));
    EXPECT_EQ(cotton->getPositionAfterAnimation(), Vec2(110, 210));
    auto* manager = ToolManager::getInstance();
    // A tool stores codes for its effects and logic; the manager's name lists turn them back into
    // the names written in the table.
    EXPECT_EQ(manager->getDefaultNames().at(cotton->getDefaultState()), "DefaultShadow_3");
    EXPECT_EQ(manager->getUsingNames().at(cotton->getUsingState()), "UsingShadow_3");
    EXPECT_EQ(manager->getAfterNames().at(cotton->getAfterState()), "AfterShadow_4");
    EXPECT_EQ(manager->getClickNames().at(cotton->getClickState()), "ClickShadow_2");
    EXPECT_EQ(manager->getLogicNames().at(cotton->getLogicCode()), "NailRemoverLogic_1");
    EXPECT_EQ(cotton->getConfigData("soundLoop"), "sounds/tool/cotton_use.mp3");
    EXPECT_EQ(cotton->getConfigData("toolTartetPosition"), "{110,210}");
    EXPECT_EQ(cotton->getConfigData("extra"), "") << "columns end at the first empty name";
    const ToolBean* bean = cotton->getToolBean();
    EXPECT_EQ(bean->node, model);
    EXPECT_EQ(bean->boneName, "nail");
    EXPECT_EQ(bean->brushPath, "brush.png");
    EXPECT_EQ(bean->targetPath, "target.png");
    EXPECT_EQ(bean->particle, "particle/finish.plist");
    EXPECT_EQ(bean->soundLoop, "sounds/tool/cotton_use.mp3");
    EXPECT_EQ(tools.at(1)->getPosition(), Vec2(5, 6));
    EXPECT_TRUE(manager->getTools().empty()) << "the list form registers nothing";

    // The tray form puts each tool in the tray, registers it and tells the page, in table order.
    _calls.clear();
    // The page is registered with the manager before the tray form runs, as that form adds its
    // tools to the manager and reports each one to the page.
    manager->registerManager(_layer, 49);
    ToolPageControl* tray = _layer->loadTools(tempDir() + "/nail_tools.csv", 250, 10);
    ASSERT_NE(tray, nullptr);
    ASSERT_EQ(tray->getTools().size(), 2u);
    EXPECT_EQ(manager->getTools().size(), 2u);
    EXPECT_EQ(_calls, (std::vector<std::string>{"toolAdded cotton", "toolAdded bottle"}));
}

} // namespace
} // namespace nailtest
