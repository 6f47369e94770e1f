/*
 * Checks text widgets by their measured sizes, the font file they ended up with and the pixels
 * they draw. Sizes and fonts are read straight after a setter, while pixels need a frame: stage()
 * draws the first, and later changes call drawFrame again.
 */
#include "UiTest.h"

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using enginetest::colorNear;

namespace {

class TextTest : public uitest::UiTest {
protected:
    static bool lit(const Color4B& c) { return c.r + c.g + c.b > 60; }
};

TEST_F(TextTest, ChineseTextDrawsInTheDefaultFontAndTakesItsSize) {
    // The font name does not exist on purpose: the default font must step in and still have all
    // four characters.
    Text* t = Text::create("开始游戏", "no-such-font", 40);
    t->setTextColor(Color4B(255, 255, 0, 255));
    t->setPosition(320, 480);
    stage(t);
    ASSERT_NE(t->getTextRenderer(), nullptr);
    EXPECT_EQ(t->getTextRenderer()->getFontFile(), getDefaultFontFile());
    EXPECT_EQ(t->getTextRenderer()->getDrawnGlyphCount(), 4);
    Size size = t->getContentSize();
    EXPECT_GT(size.width, 4 * 30);
    EXPECT_GT(size.height, 30);
    // The widget is centred on its position, so the box reaches half its size to each side.
    Rect box(320 - size.width / 2, 480 - size.height / 2, size.width, size.height);
    int yellow = countPixels(box, [](const Color4B& c) { return c.r > 150 && c.g > 150 && c.b < 60; });
    EXPECT_GT(yellow, 200);

    // A longer string grows the widget; a text area fixes it and wraps.
    t->setString("开始游戏开始游戏");
    // Twice the characters should give about twice the width; 1.8 leaves room for spacing.
    EXPECT_GT(t->getContentSize().width, size.width * 1.8f);
    // At font size 40 eight characters do not fit into a width of 100, so the text has to break
    // into lines.
    t->setTextAreaSize(Size(100, 200));
    EXPECT_EQ(t->getContentSize(), Size(100, 200));
    EXPECT_GT(t->getTextRenderer()->getStringNumLines(), 1);
}

TEST_F(TextTest, FontNameThroughTheSearchPaths) {
    std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    Text* t = Text::create("Score 100", dejavu, 24);
    EXPECT_EQ(t->getFontName(), dejavu);
    EXPECT_EQ(t->getTextRenderer()->getFontFile(), dejavu);
    // A missing font falls back to the default and keeps the string.
    t->setFontName("fonts/missing.ttf");
    EXPECT_EQ(t->getTextRenderer()->getFontFile(), getDefaultFontFile());
    EXPECT_EQ(t->getString(), "Score 100");
}

TEST_F(TextTest, ButtonTitleSitsInTheMiddleAndZooms) {
    Button* b = Button::create(writeImage("b.png", 200, 80, Color4B(0, 0, 128, 255)));
    b->setPressedActionEnabled(true);
    b->setTitleText("OK");
    b->setTitleFontSize(40);
    b->setTitleColor(Color3B::WHITE);
    b->setPosition(320, 480);
    stage(b);
    Label* title = b->getTitleRenderer();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "OK");
    EXPECT_EQ(title->getPosition(), Vec2(100, 40));
    // The button's picture has no red, so only the white title is counted.
    EXPECT_GT(countPixels(Rect(280, 460, 80, 40), [](const Color4B& c) { return c.r > 200 && c.b > 200; }),
              50);
    down(320, 480);
    // The zoom applies at the touch itself, with no step between, and leaves the button's content
    // size alone.
    EXPECT_FLOAT_EQ(title->getScale(), 1.1f);
    up(320, 480);
    EXPECT_FLOAT_EQ(title->getScale(), 1.0f);
    EXPECT_EQ(b->getContentSize(), Size(200, 80));
}

TEST_F(TextTest, AtlasTextDrawsDigitsFromItsCharacterMap) {
    // Cells for "/" (the first) to "9": eleven 20 x 24 cells in one row.
    std::string map = writeImage("digits.png", 220, 24, Color4B::GREEN);
    // In character order "/" comes directly before "0", so "/180" uses cells 0, 2, 9 and 1 and is
    // 4 * 20 = 80 wide.
    TextAtlas* t = TextAtlas::create("/180", map, 20, 24, "/");
    t->setAnchorPoint(Vec2::ZERO);
    t->setPosition(100, 100);
    stage(t);
    EXPECT_EQ(t->getContentSize(), Size(80, 24));
    // x 170 is the middle of the fourth character. The map is plain green, so this shows that a
    // cell is drawn, not which one.
    EXPECT_TRUE(colorNear(pixelAt(170, 112), Color4B::GREEN));
    // A character outside the map takes its room and draws nothing.
    t->setString("1x1");
    drawFrame();
    EXPECT_EQ(t->getContentSize(), Size(60, 24));
    EXPECT_TRUE(colorNear(pixelAt(110, 112), Color4B::GREEN));
    EXPECT_TRUE(colorNear(pixelAt(130, 112), Color4B::BLACK));
    EXPECT_TRUE(colorNear(pixelAt(150, 112), Color4B::GREEN));
}

} // namespace
