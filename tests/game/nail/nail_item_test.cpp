/*
 * Checks a single nail by its node tree, its drawn pixels and the image of its polish canvas.
 * Polish, pattern, deco and stickers lie in a clipping node cut to the shape's outline, while
 * decorations lie beside it in the container and may show past the edge. A shape change resets the
 * first three and sets the active rect, outside which a dropped sticker or decoration shrinks
 * away. Copying from another nail fills the layers but not the maps behind getStickers and
 * getDecorates, so the two can differ. The canvas image shows polish before clipping, the screen
 * after it.
 */
#include "game/nail/NailPartsTest.h"

#include "widgets/NailDecoSprite.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/Image.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"

#include <memory>
#include <vector>

using engine::Color4B;
using engine::Node;
using engine::Vec2;
using enginetest::colorNear;

namespace nailtest {
namespace {

// Images are reference counted and newImage leaves one reference with the caller, so the pointer
// gives it up with release instead of delete.
struct ImageDeleter {
    void operator()(engine::Image* image) const { image->release(); }
};
using ImagePtr = std::unique_ptr<engine::Image, ImageDeleter>;

// A snapshot of the polish alone, without bed, pattern or clipping. Later strokes do not appear in
// it, so take it after the drawing that is to be checked.
ImagePtr canvasImage(NailItem* nail) {
    return ImagePtr(nail->getSmearNode()->newImage());
}

class NailItemTest : public NailPartsTest {};

TEST_F(NailItemTest, ANewNailShowsTheDefaultBedInsideItsContainer) {
    NailItem* nail = shownNail();
    ASSERT_NE(nail, nullptr);
    engine::LayerColor* box = nail->getNailContainer();
    EXPECT_EQ(box->getContentSize(), engine::Size(kW, kH));
    EXPECT_EQ(box->getPosition(), Vec2(300, 300));
    EXPECT_EQ(box->getAnchorPoint(), Vec2(0.5f, 0));
    // The container's own fill is invisible; its children are still drawn, as the bed pixels below
    // show.
    EXPECT_EQ(box->getOpacity(), 0);
    engine::ClippingNode* clip = nail->getClippingNode();
    EXPECT_EQ(clip->getAlphaThreshold(), 0.0f);
    EXPECT_EQ(clip->getParent(), box);
    // Bed, canvas, pattern, top, sticker layer, then the deco above them all; decorations outside the clip.
    const engine::Vector<Node*>& stack = clip->getChildren();
    ASSERT_EQ(stack.size(), 6u);
    EXPECT_EQ(nail->getSmearNode()->getName(), "Smear");
    EXPECT_EQ(nail->getDeco()->getLocalZOrder(), 2);
    EXPECT_EQ(nail->getStickerLayer()->getParent(), clip);
    EXPECT_EQ(nail->getDecorateLayer()->getParent(), box);
    // The active rect stays empty until updateNailShape is first called, although a bed is already
    // on show.
    EXPECT_EQ(nail->getActiveRect(), engine::Rect());
    EXPECT_EQ(nail->getNailIndex(), 0);
    EXPECT_FALSE(nail->getEnteredDesign());
    EXPECT_FALSE(nail->getNailCleanSuccess());

    drawScreenFrame();
    EXPECT_TRUE(colorNear(pixelAt(300, 450), kDefaultBed));
    // Ten points in from the bottom left corner, to show that the bed fills the container and not
    // just its middle.
    EXPECT_TRUE(colorNear(pixelAt(210, 310), kDefaultBed));
    EXPECT_FALSE(colorNear(pixelAt(190, 450), kDefaultBed, 20)) << "outside the container";
}

TEST_F(NailItemTest, PolishShowsOnlyInsideTheShapesOutline) {
    NailItem* nail = shownNail();
    nail->updateNailShape(1);
    // Canvas height 150 is y 450 on the screen, since the container's bottom edge is at 300. The
    // stroke runs past both sides of the nail.
    paintAcross(nail, 150);
    drawScreenFrame();
    // Shape 1's outline covers the middle half: x 250..350 on the screen.
    EXPECT_TRUE(isRed(pixelAt(300, 450)));
    // Screen x 260 is x 60 on the nail, just inside the outline's 50..150; 230 and 370 are x 30
    // and x 170, just outside it.
    EXPECT_TRUE(isRed(pixelAt(260, 450)));
    EXPECT_FALSE(isRed(pixelAt(230, 450)));
    EXPECT_FALSE(isRed(pixelAt(370, 450)));
    // The bed too is cut to the outline; unpainted parts of the outline show the shape's bed.
    EXPECT_FALSE(colorNear(pixelAt(230, 560), kShapeBed, 20));
    // Screen y 560 is canvas height 260, well above the stroke at 150, so the bed shows through
    // here.
    EXPECT_TRUE(colorNear(pixelAt(300, 560), kShapeBed));
    // The canvas itself holds the whole stroke.
    ImagePtr canvas = canvasImage(nail);
    // Canvas x 20 lies outside the outline and is red all the same: clipping hides polish but does
    // not erase it.
    EXPECT_TRUE(isRed(imagePixel(canvas.get(), 20, 150)));
}

TEST_F(NailItemTest, AShapeChangeWipesPolishPatternAndDecoButKeepsStickersAndDecorations) {
    NailItem* nail = shownNail();
    nail->updateNailShape(2);
    paintAcross(nail, 150);
    nail->setPattern(tempDir() + "/pattern_blue.png");
    nail->setDeco(tempDir() + "/deco_green.png");
    nail->addSticker(tempDir() + "/sticker_yellow.png");
    nail->addDecorate(tempDir() + "/deco_green.png");

    nail->updateNailShape(3);
    EXPECT_EQ(nail->getNailIndex(), 3);
    // In a shape's folder picture 3 is the bed, 1 the top and 2 the outline used as the stencil.
    // All three have to change together, or the polish would be cut to the old shape.
    EXPECT_EQ(nail->getBottom()->getTexture(), texture("res-normal/content/Nail/nail/3/3.png"));
    EXPECT_EQ(nail->getTop()->getTexture(), texture("res-normal/content/Nail/nail/3/1.png"));
    auto* stencil = dynamic_cast<engine::Sprite*>(nail->getClippingNode()->getStencil());
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->getTexture(), texture("res-normal/content/Nail/nail/3/2.png"));
    // Pattern and deco are cleared by switching their sprites to the empty picture; the sprites
    // themselves stay in the stack.
    EXPECT_EQ(nail->getPattern()->getTexture(), texture(NailItem::kEmptyImage));
    EXPECT_EQ(nail->getDeco()->getTexture(), texture(NailItem::kEmptyImage));
    ImagePtr canvas = canvasImage(nail);
    EXPECT_EQ(imagePixel(canvas.get(), 100, 150).a, 0) << "the polish is gone";
    EXPECT_EQ(nail->getStickers().size(), 1u);
    EXPECT_EQ(nail->getDecorates().size(), 1u);
    EXPECT_EQ(nail->getStickerLayer()->getChildrenCount(), 1);
    EXPECT_EQ(nail->getDecorateLayer()->getChildrenCount(), 1);
    drawScreenFrame();
    // The sticker and the decoration were added a moment ago and have not moved in yet, so nothing
    // covers the bed at the centre.
    EXPECT_TRUE(colorNear(pixelAt(300, 450), kShapeBed));
}

// A shape and the height its active rect should have, which is the bed's 300 less that shape's
// offset.
struct ShapeOffset {
    int shape;
    float height;
};

class ActiveRectTest : public NailPartsTest, public ::testing::WithParamInterface<ShapeOffset> {};

// The rect keeps its origin and full width, so the offset comes off the top. Shape 4 gives 300 -
// 120 = 180.
TEST_P(ActiveRectTest, TheBedsHeightLessTheShapesOffsetFromTheOrigin) {
    NailItem* nail = shownNail();
    nail->updateNailShape(GetParam().shape);
    EXPECT_EQ(nail->getActiveRect(), engine::Rect(0, 0, kW, GetParam().height));
}

// Shape 5 lies beyond the offset table: no cut.
INSTANTIATE_TEST_SUITE_P(Shapes, ActiveRectTest,
                         ::testing::Values(ShapeOffset{1, 300 - 65}, ShapeOffset{2, 300 - 40},
                                           ShapeOffset{3, 300 - 95}, ShapeOffset{4, 300 - 120},
                                           ShapeOffset{5, 300}));

TEST_F(NailItemTest, PatternLiesOverThePolishAndTheDecoSitsNearTheBaseEachWithASparkle) {
    NailItem* nail = shownNail();
    paintAcross(nail, 150);
    drawScreenFrame();
    EXPECT_TRUE(isRed(pixelAt(300, 450)));

    nail->setPattern(tempDir() + "/pattern_blue.png");
    nail->setDeco(tempDir() + "/deco_green.png");
    EXPECT_EQ(nail->getPattern()->getContentSize(), engine::Size(kW, kH));
    EXPECT_EQ(nail->getDeco()->getContentSize(), engine::Size(40, 40));
    for (engine::Sprite* sprite : {nail->getPattern(), nail->getDeco()}) {
        // The sparkle is a particle child of the sprite it belongs to, and it is the sprite's only
        // child.
        ASSERT_EQ(sprite->getChildrenCount(), 1);
        EXPECT_NE(dynamic_cast<engine::ParticleSystemQuad*>(sprite->getChildren().at(0)), nullptr);
    }
    drawScreenFrame();
    EXPECT_TRUE(colorNear(pixelAt(300, 450), Color4B(0, 0, 255, 255)));
    // The deco stands 122 points below the nail's centre: (300, 450 - 122).
    EXPECT_TRUE(colorNear(pixelAt(300, 328), Color4B(0, 255, 0, 255)));
    // The deco is 40 high and centred on y 328, so it reaches up to 348; at 360 the pattern shows
    // again.
    EXPECT_TRUE(colorNear(pixelAt(300, 360), Color4B(0, 0, 255, 255)));
}

TEST_F(NailItemTest, ACopiedCanvasLandsCentredWhereverTheSourceStands) {
    NailItem* source = NailItem::create();
    // Place, turn and scale are all unlike the target's, so a copy that carried the source's
    // transform along would land in the wrong spot.
    source->setPosition(Vec2(-120, 60));
    source->setRotation(30);
    source->setScale(0.5f);
    show(source);
    source->setSmearTarget(Color4B(255, 0, 0, 255));
    // One dab on the left part of the source's canvas only.
    source->getSmearNode()->draw(onCanvas(source, 40, 150));
    const Vec2 sourcePlace = source->getSmearNode()->getPosition();

    NailItem* target = shownNail();
    paintAcross(target, 250);
    target->copySmearNode(source->getSmearNode());
    // Copying must leave the source's canvas where it was, because that nail may still be on show.
    EXPECT_EQ(source->getSmearNode()->getPosition(), sourcePlace);
    ImagePtr copy = canvasImage(target);
    EXPECT_TRUE(isRed(imagePixel(copy.get(), 40, 150)));
    // The source was dabbed on the left only, so the right side must be empty in the copy as well.
    EXPECT_EQ(imagePixel(copy.get(), 160, 150).a, 0);
    EXPECT_EQ(imagePixel(copy.get(), 100, 250).a, 0) << "the target's own polish is replaced";
    drawScreenFrame();
    // Canvas x 40 is x 240 on the screen, as the target's left edge is at 200.
    EXPECT_TRUE(isRed(pixelAt(240, 450)));
}

TEST_F(NailItemTest, PatternAndDecoCopiesShowTheSourcesPictures) {
    NailItem* source = NailItem::create();
    source->setPattern(tempDir() + "/pattern_blue.png");
    source->setDeco(tempDir() + "/deco_green.png");
    // Three different channel values, so a copy that dropped or mixed up the tint would be
    // noticed.
    source->getDeco()->setColor(engine::Color3B(200, 100, 50));
    NailItem* target = shownNail();
    target->copyPattern(source->getPattern());
    target->copyDeco(source->getDeco());
    EXPECT_EQ(target->getPattern()->getTexture(), source->getPattern()->getTexture());
    EXPECT_EQ(target->getDeco()->getTexture(), source->getDeco()->getTexture());
    EXPECT_EQ(target->getDeco()->getContentSize(), engine::Size(40, 40));
    EXPECT_EQ(target->getDeco()->getColor(), engine::Color3B(200, 100, 50));
    drawScreenFrame();
    EXPECT_TRUE(colorNear(pixelAt(300, 450), Color4B(0, 0, 255, 255)));
}

TEST_F(NailItemTest, CopiedStickersKeepTheirPlacesButNotTheSourcesMap) {
    NailItem* source = NailItem::create();
    // The source is not on the scene, so the test holds its own reference until the release at the
    // end.
    source->retain();
    source->updateNailShape(1);
    source->addSticker(tempDir() + "/sticker_yellow.png");
    source->addSticker(tempDir() + "/deco_green.png");
    auto stickers = source->getStickerLayer()->getChildren();
    // A sticker that was just added is still moving in; stopping its actions makes the place,
    // scale and turn set here its final ones.
    stickers.at(0)->stopAllActions();
    stickers.at(0)->setPosition(Vec2(60, 200));
    stickers.at(0)->setScale(1.5f);
    stickers.at(0)->setRotation(20);
    engine::Vector<Node*> list = stickers;
    list.pushBack(Node::create()); // not a decoration: skipped

    NailItem* target = shownNail();
    // Shape 4 where the source has shape 1: their active rects are 180 and 235 high, so the check
    // below can tell whose rect a copy was given.
    target->updateNailShape(4);
    target->addDecorate(tempDir() + "/deco_green.png");
    target->copyStickers(list);
    // An empty list clears the decoration layer: copying replaces what was there and does not add
    // to it.
    target->copyDecorates({});

    const engine::Vector<Node*>& copies = target->getStickerLayer()->getChildren();
    // Three nodes went in and two came out, because the plain node is not a NailDecoSprite.
    ASSERT_EQ(copies.size(), 2u);
    auto* first = dynamic_cast<NailDecoSprite*>(copies.at(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getImagePath(), dynamic_cast<NailDecoSprite*>(stickers.at(0))->getImagePath());
    EXPECT_EQ(first->getPosition(), Vec2(60, 200));
    EXPECT_EQ(first->getScaleX(), 1.5f);
    EXPECT_EQ(first->getRotation(), 20.0f);
    EXPECT_EQ(first->getActiveRect(), target->getActiveRect());
    EXPECT_NE(first, stickers.at(0));
    // After a copy, count the layer's children to learn what is shown; the maps follow addSticker
    // and addDecorate, not the copy methods.
    EXPECT_TRUE(target->getStickers().empty()) << "copies get no map entry";
    EXPECT_EQ(source->getStickers().size(), 2u);
    EXPECT_EQ(target->getDecorateLayer()->getChildrenCount(), 0);
    EXPECT_EQ(target->getDecorates().size(), 1u) << "the map keeps its old entry";
    source->release();
}

TEST_F(NailItemTest, ATouchedStickerComesToTheFrontAndOneDroppedOutsideShrinksAway) {
    NailItem* nail = shownNail();
    nail->updateNailShape(2);
    // All three use the same picture, yet each has its own map entry, since the map is keyed by
    // the sprite and not by the file.
    for (int i = 0; i < 3; ++i)
        nail->addSticker(tempDir() + "/sticker_yellow.png");
    // A copy of the child list, so the indexes keep meaning the same stickers after one has left
    // the layer.
    auto stickers = nail->getStickerLayer()->getChildren();
    ASSERT_EQ(stickers.size(), 3u);
    EXPECT_EQ(stickers.at(0)->getPosition(), Vec2(100, 150 - 200)) << "starts below the nail";
    EXPECT_EQ(stickers.at(0)->getScale(), 1.3f);
    // By now the stickers have risen 200 points to the nail's middle and shrunk from 1.3 to their
    // normal size.
    seconds(1.8);
    EXPECT_EQ(stickers.at(2)->getPosition(), Vec2(100, 150));
    EXPECT_FLOAT_EQ(stickers.at(2)->getScale(), 1.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stickers.at(i)->getLocalZOrder(), i);
        // At 50, 100 and 150 the stickers, 40 wide, have 10 points between them, so a touch can
        // hit only one.
        stickers.at(i)->setPosition(Vec2(50.0f + 50 * i, 150));
    }

    // The first one, at (250, 450) on the screen.
    glView()->touchBeganAt(1, Vec2(250, 450));
    steps(1);
    // The touched sticker gets the number of stickers as its order and the others move down by
    // one: 0, 1, 2 becomes 3, 0, 1. The order among the untouched ones is kept.
    EXPECT_EQ(stickers.at(0)->getLocalZOrder(), 3);
    EXPECT_EQ(stickers.at(1)->getLocalZOrder(), 0);
    EXPECT_EQ(stickers.at(2)->getLocalZOrder(), 1);
    glView()->touchEndedAt(1, Vec2(250, 450));
    steps(1);

    // Dragged off the nail and let go: gone from the map at once, from the layer after its shrink.
    drag(Vec2(300, 450), Vec2(620, 100));
    // The drop point (620, 100) is (420, -200) on the nail, far outside shape 2's active rect of
    // 200 x 260. The map loses the sticker at once, but the layer still has three children while
    // the shrink runs.
    EXPECT_EQ(nail->getStickers().size(), 2u);
    EXPECT_EQ(nail->getStickers().count(dynamic_cast<NailDecoSprite*>(stickers.at(1))), 0u);
    EXPECT_EQ(nail->getStickerLayer()->getChildrenCount(), 3);
    seconds(0.3);
    EXPECT_EQ(nail->getStickerLayer()->getChildrenCount(), 2);
    EXPECT_EQ(stickers.at(1)->getParent(), nullptr);
}

TEST_F(NailItemTest, ACopiedDecorationIsNotBroughtToTheFrontButStillShrinksAwayOutside) {
    NailItem* source = NailItem::create();
    // Frames are run before the copy is made and the source is not on the scene, so it has to be
    // held here.
    source->retain();
    source->addDecorate(tempDir() + "/deco_green.png");
    source->addDecorate(tempDir() + "/sticker_yellow.png");
    seconds(0.1);
    NailItem* target = shownNail();
    // Gives the target an active rect of 200 x 260; without a shape the rect would be empty.
    target->updateNailShape(2);
    auto list = source->getDecorateLayer()->getChildren();
    list.at(0)->setPosition(Vec2(50, 150));
    list.at(1)->setPosition(Vec2(150, 150));
    target->copyDecorates(list);
    const auto copies = target->getDecorateLayer()->getChildren();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies.at(0)->getLocalZOrder(), 0);

    glView()->touchBeganAt(1, Vec2(250, 450));
    steps(1);
    // An added sticker would now stand at 2, the number of pieces; a copy keeps its order when
    // touched.
    EXPECT_EQ(copies.at(0)->getLocalZOrder(), 0);
    glView()->touchEndedAt(1, Vec2(250, 450));
    steps(1);
    drag(Vec2(250, 450), Vec2(620, 100));
    seconds(0.3);
    ASSERT_EQ(target->getDecorateLayer()->getChildrenCount(), 1);
    // The copy that is left is the one that was not dragged, so the drop removed the right piece.
    EXPECT_EQ(target->getDecorateLayer()->getChildren().at(0), copies.at(1));
    source->release();
}

TEST_F(NailItemTest, DecorationsIgnoreTouchesWhileSwitchedOff) {
    NailItem* nail = shownNail();
    nail->updateNailShape(2);
    nail->addDecorate(tempDir() + "/deco_green.png");
    seconds(1.8);
    Node* deco = nail->getDecorateLayer()->getChildren().at(0);
    nail->setDecorateTouchEnable(false);
    drag(Vec2(300, 450), Vec2(330, 500));
    // Still at its resting place, the middle of the nail.
    EXPECT_EQ(deco->getPosition(), Vec2(100, 150));
    nail->setDecorateTouchEnable(true);
    drag(Vec2(300, 450), Vec2(330, 500));
    // This nail is neither scaled nor turned, so the drag of (30, 50) carries over exactly: (100,
    // 150) becomes (130, 200), which is inside the active rect, so the decoration stays.
    EXPECT_EQ(deco->getPosition(), Vec2(130, 200));
}

TEST_F(NailItemTest, ThePictureHoldsTheWholeContainerWithDecorationsOverTheEdge) {
    NailItem* nail = shownNail();
    nail->updateNailShape(1);
    paintAcross(nail, 150);
    nail->addDecorate(tempDir() + "/deco_green.png");
    seconds(1.8);
    // Outside shape 1's outline (x 50..150), where the clipped stack shows nothing.
    nail->getDecorateLayer()->getChildren().at(0)->setPosition(Vec2(175, 40));

    engine::RenderTexture* picture = nail->renderNail();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSprite()->getContentSize(), engine::Size(kW, kH));
    // Making the picture must leave the container's place and anchor as they were, or the nail on
    // show would jump.
    EXPECT_EQ(nail->getNailContainer()->getPosition(), Vec2(300, 300));
    EXPECT_EQ(nail->getNailContainer()->getAnchorPoint(), Vec2(0.5f, 0));
    ImagePtr image(picture->newImage());
    EXPECT_TRUE(isRed(imagePixel(image.get(), 100, 150)));
    EXPECT_TRUE(colorNear(imagePixel(image.get(), 100, 250), kShapeBed));
    // Transparent and not bed coloured: the picture keeps the cut of the outline.
    EXPECT_EQ(imagePixel(image.get(), 20, 250).a, 0) << "outside the outline";
    // The decoration was put at (175, 40) and is found at the same pixel, so the image is read
    // with y counted from the bottom, like the nodes.
    EXPECT_TRUE(colorNear(imagePixel(image.get(), 175, 40), Color4B(0, 255, 0, 255)));
}

TEST_F(NailItemTest, CoverageAboveFortyPercentMarksTheNailClean) {
    NailItem* nail = shownNail();
    nail->setSmearTarget(Color4B(255, 0, 0, 255));
    // The canvas's 25 cells are 40 x 60; one dab in the middle of each of the first ten.
    auto dab = [&](int cell) {
        // Cells run left to right, five to a row, and rows go upwards. Cell 7 is column 2 of row
        // 1, so its dab lands at (100, 90).
        nail->getSmearNode()->draw(onCanvas(nail, 20.0f + 40 * (cell % 5), 30.0f + 60 * (cell / 5)));
    };
    for (int cell = 0; cell < 10; ++cell)
        dab(cell);
    // A second dab in a cell that is already painted must not count again; 10 / 25 is exactly 0.4,
    // and the mark needs more than that.
    dab(3);
    EXPECT_FALSE(nail->getNailCleanSuccess()) << "10 of 25 is not above 0.4";
    // The eleventh cell brings the share to 11 / 25 = 0.44.
    dab(10);
    EXPECT_TRUE(nail->getNailCleanSuccess());
}

TEST_F(NailItemTest, TheSmearPromptShowsOnceAndNeverAgainAfterItWasRemembered) {
    NailItem* nail = shownNail();
    nail->showSmearPrompt();
    Node* prompt = nail->getClippingNode()->getChildByTag(NailItem::kSmearPromptTag);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getPosition(), nail->getBottom()->getPosition());
    nail->showSmearPrompt();
    // The six standing children and one prompt: the second call found the prompt by then in place
    // and added nothing.
    EXPECT_EQ(nail->getClippingNode()->getChildrenCount(), 7);

    // With false the prompt only leaves the screen and nothing is stored, so it can be shown
    // again; with true the key is set to false.
    nail->removeSmearPrompt(false);
    EXPECT_EQ(nail->getClippingNode()->getChildByTag(NailItem::kSmearPromptTag), nullptr);
    nail->showSmearPrompt();
    EXPECT_NE(nail->getClippingNode()->getChildByTag(NailItem::kSmearPromptTag), nullptr);

    nail->removeSmearPrompt(true);
    EXPECT_EQ(nail->getClippingNode()->getChildByTag(NailItem::kSmearPromptTag), nullptr);
    auto* store = engine::UserDefault::getInstance();
    EXPECT_FALSE(store->getBoolForKey(NailItem::kSmearPromptKey, true));
    // The choice has to be written out at once and not wait for some later flush, or it could be
    // lost when the game closes.
    EXPECT_EQ(store->unflushedWriteCount(), 0) << "flushed";
    // A new nail reads the same stored key, so the choice holds for other nails too, not just the
    // one that stored it.
    NailItem* later = shownNail();
    later->showSmearPrompt();
    EXPECT_EQ(later->getClippingNode()->getChildByTag(NailItem::kSmearPromptTag), nullptr);
}

} // namespace
} // namespace nailtest
