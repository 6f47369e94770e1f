// The spa with a damaged model file or tool table: the scene opens, every page's tool can be used, and the
// damage is logged, never asserted on.
#include "game/spa/SpaTest.h"

#include "engine/armature/ArmatureData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace spatest;

namespace {

// Each case takes a file's text from the asset pack, damages it with one function and writes the
// result under the name the game opens. The scene is then opened and the first tool of each tray
// page is used, and the test passes when the log holds no unchecked assert. The armature manager
// outlives a scene, so the model's data is dropped before the damaged file is written and again in
// the teardown.
std::string packFile(const std::string& name) {
    std::ifstream in(std::string(RINK_ASSET_DIR) + "/res-normal/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Damage {
    std::string what;
    std::string file; // in the pack
    std::string name; // as the game opens it
    std::string (*damage)(const std::string&);
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.what;
}

std::string firstThird(const std::string& s) {
    return s.substr(0, s.size() / 3);
}
// Multiplying before dividing rounds only once: 11 characters give 22 / 3 = 7.
std::string twoThirds(const std::string& s) {
    return s.substr(0, s.size() * 2 / 3);
}
// Every number becomes a text and every text a number.
std::string mistyped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // Digits count only after a colon, space, opening bracket or comma, so the 0 in lip_0
        // stays as it is.
        bool numberStart = (c == '-' || (c >= '0' && c <= '9')) && i > 0 &&
                           (s[i - 1] == ':' || s[i - 1] == ' ' || s[i - 1] == '[' || s[i - 1] == ',');
        if (numberStart) {
            size_t j = i;
            while (j < s.size() &&
                   (s[j] == '-' || s[j] == '.' || s[j] == 'e' || (s[j] >= '0' && s[j] <= '9')))
                ++j;
            out += "\"" + s.substr(i, j - i) + "\"";
            // The loop's own ++i then moves on to the first character after the number.
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}
// Rows lose their last cells or gain some, by turns.
std::string wrongColumnCounts(const std::string& s) {
    std::string out;
    std::istringstream in(s);
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (row > 0 && !line.empty()) {
            // Odd rows lose up to six cells but keep the first: a,b,c ends as a. Commas inside
            // quotes count as well, so a cut can fall within a quoted cell.
            if (row % 2) {
                for (int k = 0; k < 6 && line.find(',') != std::string::npos; ++k)
                    line.erase(line.rfind(','));
            } else {
                line += ",x,y,z";
            }
        }
        out += line + "\r\n";
        ++row;
    }
    return out;
}

const char* const kModel = "content/animation/spa/spa.ExportJson";

class SpaDamagedTest : public SpaTest, public ::testing::WithParamInterface<Damage> {
protected:
    void TearDown() override {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(SpaScene::kModelFile);
        SpaTest::TearDown();
    }
};

TEST_P(SpaDamagedTest, TheSceneOpensAndEveryPagesToolIsUsedWithoutAnAssert) {
    const Damage& d = GetParam();
    const std::string original = packFile(d.file);
    // A file that cannot be opened reads as empty text, so a wrong path stops the test here.
    ASSERT_FALSE(original.empty()) << d.file;
    engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(SpaScene::kModelFile);
    writeText(d.name, d.damage(original));
    ASSERT_NE(open(), nullptr);
    // Without a page there is no tray and the loop runs no round; the log is still checked.
    for (int p = 1; tray() && p <= tray()->getPageCount(); ++p) {
        SCOPED_TRACE(p);
        tray()->scrollToPage(p, false);
        steps(30);
        if (Tool* t = tool(p, 1)) stroke(t, {{260, 560}, {320, 600}, {380, 560}, {320, 520}, {260, 560}});
        steps(10);
    }
    steps(60);
    EXPECT_TRUE(logs().uncheckedAsserts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, SpaDamagedTest,
    ::testing::Values(Damage{"model cut at a third", kModel, SpaScene::kModelFile, firstThird},
                      Damage{"model cut at two thirds", kModel, SpaScene::kModelFile, twoThirds},
                      Damage{"model mistyped", kModel, SpaScene::kModelFile, mistyped},
                      Damage{"table with wrong column counts", "configs/SpaConfig.csv", SpaScene::kToolTable,
                             wrongColumnCounts}),
    enginetest::ByWhat());

} // namespace
