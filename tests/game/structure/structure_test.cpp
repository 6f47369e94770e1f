// The game's includes run down its floors, with no circles between units.
#include "Floors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using floors::Report;
using floors::SourceTree;

// Uses the game's real floor table, so the paths in a fixture must start with real prefixes such
// as "utils/" or "home/". Others are reported as unplaced.
Report checkFixture(const SourceTree& tree) {
    return floors::check(tree, floors::gameFloors());
}

struct FloorCase {
    const char* path;
    // 0 stands for a path that no rule matches.
    int floor;
};

TEST(FloorTable, TheLongestMatchingPrefixPlacesAFile) {
    // Many paths here match two rules. "Competition/Rank/RankLayer.cpp" fits "Competition/Rank/"
    // (17 characters, floor 2) and "Competition/Rank/RankLayer" (26 characters, floor 4), and the
    // longer one wins. A prefix need not end at a whole name: "nail/NailScene" also places
    // NailSceneBar.cpp. The dot in "Train/Train." keeps TrainGameLayer.h out of floor 2.
    const FloorCase cases[] = {
        {"utils/CSVParse.cpp", 1},
        {"AppFramework/NodeExpanded/GridView.h", 1},
        {"AppFramework/LaunchDelegate.cpp", 7},
        {"AppDelegate.h", 7},
        {"AppDelegateScenes.cpp", 7},
        {"Competition/Rank/RankManager.h", 2},
        {"Competition/Rank/RankLayer.cpp", 4},
        {"Train/TrainManager.cpp", 2},
        {"Train/Train.h", 2},
        {"Train/TrainGameLayer.h", 5},
        {"Train/TrainScene.cpp", 6},
        {"Component/controller/SceneEnter.h", 3},
        {"home/SettingLayer.cpp", 4},
        {"home/MapScene.h", 6},
        {"home/HomeScene.cpp", 6},
        {"nail/NailBrush.h", 5},
        {"nail/NailScene.cpp", 6},
        {"nail/NailSceneBar.cpp", 6},
        {"Scene/SalonScene.h", 5},
        {"Scene/MakeUpScene.h", 6},
        {"Competition/View/MatchActLayer.cpp", 5},
        {"Competition/Scene/MatchScene.h", 6},
        {"somewhere/Else.h", 0},
    };
    for (const FloorCase& c : cases)
        EXPECT_EQ(floors::floorOf(c.path, floors::gameFloors()), c.floor) << c.path;
}

// A small tree with one fault planted at a time: the check names exactly that fault.
TEST(FloorCheck, NamesAPlantedUpwardInclude) {
    SourceTree tree = {
        {"utils/Text.h", "#pragma once\n"},
        {"utils/Text.cpp", "#include \"utils/Text.h\"\n\n#include \"home/Bar.h\"\n#include <vector>\n"},
        {"home/Bar.h", "#pragma once\n"},
    };
    Report report = checkFixture(tree);
    EXPECT_EQ(report.upward, std::vector<std::string>{"utils/Text.cpp:3 (1) -> home/Bar.h (4)"});
    EXPECT_TRUE(report.circles.empty());
    EXPECT_TRUE(report.unplaced.empty());
    EXPECT_FALSE(report.clean());

    // The same include from a scene is down.
    tree.erase("utils/Text.cpp");
    // The rule "home/MapScene" (6) beats "home/" (4), so this include goes from 6 down to 4.
    tree["home/MapScene.cpp"] = "#include \"home/Bar.h\"\n";
    report = checkFixture(tree);
    EXPECT_TRUE(report.clean()) << floors::describe(report);
}

TEST(FloorCheck, NamesAPlantedCircleOfTwoUnitsOnOneFloor) {
    // No single file closes the circle. It appears because a header and its source count as one
    // unit: A.cpp leads to B, and B.cpp leads back to A. C includes A but nothing includes C, so
    // it stays out of the group.
    const SourceTree tree = {
        {"widgets/A.h", "#pragma once\n"},
        {"widgets/A.cpp", "#include \"widgets/A.h\"\n#include \"widgets/B.h\"\n"},
        {"widgets/B.h", "#pragma once\n"},
        {"widgets/B.cpp", "#include \"widgets/B.h\"\n#include \"widgets/A.h\"\n"},
        {"widgets/C.cpp", "#include \"widgets/A.h\"\n"},
    };
    Report report = checkFixture(tree);
    EXPECT_TRUE(report.upward.empty());
    // An assertion, because the next line reads circles[0].
    ASSERT_EQ(report.circles.size(), 1u) << floors::describe(report);
    EXPECT_EQ(report.circles[0], (std::vector<std::string>{"widgets/A", "widgets/B"}));
    EXPECT_EQ(floors::describe(report), "circle of 2 units: widgets/A widgets/B\n");
}

// Three units across floors, one include by a path relative to the including file; the way up is named too.
TEST(FloorCheck, NamesACircleThroughThreeUnitsAndARelativeInclude) {
    // "../data/Store.h" is taken from the folder pages/ and becomes data/Store.h. The circle runs
    // pages/Page (3), data/Store (2), utils/Log (1) and back to pages/Page, so only its last step
    // goes up. utils/Other has no includes and forms a group of one, which is not reported.
    const SourceTree tree = {
        {"pages/Page.h", "#pragma once\n"},
        {"pages/Page.cpp", "#include \"pages/Page.h\"\n#include \"../data/Store.h\"\n"},
        {"data/Store.h", "#pragma once\n"},
        {"data/Store.cpp", "#include \"data/Store.h\"\n#include \"utils/Log.h\"\n"},
        {"utils/Log.h", "#pragma once\n#include \"pages/Page.h\"\n"},
        {"utils/Other.h", "#pragma once\n"},
    };
    Report report = checkFixture(tree);
    EXPECT_EQ(report.upward, std::vector<std::string>{"utils/Log.h:2 (1) -> pages/Page.h (3)"});
    ASSERT_EQ(report.circles.size(), 1u) << floors::describe(report);
    EXPECT_EQ(report.circles[0], (std::vector<std::string>{"data/Store", "pages/Page", "utils/Log"}));
}

struct CleanCase {
    const char* what;
    SourceTree tree;
};

TEST(FloorCheck, SidewaysDownwardOwnHeaderCommentedAndOutsideIncludesAreClean) {
    // The first tree steps from 6 to 5, 6 to 6, 5 to 3 and 3 to 1. In the third, the commented
    // line does not begin with #, the engine header names no file of the tree, and angle brackets
    // are not matched. Without the comment signs, home/Bar.h would be an upward include from 1 to
    // 4.
    const CleanCase cases[] = {
        {"down and sideways",
         {{"Scene/DressUpScene.cpp", "#include \"Scene/SalonScene.h\"\n#include \"Scene/Other.h\"\n"},
          {"Scene/SalonScene.h", "#include \"widgets/W.h\"\n"},
          {"Scene/Other.h", ""},
          {"widgets/W.h", "#include \"utils/U.h\"\n"},
          {"utils/U.h", ""}}},
        {"a unit's source and header",
         {{"widgets/W.h", "#pragma once\n"}, {"widgets/W.cpp", "#include \"widgets/W.h\"\n"}}},
        {"commented out, engine and system",
         {{"utils/U.cpp", "// #include \"home/Bar.h\"\n#include \"engine/base/Ref.h\"\n#include <map>\n"},
          {"home/Bar.h", ""}}},
        {"a chain without a way back",
         {{"home/A.cpp", "#include \"home/B.h\"\n"},
          {"home/B.cpp", "#include \"home/C.h\"\n"},
          {"home/B.h", ""},
          {"home/C.h", ""}}},
    };
    for (const CleanCase& c : cases) {
        Report report = checkFixture(c.tree);
        EXPECT_TRUE(report.clean()) << c.what << "\n" << floors::describe(report);
    }
}

TEST(FloorCheck, NamesAFileNoFloorPlaces) {
    // A file without a floor is reported only as unplaced: its includes are not judged as upward,
    // since there is no floor to compare with.
    const SourceTree tree = {{"newfolder/Thing.h", "#include \"utils/U.h\"\n"}, {"utils/U.h", ""}};
    Report report = checkFixture(tree);
    EXPECT_EQ(report.unplaced, std::vector<std::string>{"newfolder/Thing.h"});
    EXPECT_EQ(floors::describe(report), "no floor for newfolder/Thing.h\n");
}

// The game itself, read from the source tree.
TEST(GameFloors, EveryIncludeOfTheGameRunsDownItsFloorsWithoutCircles) {
    const SourceTree tree = floors::readTree(RINK_GAME_SOURCES);
    // readTree() gives an empty tree when the folder cannot be opened, and an empty tree would
    // pass every check below.
    ASSERT_GT(tree.size(), 300u) << "read from " << RINK_GAME_SOURCES;
    // These keys also prove that the root is the right folder: read from one level higher, each
    // path would carry an additional folder in front and match no rule.
    for (const char* known : {"AppDelegate.cpp", "AppDelegateScenes.cpp", "Component/controller/SceneEnter.h",
                              "home/MapScene.cpp", "utils/CSVParse.h"})
        EXPECT_EQ(tree.count(known), 1u) << known;
    Report report = floors::check(tree, floors::gameFloors());
    EXPECT_TRUE(report.unplaced.empty()) << floors::describe(report);
    EXPECT_TRUE(report.upward.empty()) << floors::describe(report);
    EXPECT_TRUE(report.circles.empty()) << floors::describe(report);
}

} // namespace
