/*
 * Checks how the chapter table becomes star figures and how progress through the chapters is
 * stored. Train reads one row, turning each star cell into a point, and TrainManager keeps the
 * rows and joins the points of one chapter id into a single list. A test that writes its own table
 * calls loadConfig afterwards, before it asks for rows or stars. The unlock count and the passed
 * chapters are stored apart from the table, and only the latter are cleared by resetData.
 */
#include "PracticeTest.h"

#include "Train/Train.h"
#include "utils/CSVParse.h"

#include "engine/platform/UserDefault.h"

#include <vector>

namespace {

using engine::Vec2;

class TrainManagerTest : public practicetest::PracticeTest {
protected:
    TrainManager* manager() { return TrainManager::getInstance(); }
};

struct StarCell {
    const char* cell;
    Vec2 expected;
};

TEST_F(TrainManagerTest, StarCellsReadTwoNumbersWithTheAbsoluteY) {
    // A cell needs braces and a comma, otherwise it reads as (0, 0). Spaces are skipped and a
    // number ends at the first character that does not fit, so "40px" gives 40 and "a" gives 0.
    // Only y loses its sign: {-80,9} keeps its -80.
    const StarCell cases[] = {
        {"{120,650}", {120, 650}},
        {"{300,-420}", {300, 420}},
        {"{0,-350}", {0, 350}},
        {"{ 12.5 , 7.25}", {12.5f, 7.25f}},
        {"{40px,30}", {40, 30}},
        {"{0,0}", {0, 0}},
        {"", {0, 0}},
        {"{5}", {0, 0}},
        {"{}", {0, 0}},
        {"12,30", {0, 0}},
        {"{a,b}", {0, 0}},
        {"{-80,9}", {-80, 9}},
    };
    for (const StarCell& c : cases) {
        // The cell contains a comma, so it is quoted to stay one column of the row.
        std::string row = std::string("1,0,0,\"") + c.cell + "\"";
        writeTable("configs/t.csv", {"id,name,score,dot_1", row});
        CSVParse* parser = CSVParse::create("configs/t.csv", false);
        ASSERT_NE(parser, nullptr);
        Train train;
        // Row 0 is the header, so the single data row is row 1.
        Vec2 got = train.dotPos(parser, 1, "dot_1");
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.cell;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.cell;
    }
}

TEST_F(TrainManagerTest, RowsReadInFileOrderWithTheirFields) {
    writeTable("configs/dot_config.csv",
               {kDotHeader, "1,17101,40,\"{100,200}\",\"{300,-400}\"", "2,17102,35x,\"{1,2}\"", "3,abc,,"});
    manager()->loadConfig();
    std::vector<Train*> rows = manager()->getConfigDatas();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->getId(), 1);
    EXPECT_EQ(rows[0]->getScore(), 40);
    EXPECT_EQ(rows[0]->getNameId(), 17101);
    EXPECT_EQ(rows[0]->getName(), appFramework::Localization::getInstance()->getString(17101));
    EXPECT_FALSE(rows[0]->getName().empty());
    EXPECT_EQ(rows[0]->getDot2(), Vec2(300, 400));
    // The first row ends after two stars; a column that is absent reads like an empty star.
    EXPECT_EQ(rows[0]->getDot3(), Vec2(0, 0));
    // "35x" reads as 35, and in the next row the name "abc" and the empty score both read as 0. A
    // damaged cell does not drop its row.
    EXPECT_EQ(rows[1]->getScore(), 35);
    EXPECT_EQ(rows[2]->getId(), 3);
    EXPECT_EQ(rows[2]->getNameId(), 0);
    EXPECT_EQ(rows[2]->getScore(), 0);
}

TEST_F(TrainManagerTest, StarListClosesGapsAndJoinsRowsOfOneId) {
    writeTable(
        "configs/dot_config.csv",
        {kDotHeader,
         "1,0,0,\"{1,1}\",\"{2,2}\",\"{3,3}\",\"{4,4}\",\"{5,5}\",\"{6,6}\",\"{7,7}\",\"{8,8}\",\"{9,9}\","
         "\"{0,0}\",\"{0,0}\",\"{0,0}\",\"{0,0}\",\"{0,0}\",\"{0,0}\"",
         "2,0,0,\"{10,20}\",\"{0,-350}\",\"{0,0}\",\"{200,300}\",\"{0,-0}\",\"{40,0}\"", "2,0,0,\"{7,8}\""});
    manager()->loadConfig();
    // Nine stars are set and the six cells of {0,0} after them are left out.
    EXPECT_EQ(manager()->getAllDotPos(1).size(), 9u);
    std::vector<Vec2> two = manager()->getAllDotPos(2);
    // Only a point with both numbers 0 counts as empty, so {0,-350} and {40,0} stay. The list goes
    // on past an empty cell in the middle, and the second row with id 2 adds its star at the end.
    std::vector<Vec2> expected = {{10, 20}, {0, 350}, {200, 300}, {40, 0}, {7, 8}};
    EXPECT_EQ(two, expected);
    EXPECT_TRUE(manager()->getAllDotPos(9).empty());
}

TEST_F(TrainManagerTest, AMissingTableGivesNoChapters) {
    writeTable("configs/dot_config.csv", {});
    manager()->loadConfig();
    EXPECT_TRUE(manager()->getConfigDatas().empty());
    EXPECT_TRUE(manager()->getAllDotPos(1).empty());
}

TEST_F(TrainManagerTest, TheUnlockCountIsOnlyRaised) {
    auto* store = engine::UserDefault::getInstance();
    // With nothing stored the first chapter is open.
    EXPECT_EQ(manager()->getUnlockTrain(), 1);
    manager()->setUnlockTrain(1);
    // Setting the value that already applies writes nothing, not even the default.
    EXPECT_FALSE(store->hasKey(TrainManager::kUnlockKey));
    store->setIntegerForKey(TrainManager::kUnlockKey, 5);
    store->flush();
    // A lower, an equal and a negative number all leave the stored 5 alone.
    for (int n : {3, 5, -1}) {
        manager()->setUnlockTrain(n);
        EXPECT_EQ(manager()->getUnlockTrain(), 5) << n;
    }
    int flushes = store->flushCount();
    manager()->setUnlockTrain(6);
    EXPECT_EQ(store->getIntegerForKey(TrainManager::kUnlockKey, 0), 6);
    EXPECT_EQ(store->unflushedWriteCount(), 0);
    // Raising the count costs exactly one flush, and the value is already flushed when the call
    // returns.
    EXPECT_EQ(store->flushCount(), flushes + 1);
}

TEST_F(TrainManagerTest, PassedChaptersAreRecordedOnceAndResetWithoutTheUnlockCount) {
    manager()->setUnlockTrain(4);
    manager()->setPlayChapter(2);
    manager()->setPlayChapter(2);
    manager()->setPlayChapter(10);
    std::map<std::string, int> played = manager()->getPlayedChapters();
    ASSERT_EQ(played.size(), 2u);
    // The keys are strings and sort as text, so "10" comes before "2".
    EXPECT_EQ(played.begin()->first, "10");
    EXPECT_EQ(played.begin()->second, 10);
    EXPECT_EQ(played.at("2"), 2);
    // Clears the passed chapters; the unlock count of 4 survives.
    manager()->resetData();
    EXPECT_TRUE(manager()->getPlayedChapters().empty());
    EXPECT_EQ(manager()->getUnlockTrain(), 4);
}

// The shipped table: chapters 1, 2, 3 ... in file order, each with a figure of at least three stars and a
// score, and among them figures that close on their start and figures with a crossing point.
TEST_F(TrainManagerTest, ShippedChaptersAreNumberedInOrderWithClosedAndCrossingFigures) {
    std::vector<Train*> rows = manager()->getConfigDatas();
    ASSERT_GE(rows.size(), 6u);
    int closed = 0, crossing = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        int chapter = static_cast<int>(i) + 1;
        EXPECT_EQ(rows[i]->getId(), chapter);
        EXPECT_GT(rows[i]->getScore(), 0) << chapter;
        EXPECT_FALSE(rows[i]->getName().empty()) << chapter;
        std::vector<Vec2> dots = manager()->getAllDotPos(chapter);
        ASSERT_GE(dots.size(), 3u) << chapter;
        if (dots.front() == dots.back()) ++closed;
        // Looks at inner stars only, so a figure that merely ends on its start is counted as
        // closed and not as crossing.
        for (size_t a = 1; a + 1 < dots.size(); ++a)
            for (size_t b = 0; b < dots.size(); ++b)
                if (a != b && dots[a] == dots[b]) {
                    ++crossing;
                    // Ends the outer loop too, so that a figure with several crossings counts
                    // once.
                    a = dots.size();
                    break;
                }
        // No segment of the figure is drawn twice.
        for (size_t a = 1; a < dots.size(); ++a)
            for (size_t b = a + 1; b < dots.size(); ++b) {
                // The same two stars in either direction make the same segment: going from A to B
                // and later from B to A would draw one line twice.
                bool same = (dots[a - 1] == dots[b - 1] && dots[a] == dots[b]) ||
                            (dots[a - 1] == dots[b] && dots[a] == dots[b - 1]);
                EXPECT_FALSE(same) << "chapter " << chapter << " repeats segment " << a;
            }
    }
    EXPECT_GE(closed, 2);
    EXPECT_GE(crossing, 2);
    EXPECT_EQ(manager()->getAllDotPos(static_cast<int>(rows.size())).size(), 15u);
}

} // namespace
