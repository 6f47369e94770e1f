/*
 * Checks the in-memory record of what a match asks for and what the player has done: a flag and an
 * id list for each of four modules, the practice and tips flags, a live score and the outfit map.
 * Setters replace a value whole, getters hand it back, and two lookups reach flags and lists
 * through a module number. The outfit map differs from the rest in that reading it while empty
 * fills in a default outfit. All tests share one instance, so each has to end with resetData.
 */
#include "Competition/Data/MatchRequireDataManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using Outfit = std::map<std::string, int>;
using Ids = std::vector<int>;

// The record lives for the whole process; every test leaves it as created.
class MatchRequireTest : public ::testing::Test {
protected:
    void TearDown() override { record()->resetData(); }
    static MatchRequireDataManager* record() { return MatchRequireDataManager::getInstance(); }

    // Sets every field to a value other than its value at creation.
    static void fillAll() {
        auto* r = record();
        r->setSpa(true);
        r->setSpaData({1});
        r->setMakeup(true);
        r->setMakeupData({2, 3});
        r->setDress(true);
        r->setDressData({4});
        r->setNail(true);
        r->setNailData({5});
        r->setPractice(true);
        r->setFinishTips(true);
        r->setLiveScore(77);
        r->setDressUpData({{"dress", 3}});
    }

    // The outfit map is left out on purpose, because reading it while empty would seed it and so
    // change the record under test.
    static void expectAsCreated() {
        auto* r = record();
        EXPECT_FALSE(r->getSpa());
        EXPECT_FALSE(r->getMakeup());
        EXPECT_FALSE(r->getDress());
        EXPECT_FALSE(r->getNail());
        EXPECT_FALSE(r->getPractice());
        EXPECT_FALSE(r->getFinishTips());
        EXPECT_EQ(r->getLiveScore(), 0);
        EXPECT_TRUE(r->getSpaData().empty());
        EXPECT_TRUE(r->getMakeupData().empty());
        EXPECT_TRUE(r->getDressData().empty());
        EXPECT_TRUE(r->getNailData().empty());
    }
};

// What an empty outfit map turns into when it is read: four entries, each 0.
const Outfit kDefaults{{"hair", 0}, {"shoes", 0}, {"skirts", 0}, {"top", 0}};

TEST_F(MatchRequireTest, OneInstanceForTheRun) {
    ASSERT_NE(record(), nullptr);
    EXPECT_EQ(record(), MatchRequireDataManager::getInstance());
}

TEST_F(MatchRequireTest, FreshRecordHoldsNothingAndSeedsTheDefaultOutfitOnFirstRead) {
    expectAsCreated();
    EXPECT_EQ(record()->getDressUpData(), kDefaults);
    // The seed stays in the record: a later change of one entry keeps the other three.
    Outfit worn = record()->getDressUpData();
    worn["hair"] = 2;
    record()->setDressUpData(worn);
    EXPECT_EQ(record()->getDressUpData(), (Outfit{{"hair", 2}, {"shoes", 0}, {"skirts", 0}, {"top", 0}}));
}

TEST_F(MatchRequireTest, OutfitMapIsSeededOnlyWhenEmpty) {
    // Storing an empty map is the same as having none, so the next read seeds it.
    record()->setDressUpData({});
    EXPECT_EQ(record()->getDressUpData(), kDefaults);

    record()->setDressUpData({{"dress", 3}, {"shoes", 2}});
    // A map with any entry is returned as it is: the missing hair, skirts and top are not filled
    // in from the defaults.
    EXPECT_EQ(record()->getDressUpData(), (Outfit{{"dress", 3}, {"shoes", 2}}));
}

TEST_F(MatchRequireTest, ListSettersReplaceTheWholeListKeepingOrderAndDuplicates) {
    // Two equal ids are kept as two entries, and the later {7} leaves nothing of them behind.
    record()->setNailData({12, 12});
    EXPECT_EQ(record()->getNailData(), (Ids{12, 12}));
    record()->setNailData({7});
    EXPECT_EQ(record()->getNailData(), (Ids{7}));

    record()->setMakeupData({9, 3, 9});
    EXPECT_EQ(record()->getMakeupData(), (Ids{9, 3, 9}));
    // A copy: changing it leaves the record alone.
    Ids copy = record()->getMakeupData();
    copy.push_back(1);
    EXPECT_EQ(record()->getMakeupData(), (Ids{9, 3, 9}));
}

TEST_F(MatchRequireTest, ModuleNumbersAddressTheirModule) {
    auto* r = record();
    r->setSpaData({11});
    r->setMakeupData({22});
    r->setDressData({33});
    r->setNailData({44});
    struct Case {
        int module;
        Ids data;
    };
    // Modules 1 to 4 have lists. 5 and 6 have none, and numbers outside 1 to 6 also give an empty
    // list and not an error.
    for (const Case& c : std::vector<Case>{
             {1, {11}}, {2, {22}}, {3, {33}}, {4, {44}}, {5, {}}, {6, {}}, {0, {}}, {7, {}}, {-1, {}}}) {
        EXPECT_EQ(r->getDataByModuleIndex(c.module), c.data) << c.module;
    }

    // Each flag alone turns on exactly the modules that read it.
    struct FlagCase {
        // Pointer to the setter, so one loop can run the same check for all five flags.
        void (MatchRequireDataManager::*set)(bool);
        std::vector<int> modules;
    };
    for (const FlagCase& f : std::vector<FlagCase>{{&MatchRequireDataManager::setSpa, {1}},
                                                   {&MatchRequireDataManager::setMakeup, {2}},
                                                   {&MatchRequireDataManager::setDress, {3}},
                                                   {&MatchRequireDataManager::setNail, {4}},
                                                   {&MatchRequireDataManager::setPractice, {5, 6}}}) {
        // Clears the flag of the previous case, so that only the one under test is on.
        r->resetData();
        (r->*f.set)(true);
        // Goes past both ends of the module range to show that unknown numbers read as false.
        for (int module = -1; module <= 8; ++module) {
            bool expected = std::find(f.modules.begin(), f.modules.end(), module) != f.modules.end();
            EXPECT_EQ(r->getBoolByModuleIndex(module), expected) << "module " << module;
        }
    }
    // Practice done still gives no ids.
    EXPECT_TRUE(r->getDataByModuleIndex(5).empty());
    // The practice flag is still on here because its case is the last in the table above; another
    // case placed after it would empty this check of its meaning.
    EXPECT_TRUE(r->getDataByModuleIndex(6).empty());
}

TEST_F(MatchRequireTest, ResetGoesBackToTheValuesAtCreation) {
    fillAll();
    // Shows that the filling took effect; otherwise the reset below could pass without having done
    // anything.
    EXPECT_EQ(record()->getLiveScore(), 77);
    EXPECT_EQ(record()->getDressUpData(), (Outfit{{"dress", 3}}));

    record()->resetData();
    expectAsCreated();
    // The outfit map was emptied, so reading it seeds the defaults again.
    EXPECT_EQ(record()->getDressUpData(), kDefaults);
}

} // namespace
