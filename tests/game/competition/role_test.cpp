/*
 * Puts the skater model on screen and checks what it wears and which animations it plays. Clothing
 * is judged per skeleton slot, by the slot's alpha and by the path of the picture last put into
 * it. Animation is judged by sampling the lowest busy track while frames are stepped. Outfits
 * reach the role directly through dressUp() or from the shared MatchRequireDataManager, which the
 * make-up and loop tests fill before the role reads it.
 */
#include "CompetitionPageTest.h"

#include "AppFramework/TomzelLibrary/spine/SpineUtils.h"
#include "Competition/View/role/Role.h"

#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

using competitiontest::CompetitionPageTest;

class RoleTest : public CompetitionPageTest {
protected:
    // Shows the new role before handing it back, so its animations advance with the stepped
    // frames. A failed creation is passed on as null and isn't shown.
    Role* make(RoleState state) {
        Role* role = Role::create(state);
        if (role) show(role);
        return role;
    }
    // Returns -1 for a slot the skeleton doesn't have, so a missing slot fails a check for hidden
    // (0) as well as one for visible (1).
    static float alpha(Role* role, const std::string& slot) {
        auto* s = role->getSkeleton()->findSlot(slot);
        return s ? s->color.a : -1.0f;
    }
    // The picture a slot shows since its last change, as a path ending.
    static std::string picture(const std::string& slot) {
        // The lookup goes by slot name alone and not by role, so the tests that use it keep to a
        // single role.
        engine::Texture2D* texture = SpineUtils::getDisplayTexture(slot);
        return texture ? texture->getPath() : "";
    }
    static bool endsWith(const std::string& text, const std::string& tail) {
        // The length check has to come first: the sizes are unsigned, and subtracting a longer
        // tail would wrap round to a huge offset.
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    // The animation playing on the lowest busy track, with its track.
    static std::string playing(Role* role) {
        // Tracks are tried from 0 upwards, so a result such as "2:act_spin" also says that tracks
        // 0 and 1 are idle.
        for (int track = 0; track < 8; ++track)
            if (auto* entry = role->getSkeleton()->getCurrent(track))
                return std::to_string(track) + ":" + entry->animation->getName();
        return "none";
    }
};

TEST_F(RoleTest, EachStateLoadsItsSkeleton) {
    Role* standing = make(ROLE_STAND);
    Role* skating = make(ROLE_SKATING);
    ASSERT_NE(standing->getSkeleton(), nullptr);
    ASSERT_NE(skating->getSkeleton(), nullptr);
    EXPECT_NE(standing->getSkeleton()->findSlot("socks_1"), nullptr);
    // The two models are told apart by their slots: the standing one has no second sock part,
    // while the skating one goes up to socks_4.
    EXPECT_EQ(standing->getSkeleton()->findSlot("socks_2"), nullptr);
    EXPECT_NE(skating->getSkeleton()->findSlot("socks_4"), nullptr);
    for (const char* name : {"stand_3", "Ani_1", "Ani_2", "act_spin", "act_salchow"})
        EXPECT_NE(skating->getSkeleton()->getSkeletonData()->findAnimation(name), nullptr) << name;
}

TEST_F(RoleTest, ADressHidesTopAndSkirtsAndSkatingShoesComeFromTheirFolder) {
    Role* role = make(ROLE_SKATING);
    // Clothes of one part use the plain number as picture name, as 2.png for dress 2, while shoes
    // add the part, so shoe 3 in slot shoes_1 is 3_1.png.
    role->dressUp({{"dress", 2}, {"hair", 1}, {"shoes", 3}});
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(alpha(role, "top_" + std::to_string(n)), 0.0f) << n;
    EXPECT_EQ(alpha(role, "skirts_1"), 0.0f);
    EXPECT_EQ(alpha(role, "dress_1"), 1.0f);
    EXPECT_TRUE(endsWith(picture("dress_1"), "content/dress/dress/2.png")) << picture("dress_1");
    EXPECT_EQ(alpha(role, "shoes_1"), 1.0f);
    EXPECT_TRUE(endsWith(picture("shoes_1"), "content/dress/skating_shoes/3_1.png")) << picture("shoes_1");
    EXPECT_TRUE(endsWith(picture("hair_1"), "content/dress/hair/1.png")) << picture("hair_1");
}

TEST_F(RoleTest, TheStandingModelWearsItsOwnShoes) {
    Role* role = make(ROLE_STAND);
    role->dressUp({{"shoes", 3}});
    EXPECT_TRUE(endsWith(picture("shoes_1"), "content/dress/shoes/3_1.png")) << picture("shoes_1");
    EXPECT_TRUE(endsWith(picture("shoes_2"), "content/dress/shoes/3_2.png")) << picture("shoes_2");
    EXPECT_EQ(alpha(role, "shoes_3"), 0.0f) << "no picture for the third shoe";
}

TEST_F(RoleTest, ATopOrSkirtsAfterTheDressWins) {
    Role* role = make(ROLE_SKATING);
    // The top drives out the dress put on before it. The skirts aren't in the list but still have
    // to appear, since without the dress the lower half would be bare.
    role->dressUp({{"dress", 3}, {"top", 2}});
    EXPECT_EQ(alpha(role, "dress_1"), 0.0f);
    EXPECT_EQ(alpha(role, "top_1"), 1.0f);
    EXPECT_EQ(alpha(role, "skirts_1"), 1.0f);
    EXPECT_TRUE(endsWith(picture("top_1"), "content/dress/top/2.png")) << picture("top_1");
}

TEST_F(RoleTest, AnEmptyOutfitIsTheDefaultLook) {
    Role* role = make(ROLE_SKATING);
    // Dressed first, so the empty outfit has something to take off: the dress and socks must
    // disappear, while top, skirts and hair fall back to their picture 0.
    role->dressUp({{"dress", 2}, {"socks", 1}});
    role->dressUp({});
    for (const char* slot : {"shoes_1", "shoes_4", "socks_1", "socks_4", "dress_1", "earrings_1"})
        EXPECT_EQ(alpha(role, slot), 0.0f) << slot;
    EXPECT_EQ(alpha(role, "top_1"), 1.0f);
    EXPECT_TRUE(endsWith(picture("top_1"), "content/dress/top/0.png")) << picture("top_1");
    EXPECT_TRUE(endsWith(picture("skirts_1"), "content/dress/skirts/0.png"));
    EXPECT_TRUE(endsWith(picture("hair_1"), "content/dress/hair/0.png"));
}

TEST_F(RoleTest, MakeUpShowsTheChosenEarringsAndEye) {
    Role* role = make(ROLE_STAND);
    // The last id is unknown; it is reported in the log while the earrings and the eye still get
    // their pictures.
    MatchRequireDataManager::getInstance()->setMakeupData({1305, 4002, 1202, 987654});
    role->makeUp();
    EXPECT_EQ(alpha(role, "earrings_1"), 1.0f);
    EXPECT_TRUE(endsWith(picture("earrings_1"), "content/makeup/earrings/5.png")) << picture("earrings_1");
    EXPECT_EQ(alpha(role, "eye_1"), 1.0f);
    EXPECT_TRUE(endsWith(picture("eye_1"), "content/makeup/eye/2.png")) << picture("eye_1");
    EXPECT_TRUE(logs().contains("make-up item 987654 is not in the catalogue"));
    // The earrings of the earlier call are still on, so an empty choice has to hide them actively.
    MatchRequireDataManager::getInstance()->setMakeupData({});
    role->makeUp();
    EXPECT_EQ(alpha(role, "earrings_1"), 0.0f) << "no earrings chosen";
}

TEST_F(RoleTest, TheLiveRoutineLinksTheActsWithThreeCompletions) {
    Role* role = make(ROLE_SKATING);
    role->playMatchLiveAniamtion({"act_spin", "act_jump"});
    // stand_3 1 s, Ani_2 1 s each, acts 1.5 s; an act's own completion counts as the first of three.
    std::vector<std::string> seen;
    // 960 frames are 16 s. After an act, Ani_2 needs two more completions, so each later round
    // takes 2 s of linking and a 1.5 s act, and the seventh entry begins after about 11 s at most.
    for (int frame = 0; frame < 60 * 16; ++frame) {
        std::string now = playing(role);
        // Only changes are recorded, so an animation that loops on its track gives one entry
        // however often it completes.
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        steps(1);
    }
    std::vector<std::string> expected = {"0:stand_3",  "1:Ani_2", "2:act_spin", "1:Ani_2",
                                         "3:act_jump", "1:Ani_2", "2:act_spin"};
    // Has to hold before the resize, which would otherwise pad a short list with empty strings.
    // The expected list ends with act_spin again because the acts start over after the last one.
    ASSERT_GE(seen.size(), expected.size());
    seen.resize(expected.size());
    EXPECT_EQ(seen, expected);
}

TEST_F(RoleTest, WithoutActsTheRoutineKeepsSkatingTheLinkingFigure) {
    Role* role = make(ROLE_SKATING);
    role->playMatchLiveAniamtion({});
    // Passes the one second of stand_3; the samples that follow lie one second apart, so each
    // falls into another round of the figure.
    seconds(1.1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(playing(role), "1:Ani_2");
        seconds(1.0);
    }
}

TEST_F(RoleTest, AfterTheCurtainCallNoActPlaysAgain) {
    Role* role = make(ROLE_SKATING);
    role->playMatchLiveAniamtion({"act_spin"});
    seconds(2.5);
    role->playRoleTookCurtainAnimation();
    steps(1);
    EXPECT_EQ(playing(role), "0:Ani_1");
    seconds(1.6);
    // Eight seconds are well beyond the three one-second completions that lead from the linking
    // figure to an act.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(playing(role), "0:stand_2");
        seconds(1.0);
    }
}

TEST_F(RoleTest, ALoopedAnimationRestartsReDressedFromTheOutfitOfItsStart) {
    MatchRequireDataManager::getInstance()->setDressUpData({{"dress", 2}});
    Role* role = make(ROLE_SKATING);
    role->playRoleAnimation("act_spin", true);
    // Both the stored outfit and the role change after the loop has begun, and the top hides the
    // dress. Only a restart that uses the outfit taken at the start can bring dress_1 back.
    MatchRequireDataManager::getInstance()->setDressUpData({{"top", 3}});
    role->dressUp({{"top", 3}});
    // The act lasts 1.5 s, so 1.6 s is just past its first restart.
    seconds(1.6); // one completion
    EXPECT_EQ(playing(role), "0:act_spin");
    EXPECT_EQ(alpha(role, "dress_1"), 1.0f) << "the outfit taken when the loop began";
}

} // namespace
