#include "Component/extend/gif/GIFMovie.h"
#include "GifTestWriter.h"
#include "support/EngineTest.h"

#include <memory>
#include <string>

namespace {

using giftest::Frame;
using giftest::rgb;
using giftest::solidFrame;

// Palette: 0 red, 1 green, 2 blue, 3 white.
std::vector<GifColorType> palette4() {
    return {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 255)};
}

// A canvas of the given size over palette4().
giftest::Image canvas(int width, int height, int background = 0) {
    giftest::Image img;
    img.width = width;
    img.height = height;
    img.globalColors = palette4();
    img.background = background;
    return img;
}

const Rgba R(255, 255, 0, 0), G(255, 0, 255, 0), B(255, 0, 0, 255), W(255, 255, 255, 255), T;

std::unique_ptr<GIFMovie> decode(const giftest::Image& image) {
    std::vector<uint8_t> bytes = giftest::encode(image);
    EXPECT_FALSE(bytes.empty());
    return std::unique_ptr<GIFMovie>(GIFMovie::createWithData(bytes.data(), bytes.size()));
}

// Canvas rows as text, one letter per pixel (R G B W, '.' transparent black, '?' anything else).
std::string picture(const Bitmap* bm) {
    std::string s;
    if (!bm || !bm->isValid()) return "<none>";
    for (uint32_t y = 0; y < bm->m_hight; ++y) {
        if (y) s += '|';
        for (uint32_t x = 0; x < bm->m_width; ++x) {
            const Rgba& p = *bm->getAddr(int(x), int(y));
            s += p == R ? 'R' : p == G ? 'G' : p == B ? 'B' : p == W ? 'W' : p == T ? '.' : '?';
        }
    }
    return s;
}

// Four frames on a 4x4 canvas whose background is white:
// 0 full red; 1 green 2x2 top-left, restore to background; 2 blue 2x2 bottom-right with its last pixel
// transparent, restore to previous; 3 one green pixel top-right.
giftest::Image disposalImage() {
    giftest::Image img = canvas(4, 4, 3);
    Frame f0 = solidFrame(0, 0, 4, 4, 0);
    f0.disposal = 1;
    Frame f1 = solidFrame(0, 0, 2, 2, 1);
    f1.disposal = 2;
    Frame f2 = solidFrame(2, 2, 2, 2, 2);
    f2.pixels[3] = 3;
    f2.transparent = 3;
    f2.disposal = 3;
    Frame f3 = solidFrame(3, 0, 1, 1, 1);
    img.frames = {f0, f1, f2, f3};
    return img;
}

const char* const kDisposalFrames[] = {
    "RRRR|RRRR|RRRR|RRRR", "GGRR|GGRR|RRRR|RRRR",
    "WWRR|WWRR|RRBB|RRBR", // frame 1's rectangle restored to the background
    "WWRG|WWRR|RRRR|RRRR", // frame 2 undone: the canvas as it was before it was drawn
};

class GifTest : public enginetest::EngineTest {};

TEST_F(GifTest, CompositesDisposalMethodsInOrder) {
    auto movie = decode(disposalImage());
    ASSERT_TRUE(movie);
    ASSERT_EQ(movie->getGifCount(), 4);
    for (int i = 0; i < 4; ++i) {
        GifFrame f = movie->getGifFrameByIndex(i);
        EXPECT_EQ(picture(f.m_bm), kDisposalFrames[i]) << "frame " << i;
        EXPECT_EQ(f.m_frameData.m_index, uint32_t(i));
        EXPECT_EQ(f.m_frameData.m_duration, 100u);
    }
}

TEST_F(GifTest, RandomAccessMatchesSequentialCompositing) {
    // Straight to a frame, backwards (restarts at frame 0), and the same frame twice.
    const int order[] = {3, 1, 2, 2, 0, 3};
    auto movie = decode(disposalImage());
    ASSERT_TRUE(movie);
    for (int i : order)
        EXPECT_EQ(picture(movie->getGifFrameByIndex(i).m_bm), kDisposalFrames[i]) << "frame " << i;
}

TEST_F(GifTest, PlaysThroughTheTimelineAndWraps) {
    auto movie = decode(disposalImage());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->duration(), 400u);
    EXPECT_EQ(movie->width(), 4);
    EXPECT_FALSE(movie->isOpaque());
    EXPECT_EQ(picture(movie->bitmap()), kDisposalFrames[0]);
    EXPECT_TRUE(movie->setTime(250));
    EXPECT_EQ(movie->getCurrentIndex(), 2);
    EXPECT_EQ(picture(movie->bitmap()), kDisposalFrames[2]);
    EXPECT_FALSE(movie->setTime(250)); // same time
    EXPECT_TRUE(movie->appendTime(100));
    EXPECT_EQ(picture(movie->bitmap()), kDisposalFrames[3]);
    EXPECT_TRUE(movie->setTime(550)); // 550 % 400 = 150: frame 1
    EXPECT_EQ(movie->getCurrentIndex(), 1);
    EXPECT_EQ(picture(movie->bitmap()), kDisposalFrames[1]);
}

TEST_F(GifTest, FrameDurations) {
    struct Case {
        bool control;
        int delayCs;
        uint32_t ms;
    };
    const Case cases[] = {{true, 0, 50}, {true, 4, 50}, {true, 5, 50}, {true, 12, 120}, {false, 0, 50}};
    giftest::Image img = canvas(1, 1);
    for (const Case& c : cases) {
        Frame f = solidFrame(0, 0, 1, 1, 0);
        f.control = c.control;
        f.delayCs = c.delayCs;
        img.frames.push_back(f);
    }
    auto movie = decode(img);
    ASSERT_TRUE(movie);
    uint32_t total = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(movie->getGifFrameByIndex(int(i)).m_frameData.m_duration, cases[i].ms) << "frame " << i;
        total += cases[i].ms;
    }
    EXPECT_EQ(movie->duration(), total);
    // The first frame whose running sum reaches the time is current.
    movie->setTime(50);
    EXPECT_EQ(movie->getCurrentIndex(), 0);
    movie->setTime(51);
    EXPECT_EQ(movie->getCurrentIndex(), 1);
    movie->setTime(total);
    EXPECT_EQ(movie->getCurrentIndex(), int(std::size(cases)) - 1);
}

TEST_F(GifTest, FirstFrameBackground) {
    // Opaque first frame: the canvas starts from the background colour; a transparent one from
    // transparent black.
    for (bool transparentFirst : {false, true}) {
        giftest::Image img = canvas(2, 1, 1);
        Frame f = solidFrame(0, 0, 1, 1, 2);
        if (transparentFirst) {
            f.transparent = 2;
            f.pixels[0] = 2;
        }
        img.frames = {f};
        auto movie = decode(img);
        ASSERT_TRUE(movie);
        EXPECT_EQ(picture(movie->bitmap()), transparentFirst ? ".." : "BG");
    }
}

TEST_F(GifTest, IndicesBeyondTheColourTableStayTransparent) {
    giftest::Image img = canvas(4, 1, 200); // beyond the table as well
    Frame f = solidFrame(0, 0, 4, 1, 0);
    f.pixels = {0, 4, 255, 3};
    f.wideIndices = true;
    img.frames = {f};
    auto movie = decode(img);
    ASSERT_TRUE(movie);
    EXPECT_EQ(picture(movie->bitmap()), "R..W");
}

TEST_F(GifTest, FramesPartlyOrWhollyOutsideTheCanvasAreClipped) {
    giftest::Image img = canvas(3, 2, 3);
    Frame f0 = solidFrame(0, 0, 3, 2, 3);
    Frame f1 = solidFrame(2, 1, 4, 3, 1); // runs past the right and bottom edges
    f1.disposal = 2;
    Frame f2 = solidFrame(7, 9, 2, 2, 2); // entirely outside; disposes of frame 1 too
    img.frames = {f0, f1, f2};
    auto movie = decode(img);
    ASSERT_TRUE(movie);
    EXPECT_EQ(picture(movie->getGifFrameByIndex(1).m_bm), "WWW|WWG");
    EXPECT_EQ(picture(movie->getGifFrameByIndex(2).m_bm), "WWW|WWW");
}

TEST_F(GifTest, RefusesBrokenAndOversizedFiles) {
    EXPECT_EQ(GIFMovie::createWithData(nullptr, 0), nullptr);
    const uint8_t junk[] = "GIF89a not really";
    EXPECT_EQ(GIFMovie::createWithData(junk, sizeof junk), nullptr);

    giftest::Image img = canvas(1, 1);
    img.frames = {solidFrame(0, 0, 1, 1, 0)};
    std::vector<uint8_t> good = giftest::encode(img);
    ASSERT_FALSE(good.empty());
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    EXPECT_EQ(GIFMovie::createWithData(truncated.data(), truncated.size()), nullptr);

    // A 65535 x 65535 canvas would need 16 GiB per canvas.
    std::vector<uint8_t> hugeCanvas = good;
    for (int i : {6, 7, 8, 9})
        hugeCanvas[size_t(i)] = 0xFF;
    EXPECT_EQ(GIFMovie::createWithData(hugeCanvas.data(), hugeCanvas.size()), nullptr);

    // A frame that claims 65535 x 65535 pixels is refused before giflib allocates its raster.
    std::vector<uint8_t> hugeFrame = good;
    size_t at = giftest::findImageDescriptor(hugeFrame, 0);
    ASSERT_NE(at, 0u);
    for (size_t i = at + 5; i < at + 9; ++i)
        hugeFrame[i] = 0xFF;
    EXPECT_EQ(GIFMovie::createWithData(hugeFrame.data(), hugeFrame.size()), nullptr);

    std::unique_ptr<GIFMovie> ok(GIFMovie::createWithData(good.data(), good.size()));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->getGifFrameByIndex(1).m_bm, nullptr);
    EXPECT_EQ(ok->getGifFrameByIndex(-1).m_frameData.m_index, UINT32_MAX);
}

TEST(GifColourTable, LookupOutsideTheTableGivesEntryZero) {
    GifColorType colours[2] = {rgb(1, 2, 3), rgb(4, 5, 6)};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EXPECT_EQ(gif::getColorFromTable(1, map), Rgba(255, 4, 5, 6));
    EXPECT_EQ(gif::getColorFromTable(2, map), Rgba(255, 1, 2, 3));
    EXPECT_EQ(gif::getColorFromTable(-1, map), Rgba(255, 1, 2, 3));
    EXPECT_EQ(gif::getColorFromTable(0, nullptr), Rgba());
    GifFreeMapObject(map);
}

TEST(GifBitmap, EraseColourPremultipliesTranslucentColours) {
    Bitmap bm;
    bm.m_width = 2;
    bm.m_hight = 1;
    ASSERT_TRUE(bm.allocateBitmap());
    bm.eraseColor(Rgba(128, 255, 100, 0));
    EXPECT_EQ(*bm.getAddr(1, 0), Rgba(128, 127, 50, 0));
    bm.eraseColor(Rgba(255, 255, 100, 0));
    EXPECT_EQ(*bm.getAddr(0, 0), Rgba(255, 255, 100, 0));
    std::unique_ptr<Bitmap> debug(Bitmap::getDebugBitmap());
    EXPECT_EQ(*debug->getAddr(5, 19), Rgba(255, 255, 0, 0));
    EXPECT_EQ(*debug->getAddr(5, 20), Rgba(255, 0, 255, 0));
    EXPECT_EQ(*debug->getAddr(63, 63), Rgba(255, 0, 0, 255));
}

} // namespace
