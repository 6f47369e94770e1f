/*
 * Draws text labels into a headless view and compares the pixels read back with the sizes, line
 * counts and glyph counts the labels report. A label measures its text at once, but its pixels
 * wait until it is drawn or its texture is asked for its name; getRasterisationCount tells how
 * often they were made. The usual path is create, position, show, drawFrame, then litBounds or
 * countPixels over a rectangle. Later tests follow a texture through being deferred, made, given
 * back and made again. Both fonts are read from fixed system paths and must be installed.
 */
#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

// The tests for missing glyphs depend on this font having no Chinese characters.
const char* kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// One channel above 60 is enough and alpha is ignored, so faint glyph edges count as dark: (60,
// 60, 60) is unlit, (61, 0, 0) is lit.
bool lit(const Color4B& c) {
    return c.r > 60 || c.g > 60 || c.b > 60;
}

class LabelTest : public enginetest::ScreenTest {
protected:
    // Bounds (design points) of the lit pixels in a rectangle; false when none.
    bool litBounds(const Rect& area, Rect* out) {
        int w = 0, h = 0;
        std::vector<uint8_t> px = region(area, &w, &h);
        // The limits start reversed, so the first lit pixel sets all four, and a maxX still at -1
        // means that none was found.
        int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                if (!lit(Color4B(p[0], p[1], p[2], p[3]))) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        // On false, out keeps its old value, so callers assert the result before using it.
        // Otherwise rows are flipped, since they count down while points count up: for an area of
        // y 100..220, a lowest lit row of 119 gives 220 - 1 - 119 = 100, the bottom edge.
        if (maxX < 0) return false;
        // Frame 640x960 at scale 1: one pixel per point; rows from the top of the area.
        *out = Rect(area.getMinX() + minX, area.getMaxY() - 1 - maxY, float(maxX - minX + 1),
                    float(maxY - minY + 1));
        return true;
    }
};

TEST_F(LabelTest, GlyphPixelsLandInsideTheLabelsBox) {
    Label* label = Label::createWithTTF("Hello", kLatin, 40);
    ASSERT_NE(label, nullptr);
    Size size = label->getContentSize();
    EXPECT_GT(size.width, 60);
    EXPECT_NEAR(size.height, label->getLineHeight(), 1.0);
    EXPECT_EQ(label->getDrawnGlyphCount(), 5);
    label->setPosition(320, 480);
    show(label);
    drawFrame();
    Rect box = label->getBoundingBox();
    Rect bounds;
    // The search area is 20 points wider than the box on each side. Searching the box alone would
    // never find a glyph that spills out, and the four checks below could not fail.
    ASSERT_TRUE(litBounds(
        Rect(box.getMinX() - 20, box.getMinY() - 20, box.size.width + 40, box.size.height + 40), &bounds));
    EXPECT_GE(bounds.getMinX(), box.getMinX() - 1);
    EXPECT_LE(bounds.getMaxX(), box.getMaxX() + 1);
    EXPECT_GE(bounds.getMinY(), box.getMinY() - 1);
    EXPECT_LE(bounds.getMaxY(), box.getMaxY() + 1);
    // The lit part must span most of the measured width, so a label that draws just one or two of
    // its letters does not pass.
    EXPECT_GT(bounds.size.width, size.width * 0.7f);
    EXPECT_GT(countPixels(box, lit), 100);
}

TEST_F(LabelTest, ChineseTextDrawsWithACjkFontAndNothingWithoutOne) {
    Label* zh = Label::createWithTTF("再次点击购买", kCjk, 30);
    ASSERT_NE(zh, nullptr);
    EXPECT_EQ(zh->getDrawnGlyphCount(), 6);
    EXPECT_NEAR(zh->getContentSize().width, 180, 4); // six square glyphs of 30
    zh->setPosition(320, 600);
    show(zh);
    // A font without the characters still gives a label, but one with no glyphs and no width; it
    // is not treated as a load failure.
    Label* none = Label::createWithTTF("再次点击购买", kLatin, 30);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getDrawnGlyphCount(), 0);
    EXPECT_EQ(none->getContentSize().width, 0);
    none->setPosition(320, 300);
    show(none);
    drawFrame();
    EXPECT_GT(countPixels(zh->getBoundingBox(), lit), 200);
    // A fixed rectangle around (320, 300) is searched because this label's own box has no width,
    // so counting inside it would prove nothing.
    EXPECT_EQ(countPixels(Rect(220, 260, 200, 80), lit), 0);
}

TEST_F(LabelTest, MissingGlyphsTakeNoRoom) {
    Label* ab = Label::createWithTTF("AB", kLatin, 32);
    Label* mixed = Label::createWithTTF("A再B", kLatin, 32);
    ASSERT_TRUE(ab && mixed);
    // The middle character is dropped without a placeholder or a gap, so the width must equal that
    // of "AB" measured with the same font and size.
    EXPECT_EQ(mixed->getDrawnGlyphCount(), 2);
    EXPECT_FLOAT_EQ(mixed->getContentSize().width, ab->getContentSize().width);
}

TEST_F(LabelTest, AlignmentWithinDimensionsAndColour) {
    Label* label =
        Label::createWithTTF("Hi", kLatin, 30, Size(300, 120), TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(300, 120));
    label->setTextColor(Color4B(255, 0, 0, 255));
    // With the anchor at the lower left corner, the position is the corner of the box, and the
    // limits below can be worked out from it.
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(100, 100); // box (100..400, 100..220)
    show(label);
    drawFrame();
    Rect bounds;
    ASSERT_TRUE(litBounds(Rect(100, 100, 300, 120), &bounds));
    // The text must start in the last 100 of the 300 points; left or centred text this short would
    // begin further left.
    EXPECT_GT(bounds.getMinX(), 300);      // right aligned
    EXPECT_LT(bounds.getMinY(), 100 + 40); // bottom aligned
    // Red text may light neither green nor blue, which also shows that the text colour reaches the
    // pixels.
    EXPECT_EQ(countPixels(Rect(100, 100, 300, 120), [](const Color4B& c) { return c.g > 60 || c.b > 60; }),
              0);

    // The label is already on screen and has been drawn, so the next frame must pick up the new
    // alignment without showing the label again.
    label->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    drawFrame();
    ASSERT_TRUE(litBounds(Rect(100, 100, 300, 120), &bounds));
    EXPECT_LT(bounds.getMinX(), 100 + 30);
    EXPECT_GT(bounds.getMaxY(), 220 - 30);
}

TEST_F(LabelTest, WrapsToTheWidthAndSetStringUpdatesTheSize) {
    // The width is fixed at 100 and the height of 0 leaves the box free to grow with the number of
    // lines, as the height check below confirms.
    Label* label = Label::createWithTTF("one two three four five", kLatin, 24, Size(100, 0));
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getContentSize().width, 100);
    EXPECT_NEAR(label->getContentSize().height, label->getLineHeight() * label->getStringNumLines(), 1.0);
    Label* two = Label::createWithTTF("a\nb", kLatin, 24);
    EXPECT_EQ(two->getStringNumLines(), 2);
    // The width of a text with several lines is that of its widest line, here one letter, so the
    // 18 characters set next must be more than three times as wide.
    float w = two->getContentSize().width;
    two->setString("a much longer line");
    EXPECT_GT(two->getContentSize().width, w * 3);
    two->setString("");
    EXPECT_EQ(two->getContentSize(), Size::ZERO);
    // An empty text has no texture at all, so code that takes a label's texture must be ready for
    // null.
    EXPECT_EQ(two->getTexture(), nullptr);
}

// Wrapped Chinese text: no line begins with closing punctuation or ends with opening punctuation. Each
// text wrapped to three glyphs of 30 draws exactly as the text broken by hand.
TEST_F(LabelTest, WrappedChineseKeepsPunctuationWithItsNeighbour) {
    struct Case {
        const char* text;
        const char* byHand;
    };
    // Three glyphs of 30 take 90 of the 100 points and a fourth would need 120. In the third case
    // the full stop would begin line two, so the glyph before it moves down as well; that fills
    // line two with three glyphs and pushes the last one to line three.
    const Case cases[] = {
        {"一二三四", "一二三\n四"},     // a plain wrap
        {"一二三，四", "一二\n三，四"}, // the comma goes down with the glyph before it
        {"一二三。」四", "一二\n三。」\n四"},
        {"一二（三四", "一二\n（三四"}, // the bracket goes down with the glyph after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The pair from the previous case stands at the same two positions and would mix with this
        // one.
        scene()->removeAllChildren();
        Label* wrapped = Label::createWithTTF(c.text, kCjk, 30, Size(100, 0));
        Label* broken = Label::createWithTTF(c.byHand, kCjk, 30, Size(100, 0));
        ASSERT_NE(wrapped, nullptr);
        ASSERT_NE(broken, nullptr);
        EXPECT_EQ(wrapped->getStringNumLines(), broken->getStringNumLines());
        EXPECT_EQ(wrapped->getContentSize(), broken->getContentSize());
        wrapped->setAnchorPoint(Vec2(0, 0));
        broken->setAnchorPoint(Vec2(0, 0));
        // Both labels sit on whole points at the same height, 300 points apart, so they cannot
        // overlap and equal text gives equal bytes.
        wrapped->setPosition(100, 500);
        broken->setPosition(400, 500);
        show(wrapped);
        show(broken);
        drawFrame();
        const Size size = wrapped->getContentSize();
        int w = 0, h = 0, w2 = 0, h2 = 0;
        std::vector<uint8_t> a = region(Rect(100, 500, size.width, size.height), &w, &h);
        std::vector<uint8_t> b = region(Rect(400, 500, size.width, size.height), &w2, &h2);
        // Guards the comparison below, which two blank regions would also pass.
        EXPECT_GT(countPixels(Rect(100, 500, size.width, size.height), lit), 100);
        EXPECT_TRUE(a == b);
    }
}

TEST_F(LabelTest, OutlineGrowsTheBox) {
    Label* plain = Label::createWithTTF("+5", kLatin, 40);
    Label* outlined = Label::createWithTTF("+5", kLatin, 40);
    outlined->enableOutline(Color4B(255, 255, 0, 255), 1);
    // An outline of 1 adds one point on the left and one on the right, hence 2.
    EXPECT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 2);
    outlined->setPosition(320, 480);
    show(outlined);
    drawFrame();
    // Bright red and green with little blue picks out the yellow outline and leaves out white
    // pixels.
    EXPECT_GT(countPixels(outlined->getBoundingBox(),
                          [](const Color4B& c) { return c.r > 200 && c.g > 200 && c.b < 60; }),
              10);
}

TEST_F(LabelTest, MissingFontGivesNoLabel) {
    EXPECT_EQ(Label::createWithTTF("x", tempDir() + "/none.ttf", 20), nullptr);
    EXPECT_TRUE(logs().contains("none.ttf"));
    // A label made without a font keeps its text but measures zero. Once a font loads, the text
    // set earlier is measured without another setString; a failed load returns false and does not
    // stop a later one from working.
    Label* label = Label::create();
    ASSERT_NE(label, nullptr);
    label->setString("text");
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    EXPECT_FALSE(label->setFontFile(tempDir() + "/none.ttf"));
    EXPECT_TRUE(label->setFontFile(kLatin));
    EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(LabelTest, FontFilesAreReadNotMappedAndBrokenOnesGiveNoLabel) {
    // Only the glyphs drawn are read: the font file is never mapped into memory.
    Label* zh = Label::createWithTTF("再次点击购买 12:30", kCjk, 30);
    ASSERT_NE(zh, nullptr);
    // Six Chinese characters, one space and the five characters of "12:30" make 12.
    EXPECT_EQ(zh->getDrawnGlyphCount(), 12); // the space counts
    zh->setPosition(320, 600);
    show(zh);
    drawFrame();
    EXPECT_GT(countPixels(zh->getBoundingBox(), lit), 200);
    // On Linux this lists the files mapped into the process. It is read after the draw, when the
    // font has certainly been used.
    std::ifstream maps("/proc/self/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_EQ(mapped.find("wqy-microhei"), std::string::npos);

    std::ifstream latin(kLatin, std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(latin)), std::istreambuf_iterator<char>());
    // Makes sure that the first 2048 bytes really are a cut-off font and not the whole file.
    ASSERT_GT(font.size(), 4096u);
    const struct {
        const char* name;
        std::string bytes;
    } broken[] = {
        {"empty.ttf", ""},
        {"head.ttf", font.substr(0, 2048)}, // the table directory without its tables
        {"text.ttf", "not a font at all, just some text in a file named like one"},
    };
    for (const auto& b : broken) {
        const std::string path = tempDir() + "/" + b.name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the label tries to load it.
        std::ofstream(path, std::ios::binary) << b.bytes;
        EXPECT_EQ(Label::createWithTTF("x", path, 20), nullptr) << b.name;
        // The log must name the file at fault; each case has its own file name, so an earlier
        // message cannot satisfy a later check.
        EXPECT_TRUE(logs().contains(b.name)) << b.name;
    }
}

// ---- texture made on first use ----

TEST_F(LabelTest, ChangesBeforeADrawCostOneRasterisation) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below must not capture anything.
        void (*change)(Label*);
        int linesAfter; // worked out from the text
    };
    const Case cases[] = {
        {"text set five times",
         [](Label* l) {
             for (const char* t : {"1", "12", "123", "1234", "12345"})
                 l->setString(t);
         },
         1},
        {"font, size, colour, box and alignment",
         [](Label* l) {
             l->setFontFile(kCjk);
             l->setFontSize(28);
             l->setTextColor(Color4B(255, 0, 0, 255));
             l->setDimensions(200, 80);
             l->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
             l->setString("two\nlines");
         },
         2},
        {"outline on and off",
         [](Label* l) {
             // The last call wins: the label ends with a green outline of 1, and the blue one of 2
             // is never turned into pixels.
             l->enableOutline(Color4B(0, 0, 255, 255), 2);
             l->disableEffect();
             l->enableOutline(Color4B(0, 255, 0, 255), 1);
         },
         1},
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithTTF("start", kLatin, 30);
        ASSERT_NE(label, nullptr) << c.what;
        c.change(label);
        // Sizes and counts are there before any pixel is made.
        EXPECT_EQ(label->getStringNumLines(), c.linesAfter) << c.what;
        EXPECT_GT(label->getContentSize().width, 0) << c.what;
        // However many setters ran, no pixels have been made, although the sizes above are already
        // right.
        EXPECT_EQ(label->getRasterisationCount(), 0) << c.what;
        label->setPosition(320, 480);
        show(label);
        drawFrame();
        EXPECT_EQ(label->getRasterisationCount(), 1) << c.what;
        EXPECT_GT(countPixels(label->getBoundingBox(), lit), 20) << c.what;
        drawFrame(); // unchanged: not made again
        EXPECT_EQ(label->getRasterisationCount(), 1) << c.what;
        // Two changes between frames cost one more rasterisation, not two, and the second frame
        // adds none: 1 becomes 2.
        label->setString("changed");
        label->setFontSize(32);
        drawFrame();
        drawFrame();
        EXPECT_EQ(label->getRasterisationCount(), 2) << c.what;
        // The next label is drawn at the same place and must not have its pixels counted together
        // with this one's.
        label->removeFromParent();
    }
}

TEST_F(LabelTest, ANeverDrawnLabelStillGivesItsTexture) {
    Label* label = Label::createWithTTF("Photo", kLatin, 40);
    ASSERT_NE(label, nullptr);
    // No parent holds this label, so the test keeps its own reference across drawFrame and gives
    // it back at the end.
    label->retain(); // never in the scene
    Texture2D* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    // The texture's size is known while its pixels are still unmade; a fractional label width is
    // rounded up to whole pixels.
    EXPECT_EQ(texture->getPixelsWide(), static_cast<int>(std::ceil(label->getContentSize().width)));
    EXPECT_EQ(label->getRasterisationCount(), 0);
    // Asking for the name is what makes the pixels. getTexture alone left the count at 0.
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(label->getRasterisationCount(), 1);
    // The texture holds the text: a sprite of it shows lit pixels.
    Sprite* copy = Sprite::createWithTexture(texture);
    ASSERT_NE(copy, nullptr);
    copy->setPosition(320, 300);
    show(copy);
    drawFrame();
    EXPECT_GT(countPixels(copy->getBoundingBox(), lit), 100);
    // The sprite draws from the pixels already made, so showing the copy adds no rasterisation.
    EXPECT_EQ(label->getRasterisationCount(), 1);
    label->release();
}

TEST_F(LabelTest, ALabelDrawnOnlyIntoARenderTextureMakesItsPixels) {
    Label* label = Label::createWithTTF("Snap", kLatin, 40);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 0, 0, 255));
    // The middle of the 200 x 100 target, in the target's own coordinates.
    label->setPosition(100, 50);
    label->retain();
    RenderTexture* rt = RenderTexture::create(200, 100);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 0, 0);
    label->visit();
    rt->end();
    EXPECT_EQ(label->getRasterisationCount(), 0); // queued, not drawn yet
    // Reading the target back runs the queued drawing, so the label's pixels are made here, with
    // no drawFrame in this test.
    Image* img = rt->newImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(label->getRasterisationCount(), 1);
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (imagePixel(img, x, y).r > 200) ++red;
    EXPECT_GT(red, 100);
    img->release();
    label->release();
}

// Rows of a list in a scroll view: only the rows in its box make textures; the rows that come into view
// make theirs when they show, those that leave it give theirs back, and every frame is the one drawn with
// every texture made up front.
TEST_F(LabelTest, RowsOutsideTheClipBoxOrTheScreenMakeNoTexture) {
    // A 300 x 200 view at (100, 300) over 20 rows of 50: rows 0..3 show at the top.
    auto build = [&](std::vector<Label*>* rows, Label** offScreen) {
        // Row i is centred at 975 - 50 * i in a container 1000 high. At the top the view shows
        // 800..1000 of it, which holds the centres 975, 925, 875 and 825 of rows 0..3.
        ui::ScrollView* list = ui::ScrollView::create();
        list->setDirection(ui::ScrollView::Direction::VERTICAL);
        list->setContentSize(Size(300, 200));
        list->setInnerContainerSize(Size(300, 1000));
        list->setPosition(Vec2(100, 300));
        for (int i = 0; i < 20; ++i) {
            Label* row = Label::createWithTTF("Row " + std::to_string(i + 1), kLatin, 30);
            row->setAnchorPoint(Vec2(0, 0.5f));
            row->setPosition(10, 1000 - 25 - 50 * i);
            list->addChild(row);
            rows->push_back(row);
        }
        show(list);
        *offScreen = Label::createWithTTF("Beyond the screen", kLatin, 30);
        (*offScreen)->setPosition(-400, 480);
        show(*offScreen);
        return list;
    };
    // Lists the rows whose pixels were made at least once. The count does not fall when a texture
    // gives its pixels back, so a row that scrolled away stays in this list.
    auto madeRows = [](const std::vector<Label*>& rows) {
        std::vector<int> made;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->getRasterisationCount() > 0) made.push_back(static_cast<int>(i));
        return made;
    };
    // Lists the rows that have pixels now. Taking the texture and asking isDeferred makes none, so
    // the check does not disturb what it measures.
    auto holding = [](const std::vector<Label*>& rows) {
        std::vector<int> held;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i]->getTexture()->isDeferred()) held.push_back(static_cast<int>(i));
        return held;
    };
    std::vector<Label*> rows;
    Label* offScreen = nullptr;
    ui::ScrollView* list = build(&rows, &offScreen);
    drawFrame();
    EXPECT_EQ(madeRows(rows), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(offScreen->getRasterisationCount(), 0);
    // Kept to compare with the frame drawn after scrolling away and back.
    const std::vector<uint8_t> top = view()->readPixels(0, 0, 640, 960);
    // 50 points down: the box shows 750..950 of the container, rows 1..4 (row 0 is at 957..993).
    list->setInnerContainerPosition(Vec2(0, -750));
    drawFrame();
    EXPECT_EQ(madeRows(rows), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(holding(rows), (std::vector<int>{1, 2, 3, 4})); // row 0 gave its pixels back
    const std::vector<uint8_t> lazy = view()->readPixels(0, 0, 640, 960);
    // Back to the top: row 0 is made again, the frame is the first one.
    list->setInnerContainerPosition(Vec2(0, -800));
    drawFrame();
    // Row 0 lost its pixels when it left the view and pays for them again; row 1 stayed visible in
    // all three frames and was made once.
    EXPECT_EQ(rows[0]->getRasterisationCount(), 2);
    EXPECT_EQ(rows[1]->getRasterisationCount(), 1);
    EXPECT_EQ(holding(rows), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(view()->readPixels(0, 0, 640, 960) == top);
    // Moving the label onto the screen is enough to have its texture made in the next frame.
    offScreen->setPosition(320, 100);
    drawFrame();
    EXPECT_EQ(offScreen->getRasterisationCount(), 1);
    EXPECT_GT(countPixels(offScreen->getBoundingBox(), lit), 100);

    // The same frame with every texture made before the first draw.
    scene()->removeAllChildren();
    // New lists for a new scene: the rows collected before went with the children just removed and
    // are not touched again.
    std::vector<Label*> eagerRows;
    Label* eagerOff = nullptr;
    ui::ScrollView* eager = build(&eagerRows, &eagerOff);
    for (Label* row : eagerRows)
        row->getTexture()->getName();
    // The same scroll position as when the lazy frame was read, with the extra label again off
    // screen, so the two frames can be compared byte for byte.
    eager->setInnerContainerPosition(Vec2(0, -750));
    drawFrame();
    EXPECT_TRUE(view()->readPixels(0, 0, 640, 960) == lazy);
}

// Follows one 2 x 2 texture per case through initDeferred, a first getName, releasePixels and a
// second getName, counting how often the source is called. Pixels are given back only if the
// source can be asked again and nothing was changed since; an uploaded patch would be lost by
// making them anew.
TEST_F(LabelTest, OnlyRemakeableTexturesGiveTheirPixelsBack) {
    struct Case {
        const char* what;
        bool remakeable;
        bool updated; // pixels changed after they were made
        size_t bytes; // what the source gives for 2 x 2 RGBA (16 needed)
        bool releases;
        int makesAfterReuse;
    };
    const Case cases[] = {
        {"one-off", false, false, 16, false, 1},
        {"remakeable", true, false, 16, true, 2},
        {"remakeable, then updated", true, true, 16, false, 1},
        {"short source", true, false, 3, true, 2},
    };
    for (const Case& c : cases) {
        int makes = 0;
        auto* t = new Texture2D();
        // The source refers to the local counter and case, so the texture must be released before
        // this round of the loop ends.
        ASSERT_TRUE(t->initDeferred(
            Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2),
            [&makes, &c] {
                ++makes;
                return std::vector<uint8_t>(c.bytes, 200);
            },
            c.remakeable))
            << c.what;
        EXPECT_TRUE(t->isDeferred()) << c.what;
        EXPECT_EQ(makes, 0) << c.what;
        EXPECT_NE(t->getName(), 0u) << c.what;
        EXPECT_EQ(makes, 1) << c.what;
        if (c.updated) {
            const uint8_t px[4] = {1, 2, 3, 4};
            EXPECT_TRUE(t->updateWithData(px, 0, 0, 1, 1)) << c.what;
        }
        // The return value tells whether the pixels were dropped, and the texture counts as
        // deferred again exactly in those cases.
        EXPECT_EQ(t->releasePixels(), c.releases) << c.what;
        EXPECT_EQ(t->isDeferred(), c.releases) << c.what;
        EXPECT_NE(t->getName(), 0u) << c.what;
        // A texture that kept its pixels stays at 1; one that released them asks the source a
        // second time and reaches 2.
        EXPECT_EQ(makes, c.makesAfterReuse) << c.what;
        t->release();
    }
    // From the short source, which gives 3 bytes where 16 are needed: the texture still gets a
    // valid name, and the shortfall is reported in the log.
    EXPECT_TRUE(logs().contains("left transparent"));
}

} // namespace
