// The wardrobe's model and outfit rules, without the device's asset listing (the grid stays empty): what the
// slots show after each rule, what the save hands to the competition record, and the make-up on the face.
#include "game/dress/DressTest.h"

#include "AppFramework/NodeExpanded/GridView.h"

#include "engine/base/RefPtr.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <map>
#include <vector>

namespace {

using Outfit = std::map<std::string, int>;
using Ids = std::vector<int>;
constexpr const char* kDress = "res-normal/content/dress/";

class OutfitTest : public dresstest::DressTest {
protected:
    // Compares texture pointers, which relies on the texture cache handing out one texture for
    // each file. The null check in between matters: a missing picture and a slot without a texture
    // would otherwise both be nullptr and count as equal.
    void expectShows(const std::string& slot, const std::string& file) {
        EXPECT_FLOAT_EQ(alpha(slot), 1.0f) << slot;
        engine::Texture2D* expected = picture(kDress + file);
        ASSERT_NE(expected, nullptr) << file;
        EXPECT_EQ(shown(slot), expected) << slot << " should show " << file;
    }
    // alpha() gives -1 for a slot the model does not have, so a misspelt slot name fails here and
    // does not pass as hidden.
    void expectHidden(const std::string& slot) { EXPECT_FLOAT_EQ(alpha(slot), 0.0f) << slot; }
    // Both ends belong to the range: ("top", 2, 5) checks top_2, top_3, top_4 and top_5.
    void expectHidden(const std::string& prefix, int from, int to) {
        for (int n = from; n <= to; ++n)
            expectHidden(prefix + "_" + std::to_string(n));
    }
    static MatchRequireDataManager* record() { return MatchRequireDataManager::getInstance(); }
};

TEST_F(OutfitTest, AFirstVisitWearsTheDefaultsOfTheEmptyRecord) {
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(model(), nullptr);
    // The maps must match as a whole, so this also says that no dress entry exists; shoes are
    // listed at 0 although no slot shows any.
    EXPECT_EQ(page()->getDressUpData(), (Outfit{{"hair", 0}, {"shoes", 0}, {"skirts", 0}, {"top", 0}}));
    expectShows("hair_1", "hair/0.png");
    expectShows("top_1", "top/0.png");
    expectShows("skirts_1", "skirts/0.png");
    expectHidden("top", 2, 5);
    expectHidden("dress", 1, 7);
    expectHidden("shoes", 1, 4); // no default shoes
    expectHidden("socks_1");
    // Nothing worn on the feet yet: the done button answers with the tips.
    EXPECT_NE(barButton("btn_donedress"), nullptr);
    EXPECT_NE(barButton("btn_map"), nullptr);
}

// The hair picture's fringe (a band at 38 to 44 % of its height, from 20 to 80 % of its width) lies over
// the forehead, so a pink hair shows a pink fringe, not the face's own.
TEST_F(OutfitTest, TheWornHairsFringeLiesOverTheFace) {
    ASSERT_NE(open(), nullptr);
    seconds(1);
    page()->changeClothes("hair", 5);
    drawScreenFrame();
    engine::skeleton::Slot* hair = model()->findSlot("hair_1");
    ASSERT_NE(hair, nullptr);
    const engine::skeleton::Bone* head = hair->getBone();
    // The hair region is 280 x 320 centred at (0, 34) in the head bone's space: its top edge at y 194.
    auto onScreen = [&](float x, float y) {
        // The bone's matrix takes the point from head space into the model's own space, and
        // convertToWorldSpace then adds the model's place and scale on the stage.
        return model()->convertToWorldSpace(
            engine::Vec2(head->a * x + head->b * y + head->worldX, head->c * x + head->d * y + head->worldY));
    };
    auto pink = [](const engine::Color4B& c) { return c.r > c.g + 40 && c.b > c.g + 10; };
    for (float x : {-40.0f, -20.0f, 0.0f, 20.0f, 40.0f}) {
        // 194 - 0.41 * 320 is 62.8, close to the middle of the fringe, which runs from 72.4 down
        // to 53.2. The x values stay well inside its sides at -84 and 84.
        const engine::Color4B c = pixelAt(onScreen(x, 194 - 0.41f * 320));
        EXPECT_TRUE(pink(c)) << "at " << x << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST_F(OutfitTest, ADressHidesTopAndSkirtAndTheTopBringsTheRememberedSkirtBack) {
    ASSERT_NE(open(), nullptr);
    // Skirt 4 is picked first so that the dress has something to hide and the top has something to
    // bring back; the default skirt would not tell a remembered choice from a reset.
    page()->changeClothes("skirts", 4);
    page()->changeClothes("dress", 3);
    expectShows("dress_1", "dress/3.png");
    expectHidden("dress", 2, 7);
    expectHidden("top", 1, 5);
    expectHidden("skirts_1");
    EXPECT_EQ(page()->getDressUpData(), (Outfit{{"dress", 3}, {"hair", 0}, {"shoes", 0}}));

    page()->changeClothes("top", 2);
    expectHidden("dress", 1, 7);
    expectShows("skirts_1", "skirts/4.png");
    expectShows("top_1", "top/2.png");
    EXPECT_EQ(page()->getDressUpData(), (Outfit{{"hair", 0}, {"shoes", 0}, {"skirts", 4}, {"top", 2}}));
    // What is worn and what is remembered are two records: the dress has left getDressUpData, yet
    // its last index stays in GameData.
    EXPECT_EQ(GameData::getInstance()->getIndexByType("dress"), 3) << "the dress is still remembered";
    EXPECT_EQ(GameData::getInstance()->getLatestType(), "top");
}

TEST_F(OutfitTest, ATopWithoutARememberedSkirtShowsTheDefaultSkirt) {
    ASSERT_NE(open(), nullptr);
    page()->changeClothes("dress", 1);
    page()->changeClothes("top", 1);
    expectShows("top_1", "top/1.png");
    expectShows("skirts_1", "skirts/0.png");
    EXPECT_EQ(page()->getDressUpData().at("skirts"), 0);
}

TEST_F(OutfitTest, TakingTheDressOffPutsTheDefaultTopAndSkirtBack) {
    ASSERT_NE(open(), nullptr);
    page()->changeClothes("skirts", 5);
    page()->changeClothes("dress", 2);
    // Index 0 takes the dress off. Unlike choosing a top, this does not bring skirt 5 back, and
    // the dress keeps an entry at 0 in the outfit.
    page()->changeClothes("dress", 0);
    expectHidden("dress", 1, 7);
    expectShows("skirts_1", "skirts/0.png");
    expectShows("top_1", "top/0.png");
    EXPECT_EQ(page()->getDressUpData(),
              (Outfit{{"dress", 0}, {"hair", 0}, {"shoes", 0}, {"skirts", 0}, {"top", 0}}));
}

TEST_F(OutfitTest, TheSavedOutfitIsPutOnInKeyOrder) {
    // The record has to be filled before open(), which is where the outfit is put on. Shoes 3 come
    // as two pictures, 3_1 and 3_2, one for each of the first two slots.
    record()->setDressUpData({{"dress", 2}, {"hair", 1}, {"shoes", 3}});
    ASSERT_NE(open(), nullptr);
    expectShows("dress_1", "dress/2.png");
    expectShows("hair_1", "hair/1.png");
    expectShows("shoes_1", "shoes/3_1.png");
    expectShows("shoes_2", "shoes/3_2.png");
    expectHidden("shoes", 3, 4);
    expectHidden("top", 1, 5);
    expectHidden("skirts_1");
    EXPECT_EQ(page()->getDressUpData(), (Outfit{{"dress", 2}, {"hair", 1}, {"shoes", 3}}));
    EXPECT_NE(barButton("btn_done"), nullptr) << "shoes are worn";
}

TEST_F(OutfitTest, PicturesPerSlotAndTheSinglePictureForSlotOne) {
    for (const char* name : {"res-normal/content/dress/top/7_1.png", "res-normal/content/dress/top/7_2.png",
                             "res-normal/content/dress/top/8.png"}) {
        std::filesystem::create_directories(std::filesystem::path(tempDir() + "/" + name).parent_path());
        writeImage(name, 8, 8, engine::Color4B(10, 200, 30, 255));
    }
    ASSERT_NE(open(), nullptr);
    // The qualified call goes straight to DressLayer's own version, whatever the page overrides.
    // The last argument says whether slots without a picture are hidden.
    page()->DressLayer::changeClothesWithSpine("top", 7, true);
    EXPECT_EQ(shown("top_1"), picture(tempDir() + "/res-normal/content/dress/top/7_1.png"));
    EXPECT_EQ(shown("top_2"), picture(tempDir() + "/res-normal/content/dress/top/7_2.png"));
    EXPECT_FLOAT_EQ(alpha("top_2"), 1.0f);
    expectHidden("top", 3, 5);

    page()->DressLayer::changeClothesWithSpine("top", 8, true);
    EXPECT_EQ(shown("top_1"), picture(tempDir() + "/res-normal/content/dress/top/8.png"));
    expectHidden("top", 2, 5);

    // Without hiding, slots without a picture keep what they showed.
    page()->DressLayer::changeClothesWithSpine("top", 7, true);
    page()->DressLayer::changeClothesWithSpine("top", 9, false);
    EXPECT_FLOAT_EQ(alpha("top_2"), 1.0f);
    EXPECT_EQ(shown("top_2"), picture(tempDir() + "/res-normal/content/dress/top/7_2.png"));
}

TEST_F(OutfitTest, TheSaveHandsTheWornItemsAndTheDoneFlagToTheRecord) {
    // Picks are applied in order through changeClothes, and the other fields are what the record
    // must hold after the save. An item's id ends in its index, so shoes 2 give 4502 and dress 3
    // gives 4303; entries at 0 add no id.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> picks;
        Ids ids;
        bool done;
        Outfit outfit;
    };
    const Case cases[] = {
        {"nothing chosen", {}, {}, false, {{"hair", 0}, {"shoes", 0}, {"skirts", 0}, {"top", 0}}},
        // Top and skirts are present (at 0), so shoes alone count as a finished outfit.
        {"shoes only", {{"shoes", 2}}, {4502}, true, {{"hair", 0}, {"shoes", 2}, {"skirts", 0}, {"top", 0}}},
        {"dress and shoes",
         {{"dress", 3}, {"shoes", 1}},
         {4303, 4501},
         true,
         {{"dress", 3}, {"hair", 0}, {"shoes", 1}}},
        {"no shoes",
         {{"hair", 6}, {"top", 1}},
         {4006, 4101},
         false,
         {{"hair", 6}, {"shoes", 0}, {"skirts", 0}, {"top", 1}}},
        {"shoes taken off again",
         {{"shoes", 4}, {"shoes", 0}},
         {},
         false,
         {{"hair", 0}, {"shoes", 0}, {"skirts", 0}, {"top", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a visit of its own: the run state is cleared here and the director is reset
        // at the end, so neither clothes nor scene carry over.
        resetRun();
        // What an earlier visit left must not survive a save that wears other things.
        record()->setDressData({4104});
        ASSERT_NE(open(), nullptr);
        for (const auto& [category, index] : c.picks)
            page()->changeClothes(category, index);
        page()->saveData();
        EXPECT_EQ(record()->getDressData(), c.ids);
        EXPECT_EQ(record()->getDress(), c.done);
        EXPECT_EQ(record()->getDressUpData(), c.outfit);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(OutfitTest, OnlyTheFirstSaveOfAVisitCounts) {
    ASSERT_NE(open(), nullptr);
    page()->changeClothes("shoes", 2);
    page()->saveData();
    // Shoes 5 would be saved as 4505; the record keeping 4502 shows that the second save changed
    // nothing.
    page()->changeClothes("shoes", 5);
    page()->saveData();
    EXPECT_EQ(record()->getDressData(), Ids{4502});
    EXPECT_EQ(record()->getDressUpData().at("shoes"), 2);
}

TEST_F(OutfitTest, LeavingTheStageSavesAndHandsTheModelOn) {
    ASSERT_NE(open(), nullptr);
    // Kept to compare addresses later: the same pointer after the second open() proves that the
    // model was handed on and not built again.
    engine::SkeletonAnimation* first = model();
    const std::string looks = engine::FileUtils::getInstance()->getWritablePath() + "ModelInfoFile.txt";
    EXPECT_FALSE(std::filesystem::exists(looks));
    page()->changeClothes("hair", 3);
    page()->changeClothes("shoes", 6);
    // The map button leaves (the tutorial is done).
    tapBar("btn_map");
    // The record is already filled here, before time is run on for the change of scene, so the
    // save belongs to the press.
    EXPECT_EQ(record()->getDressData(), (Ids{4003, 4506}));
    EXPECT_TRUE(record()->getDress());
    // Once the loading scene has taken over, the next visit reuses the model and dresses it again.
    seconds(1.5);
    EXPECT_TRUE(std::filesystem::exists(looks)) << "the record of saved looks is written on leaving";
    EXPECT_EQ(GameData::getInstance()->getDressModel(), first);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(model(), first);
    EXPECT_EQ(GameData::getInstance()->getDressModel(), first);
    expectShows("hair_1", "hair/3.png");
    expectShows("shoes_1", "shoes/6_1.png");
    expectHidden("dress", 1, 7);
}

TEST_F(OutfitTest, WhileTheTutorialRunsTheMapButtonShowsTheTipsInstead) {
    // The fixture starts with the tutorial done, so it is switched on again here, before the scene
    // opens.
    engine::UserDefault::getInstance()->setBoolForKey("key_novice_guidance", true);
    ASSERT_NE(open(), nullptr);
    tapBar("btn_map");
    seconds(0.7); // the bar holds the screen for 0.5 s after a press
    engine::Node* tips = nullptr;
    for (engine::Node* child : page()->getUILayer()->getChildren())
        if (child->getName() == "tips") tips = child;
    ASSERT_NE(tips, nullptr);
    engine::RefPtr<engine::Node> keptTips(tips); // checked after it leaves the stage
    auto* text = dynamic_cast<engine::ui::Text*>(tips->findNodeByName("text_tips"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), appFramework::Localization::getInstance()->getString(16116));
    // Without this a missing text would pass, as both sides of the comparison above could be
    // empty.
    EXPECT_FALSE(text->getString().empty());
    EXPECT_TRUE(record()->getDressData().empty()) << "nothing saved";
    // Its button closes it after the "out" animation.
    auto* ok = dynamic_cast<engine::ui::Widget*>(tips->findNodeByName("btn_ok"));
    ASSERT_NE(ok, nullptr);
    // A position is given in the parent's space, so the parent converts it into the stage point to
    // tap.
    engine::Vec2 at = ok->getParent()->convertToWorldSpace(ok->getPosition());
    tap(at.x, at.y);
    seconds(0.5);
    EXPECT_EQ(tips->getParent(), nullptr);
}

TEST_F(OutfitTest, TheBackKeyEndsTheTutorialAndLeavesForTheMap) {
    engine::UserDefault::getInstance()->setBoolForKey("key_novice_guidance", true);
    ASSERT_NE(open(), nullptr);
    backKey();
    // The default passed is true, so false can only come from a value that was stored.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("key_novice_guidance", true));
    EXPECT_TRUE(SceneManager::getInstance()->isTicking()) << "the loading phase runs";
}

TEST_F(OutfitTest, MakeUpFromTheSalonShowsOnTheModel) {
    drawToScreen();
    // Below the eyes, inside the face, of the standing model at (230, 50) scaled 0.9.
    const engine::Rect cheek(222, 640, 16, 12);
    auto green = [](const engine::Color4B& c) { return c.g > 200 && c.r < 60 && c.b < 60; };
    ASSERT_NE(open(), nullptr);
    seconds(0.2);
    // A bare face must show no green here, or the count after the make-up would prove nothing.
    EXPECT_EQ(countPixels(cheek, green), 0);

    // The first scene is dropped before the make-up is set, so the second visit starts with it in
    // GameData.
    engine::Director::getInstance()->reset();
    auto* face = engine::Sprite::createWithTexture(solidTexture(engine::Color4B(0, 255, 0, 255), 170, 190));
    GameData::getInstance()->setMakeUpSprite(face);
    GameData::getInstance()->insertIndexData("earrings", 5);
    ASSERT_NE(open(), nullptr);
    seconds(0.2);
    EXPECT_FLOAT_EQ(alpha("make_other"), 1.0f);
    // The rectangle holds 16 * 12 = 192 pixels, and more than 144 of them must be green, so nearly
    // a quarter may differ.
    EXPECT_GT(countPixels(cheek, green), 16 * 12 * 3 / 4);
    EXPECT_FLOAT_EQ(alpha("earrings_1"), 1.0f);
    EXPECT_EQ(shown("earrings_1"), picture("res-normal/content/makeup/earrings/5.png"));
    EXPECT_FLOAT_EQ(alpha("brow_1"), 1.0f) << "no brow capture";
}

// The salon's capture is a 102-pixel square in which the make-up face's mouth (its lips at (0, 120) of the
// face armature) lies at (36, 44): 36 + 0.2 x, 71 + 0.2 (y - 256). A lipstick there lands on the standing
// model's mouth, at (229, 663) below the middle of the face, not on a cheek.
TEST_F(OutfitTest, TheSalonsLipstickLandsOnTheMouth) {
    drawToScreen();
    auto* capture = engine::RenderTexture::create(102, 102, engine::Texture2D::PixelFormat::RGBA8888, 0);
    ASSERT_NE(capture, nullptr);
    auto* lips = engine::Sprite::createWithTexture(solidTexture(engine::Color4B(255, 0, 0, 255), 10, 6));
    // The mouth follows from the mapping above: 36 + 0.2 * 0 is 36, and 71 + 0.2 * (120 - 256) is
    // 43.8, rounded to 44.
    lips->setPosition(engine::Vec2(36, 44));
    capture->beginWithClear(0, 0, 0, 0);
    lips->visit(engine::Director::getInstance()->getRenderer(), engine::Mat4::IDENTITY,
                engine::FLAGS_TRANSFORM_DIRTY);
    capture->end();
    // Carries out the queued drawing now, so the capture holds the lips before the sprite made
    // from it reaches the model.
    engine::Director::getInstance()->getRenderer()->render();
    GameData::getInstance()->setMakeUpSprite(engine::Sprite::createWithTexture(capture->getTexture()));
    ASSERT_NE(open(), nullptr);
    seconds(0.2);
    auto red = [](const engine::Color4B& c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    // The 16 by 12 rectangle has (229, 663) at its centre. More than 40 of its 192 pixels must be
    // red, while the cheek areas on either side must hold none.
    EXPECT_GT(countPixels(engine::Rect(221, 657, 16, 12), red), 40) << "the mouth";
    EXPECT_EQ(countPixels(engine::Rect(150, 640, 60, 70), red), 0) << "the left cheek";
    EXPECT_EQ(countPixels(engine::Rect(250, 640, 60, 70), red), 0) << "the right cheek";
}

TEST_F(OutfitTest, EarringsAndEyesAtZeroAreHidden) {
    // Only the eye is set to 0; the earrings are never chosen, and an absent choice hides the slot
    // as well.
    GameData::getInstance()->insertIndexData("eye", 0);
    ASSERT_NE(open(), nullptr);
    EXPECT_FLOAT_EQ(alpha("earrings_1"), 0.0f);
    EXPECT_FLOAT_EQ(alpha("eye_1"), 0.0f);
}

} // namespace

namespace {

TEST_F(OutfitTest, ThePhotoPreviewMovesTheModelToTheCentreAndBack) {
    // A dress and shoes make a finished outfit, which gives the bar btn_done; without shoes it
    // would show btn_donedress.
    record()->setDressUpData({{"dress", 1}, {"shoes", 1}});
    ASSERT_NE(open(), nullptr);
    seconds(1);
    auto* model = this->model();
    EXPECT_NEAR(model->getPositionX(), 230, 0.5f);
    tapBar("btn_done");
    seconds(1);
    // The move is given a second to finish, with half a pixel of tolerance for where it ends; the
    // scale is compared to show that only the place changes.
    EXPECT_NEAR(model->getPositionX(), 320, 0.5f);
    EXPECT_FLOAT_EQ(model->getScale(), 0.9f);
    EXPECT_FALSE(page()->getGridView()->isVisible()) << "done hides the grid";
    EXPECT_FALSE(page()->isGridShown());

    tapBar("btn_back");
    seconds(1);
    EXPECT_NEAR(model->getPositionX(), 230, 0.5f);
    EXPECT_FLOAT_EQ(model->getScale(), 0.9f);
    EXPECT_TRUE(page()->getGridView()->isVisible());
    EXPECT_TRUE(page()->isGridShown());
}

} // namespace
