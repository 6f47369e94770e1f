// The module layer's own rules, on the make-up page: the tool-table reader (named columns, configuration
// columns from index 20 up to the first empty header cell, defaults for empty cells, rows without a picture)
// and the icon lists (counted per folder, missing pictures skipped, cached once per set).
#include "game/makeup/MakeUpTest.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace makeuptest;

namespace {

class LayerTest : public MakeUpTest {};

TEST_F(LayerTest, ATableGivesEveryToolTheConfigurationColumnsUpToTheFirstEmptyHeader) {
    ASSERT_NE(open(), nullptr);
    const char* img = "content/makeup/tools/lipstick_1_d.png";
    const std::string named =
        "tag,toolIconFle,defaultImg,selectImg,useImg,page,defaultEffect,beforeEffect,"
        "usingEffect,afterEffect,clickEffect,logic,particle,boneName,soundLoop,soundClick,"
        "dragPoint,responsePoint,actionPoint,targetPath";
    std::string csv = named + ",alpha,beta,,gamma\r\n";
    // Row 1: empty tag, one point given; row 2: no normal picture; row 3: a second tool of page 1.
    csv += std::string(",,") + img + "," + img + "," + img +
           ",1,none,none,none,none,none,none,,lip_1,,,\"{0.5,0.55}\",,\"{1,2}\",lip,a1,,x,g\r\n";
    csv += std::string("nopic,,,") + img + "," + img +
           ",1,none,none,none,none,none,none,,lip_1,,,,,,lip,a2,b2,,\r\n";
    csv += std::string("second,,") + img + "," + img + "," + img +
           ",1,none,none,none,none,none,none,,lip_1,,,bad,,,lip,a3,b3,y,z\r\n";
    const std::string path = writeText("configs/test_tools.csv", csv);

    ToolPageControl* tray = page()->loadTools(path, 250, 10);
    ASSERT_NE(tray, nullptr);
    Tool* first = tray->getTool(1, 1);
    Tool* second = tray->getTool(1, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(tray->getTool(1, 3), nullptr) << "the row without a normal picture builds no tool";

    EXPECT_EQ(first->getToolTag(), "tag");
    EXPECT_EQ(second->getToolTag(), "second");
    EXPECT_EQ(first->getDragPoint(), engine::Vec2(0.5f, 0.55f));
    EXPECT_EQ(first->getResponsePoint(), engine::Vec2(0, 0));
    EXPECT_EQ(first->getActionPoint(), engine::Vec2(1, 2));
    EXPECT_EQ(second->getDragPoint(), engine::Vec2(0, 0)) << "a cell not of the form {x,y}";

    const struct {
        Tool* tool;
        const char* alpha;
        const char* beta;
    } cases[] = {{first, "a1", ""}, {second, "a3", "b3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool->getToolTag());
        EXPECT_EQ(c.tool->getConfigData("alpha"), c.alpha);
        EXPECT_TRUE(c.tool->isContainConfigData("beta")) << "an empty cell is a key all the same";
        EXPECT_EQ(c.tool->getConfigData("beta"), c.beta);
        EXPECT_FALSE(c.tool->isContainConfigData("gamma")) << "beyond the first empty header cell";
        EXPECT_FALSE(c.tool->isContainConfigData(""));
        EXPECT_EQ(c.tool->getToolBean()->targetPath, "lip");
        EXPECT_EQ(c.tool->getToolBean()->node, page()->getModel());
    }
}

TEST_F(LayerTest, AnUnreadableTableGivesAnEmptyTray) {
    ASSERT_NE(open(), nullptr);
    ToolPageControl* tray = page()->loadTools("configs/no_such_table.csv", 250, 10);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->getTool(1, 1), nullptr);
}

TEST_F(LayerTest, IconsAreCountedPerFolderMissingPicturesSkippedAndCachedOnce) {
    ASSERT_NE(open(), nullptr);
    // Three files: 1.png, 2.png and 4.png; 3.png is missing and 4.png lies beyond the count.
    std::filesystem::create_directories(tempDir() + "/res-normal/content/makeup/testset/icon");
    for (int n : {1, 2, 4})
        writeImage("res-normal/content/makeup/testset/icon/" + std::to_string(n) + ".png", 8, 8,
                   engine::Color4B(200, 40, 40, 255), true);
    engine::Vector<engine::Node*> icons = page()->getIconData("testset");
    EXPECT_EQ(icons.size(), 2);
    ASSERT_TRUE(page()->isIconLoaded("testset"));

    // A fourth picture appears: the set is served from the cache, a direct load does not replace it.
    writeImage("res-normal/content/makeup/testset/icon/3.png", 8, 8, engine::Color4B(200, 40, 40, 255), true);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(page()->getIconData("testset").size(), 2);
    EXPECT_EQ(page()->loadIconData("testset").size(), 4);
    EXPECT_EQ(page()->getIconDataInMap("testset").size(), 2);
    EXPECT_TRUE(page()->getIconData("no_such_set").empty());
}

} // namespace
