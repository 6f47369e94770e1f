// The wardrobe with a damaged model file: the scene opens, clothes can be chosen and the look is kept, and
// the damage is logged, never asserted on.
#include "game/dress/DressTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace dresstest;

namespace {

struct Damage {
    std::string what;
    // A plain function pointer, so the lambdas in the list of damages must not capture anything.
    size_t (*cut)(size_t size); // how much of the file is kept
    bool mistype;               // numbers become texts
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Damage;
// failures then name the damage instead of dumping bytes.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.what;
}

std::string damaged(const Damage& d) {
    std::ifstream in(std::string(RINK_ASSET_DIR) + "/res-normal/content/" + DressUpScene::kSkeletonFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    s = s.substr(0, d.cut(s.size()));
    if (!d.mistype) return s;
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a number directly after a colon is quoted: "x":-12.5, becomes "x":"-12.5",. Numbers
        // inside arrays stay as they are, as does one with a space after the colon.
        if (s[i] == ':' && i + 1 < s.size() && (s[i + 1] == '-' || (s[i + 1] >= '0' && s[i + 1] <= '9'))) {
            size_t j = i + 1;
            while (j < s.size() && s[j] != ',' && s[j] != '}' && s[j] != ']')
                ++j;
            out += ":\"" + s.substr(i + 1, j - i - 1) + "\"";
            // Steps back one so that the loop's increment lands on the comma or bracket that ended
            // the number, which is then copied as usual.
            i = j - 1;
        } else {
            out += s[i];
        }
    }
    return out;
}

class DressDamagedTest : public DressTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DressDamagedTest, TheWardrobeOpensAndDressesWithoutAnAssert) {
    const std::string file = damaged(GetParam());
    // Written before open(), as the scene loads its model while opening.
    writeText(DressUpScene::kSkeletonFile, file);
    ASSERT_NE(open(), nullptr);
    page()->changeClothes("hair", 2);
    page()->changeClothes("dress", 3);
    page()->changeClothes("top", 2);
    page()->changeClothes("shoes", 1);
    steps(30);
    page()->saveData();
    steps(30);
    EXPECT_EQ(GameData::getInstance()->getIndexByType("top"), 2) << "the choice is kept";
    EXPECT_TRUE(logs().uncheckedAsserts().empty());
}

INSTANTIATE_TEST_SUITE_P(Damaged, DressDamagedTest,
                         ::testing::Values(Damage{"cut at a third", [](size_t n) { return n / 3; }, false},
                                           Damage{"cut at two thirds", [](size_t n) { return n * 2 / 3; },
                                                  false},
                                           Damage{"mistyped", [](size_t n) { return n; }, true},
                                           Damage{"empty", [](size_t) { return size_t(0); }, false}),
                         enginetest::ByWhat());

} // namespace
