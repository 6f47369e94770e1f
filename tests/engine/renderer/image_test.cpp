/*
 * Checks how images travel between raw RGBA bytes, PNG and JPEG files and GL textures. Most image
 * tests build pixels in memory, save them to the temporary directory, then load them into a fresh
 * Image and compare bytes, allowing a small tolerance for premultiplying and JPEG loss. Others
 * damage or forge a saved file, or pass impossible sizes, and expect a refusal. The texture test
 * at the end goes on to GL, contrasting a power-of-two texture with one that is not.
 */
#include "support/GLTest.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#include <cstdio>
#include <fstream>
#include <vector>

using namespace engine;

namespace {

class ImageTest : public enginetest::EngineTest {
protected:
    std::string path(const char* name) const { return tempDir() + "/" + name; }

    // Red grows with x and green with y, so swapped axes or rows show up. Column 0 is opaque, the
    // rest of row 0 is fully transparent and all other pixels have alpha 128. Values wrap above
    // 255: x = 7 gives 280, stored as 24.
    static std::vector<unsigned char> pattern(int w, int h) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<unsigned char>(x * 40);
                p[1] = static_cast<unsigned char>(y * 40);
                p[2] = 200;
                p[3] = static_cast<unsigned char>(x == 0 ? 255 : (y == 0 ? 0 : 128));
            }
        return px;
    }

    // A file that cannot be opened gives an empty vector, not an error.
    static std::vector<unsigned char> readFile(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    static void writeFile(const std::string& p, const std::vector<unsigned char>& bytes) {
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(ImageTest, RawDataKeepsPixelsStraightAndRowZeroFirst) {
    auto px = pattern(4, 3);
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), 4, 3));
    EXPECT_EQ(img.getWidth(), 4);
    EXPECT_EQ(img.getHeight(), 3);
    EXPECT_EQ(img.getDataLen(), 48u);
    EXPECT_TRUE(img.hasAlpha());
    EXPECT_FALSE(img.isPremultipliedAlpha());
    EXPECT_EQ(std::vector<unsigned char>(img.getData(), img.getData() + 48), px);
}

TEST_F(ImageTest, PngRoundTripWithAlphaComesBackPremultiplied) {
    auto px = pattern(4, 3);
    Image src;
    ASSERT_TRUE(src.initWithRawData(px.data(), px.size(), 4, 3));
    // Passing false keeps the alpha channel in the PNG; the next test passes true to drop it.
    ASSERT_TRUE(src.saveToFile(path("a.png"), false));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path("a.png")));
    EXPECT_EQ(back.getFileType(), Image::Format::PNG);
    EXPECT_TRUE(back.hasAlpha());
    EXPECT_TRUE(back.isPremultipliedAlpha());
    const unsigned char* p = back.getData();
    // Pixel (1, 1): (40, 40, 200, 128) premultiplied.
    const unsigned char* q = p + (1 * 4 + 1) * 4;
    // 40 * 128 / 255 is 20 and 200 * 128 / 255 is 100; the tolerance of 1 allows for either way of
    // rounding.
    EXPECT_NEAR(q[0], 40 * 128 / 255, 1);
    EXPECT_NEAR(q[2], 200 * 128 / 255, 1);
    EXPECT_EQ(q[3], 128);
    // Saving the premultiplied image writes straight colour again.
    ASSERT_TRUE(back.saveToFile(path("b.png"), false));
    Image again;
    ASSERT_TRUE(again.initWithImageFile(path("b.png")));
    // Had the premultiplied blue of 100 been written as it was, loading would multiply it again to
    // about 50.
    EXPECT_NEAR(again.getData()[(1 * 4 + 1) * 4 + 2], q[2], 1);
}

TEST_F(ImageTest, PngWithoutAlphaAndJpegAreOpaque) {
    std::vector<unsigned char> px;
    // Alpha runs from 0 to 252 over one flat colour. The first pixel has alpha 0, so if alpha were
    // multiplied in, its colour would come back as 0 and not 30, 60, 200.
    for (int i = 0; i < 64; ++i)
        px.insert(px.end(), {30, 60, 200, static_cast<unsigned char>(i * 4)});
    Image src;
    ASSERT_TRUE(src.initWithRawData(px.data(), px.size(), 8, 8));
    ASSERT_TRUE(src.saveToFile(path("rgb.png"), true));
    ASSERT_TRUE(src.saveToFile(path("photo.jpg")));
    for (const char* name : {"rgb.png", "photo.jpg"}) {
        SCOPED_TRACE(name);
        Image img;
        ASSERT_TRUE(img.initWithImageFile(path(name)));
        EXPECT_FALSE(img.hasAlpha());
        EXPECT_EQ(img.getWidth(), 8);
        // Opaque files are still expanded to four bytes a pixel, with every alpha byte set to 255.
        EXPECT_EQ(img.getDataLen(), 8u * 8u * 4u);
        for (size_t i = 3; i < img.getDataLen(); i += 4)
            ASSERT_EQ(img.getData()[i], 255);
        // The colour survives (JPEG within its loss); alpha is dropped, not multiplied in.
        EXPECT_NEAR(img.getData()[0], 30, 4);
        EXPECT_NEAR(img.getData()[2], 200, 4);
    }
    Image jpg;
    ASSERT_TRUE(jpg.initWithImageFile(path("photo.jpg")));
    EXPECT_EQ(jpg.getFileType(), Image::Format::JPG);
}

TEST_F(ImageTest, UnknownExtensionIsNotWritten) {
    auto px = pattern(2, 2);
    Image src;
    ASSERT_TRUE(src.initWithRawData(px.data(), px.size(), 2, 2));
    // The image itself is valid, so the refusal comes from the extension alone.
    EXPECT_FALSE(src.saveToFile(path("x.bmp")));
    EXPECT_TRUE(logs().contains("only .png and .jpg"));
}

TEST_F(ImageTest, BadFilesGiveNoImageAndALogLine) {
    auto px = pattern(16, 16);
    Image src;
    ASSERT_TRUE(src.initWithRawData(px.data(), px.size(), 16, 16));
    ASSERT_TRUE(src.saveToFile(path("good.png"), false));
    ASSERT_TRUE(src.saveToFile(path("good.jpg")));
    auto png = readFile(path("good.png"));
    auto jpg = readFile(path("good.jpg"));
    writeFile(path("cut.png"), std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2));
    writeFile(path("cut.jpg"), std::vector<unsigned char>(jpg.begin(), jpg.begin() + jpg.size() / 2));
    std::vector<unsigned char> corrupt = png;
    // The first 40 bytes stay: the 8-byte signature and the 25-byte IHDR chunk are whole, so the
    // header still reads well and the damage begins in the chunk after it.
    for (size_t i = 40; i < corrupt.size(); ++i)
        corrupt[i] = static_cast<unsigned char>(i * 7);
    writeFile(path("corrupt.png"), corrupt);
    writeFile(path("empty.png"), {});
    writeFile(path("text.png"), {'h', 'e', 'l', 'l', 'o'});

    for (const char* name : {"cut.png", "cut.jpg", "corrupt.png", "empty.png", "text.png", "missing.png"}) {
        SCOPED_TRACE(name);
        // Cleared for each file, so the line found below belongs to this load and not to an
        // earlier one.
        logs().clear();
        Image img;
        EXPECT_FALSE(img.initWithImageFile(path(name)));
        EXPECT_EQ(img.getData(), nullptr);
        EXPECT_FALSE(logs().lines().empty());
    }
}

// CRC of a PNG chunk (type and data), to forge headers.
uint32_t crc32(const unsigned char* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // Takes one bit a round, lowest first. 0u - (c & 1u) is all ones when that bit is set and
        // zero otherwise, so the polynomial is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

TEST_F(ImageTest, PngClaimingAHugeSizeIsRefused) {
    auto px = pattern(2, 2);
    Image src;
    ASSERT_TRUE(src.initWithRawData(px.data(), px.size(), 2, 2));
    ASSERT_TRUE(src.saveToFile(path("small.png"), false));
    auto png = readFile(path("small.png"));
    // IHDR data starts at byte 16: width and height, big endian.
    auto put = [&](size_t at, uint32_t v) {
        png[at] = static_cast<unsigned char>(v >> 24);
        png[at + 1] = static_cast<unsigned char>(v >> 16);
        png[at + 2] = static_cast<unsigned char>(v >> 8);
        png[at + 3] = static_cast<unsigned char>(v);
    };
    // Width becomes 0x3FFFFFFF and height 262144, which at four bytes a pixel is about 2^50 bytes.
    put(16, 0x7FFFFFFF / 2);
    put(20, 0x40000);
    // The CRC covers the 4-byte type at 12 and the 13 data bytes after it, 17 in all, and is
    // stored at 29. It must be computed after both sizes are written, so that the header's
    // checksum is right and only the size is left to object to.
    put(29, crc32(&png[12], 17));
    writeFile(path("huge.png"), png);
    Image img;
    EXPECT_FALSE(img.initWithImageFile(path("huge.png")));
    EXPECT_EQ(img.getData(), nullptr);
}

TEST_F(ImageTest, ByteCountsThatOverflowAreRefused) {
    struct Case {
        long long w, h;
        size_t bytes;
    };
    // Zero stands for a refused size. kMaxSide itself is still allowed on both sides, one more is
    // not. 2^31 by 2^31 at four bytes would be 2^64, one more than 64 bits can hold.
    const Case cases[] = {
        {1, 1, 4},
        {640, 960, 640u * 960u * 4u},
        {Image::kMaxSide, Image::kMaxSide, static_cast<size_t>(Image::kMaxSide) * Image::kMaxSide * 4},
        {Image::kMaxSide + 1, 1, 0},
        {0, 10, 0},
        {-4, 10, 0},
        {1LL << 31, 1LL << 31, 0},
        {1LL << 62, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Image::rgbaByteCount(c.w, c.h), c.bytes) << c.w << "x" << c.h;

    unsigned char px[16] = {};
    Image img;
    // 70000 * 70000 is 4.9 billion pixels, already more than 32 bits can count.
    EXPECT_FALSE(img.initWithRawData(px, sizeof(px), 70000, 70000));
    EXPECT_FALSE(img.initWithRawData(px, sizeof(px), 4, 4)); // needs 64 bytes
    EXPECT_FALSE(img.initWithRawData(px, sizeof(px), 2, 2, 16));
    // The 16 bytes are exactly 2 * 2 * 4, and the same Image accepts them after three failed
    // attempts.
    EXPECT_TRUE(img.initWithRawData(px, sizeof(px), 2, 2));
}

// Textures live in GL, so these tests build on ScreenTest where the image tests need only
// EngineTest.
class TextureTest : public enginetest::ScreenTest {};

TEST_F(TextureTest, SizesParametersAndMipmaps) {
    std::vector<unsigned char> px(64 * 32 * 4, 255);
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), 64, 32));
    auto* tex = new Texture2D();
    ASSERT_TRUE(tex->initWithImage(&img));
    EXPECT_NE(tex->getName(), 0u);
    EXPECT_EQ(tex->getPixelsWide(), 64);
    EXPECT_EQ(tex->getPixelsHigh(), 32);
    EXPECT_EQ(tex->getContentSizeInPixels(), Size(64, 32));
    EXPECT_FALSE(tex->hasPremultipliedAlpha());
    tex->setAliasTexParameters();
    EXPECT_EQ(tex->getTexParameters().minFilter, gl::NEAREST);
    EXPECT_EQ(tex->getTexParameters().magFilter, gl::NEAREST);
    // Both sides are powers of two, as mipmaps need here. The levels are made before the mipmap
    // filter is set below, since GL treats a texture with such a filter but no levels as
    // incomplete.
    EXPECT_TRUE(tex->generateMipmap());
    tex->setTexParameters({gl::LINEAR_MIPMAP_LINEAR, gl::LINEAR, gl::REPEAT, gl::REPEAT});
    EXPECT_EQ(tex->getTexParameters().minFilter, gl::LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(tex->getTexParameters().wrapS, gl::REPEAT);
    EXPECT_EQ(ENGINE_CHECK_GL_ERROR(), 0u);
    tex->release();

    std::vector<unsigned char> npotPx(30 * 20 * 4, 255);
    auto* npot = new Texture2D();
    ASSERT_TRUE(npot->initWithData(npotPx.data(), npotPx.size(), Texture2D::PixelFormat::RGBA8888, 30, 20,
                                   Size(30, 20)));
    EXPECT_FALSE(Texture2D::isPowerOfTwo(30));
    EXPECT_FALSE(npot->generateMipmap());
    EXPECT_TRUE(logs().contains("Mipmap texture only works in POT textures"));
    // Repeat is asked for but clamping is reported back: OpenGL ES 2.0 allows only clamping for
    // sides such as 30 and 20.
    npot->setTexParameters({gl::LINEAR, gl::LINEAR, gl::REPEAT, gl::REPEAT});
    EXPECT_EQ(npot->getTexParameters().wrapS, gl::CLAMP_TO_EDGE);
    // Ten bytes are offered where 30 * 20 * 4 = 2400 are needed.
    EXPECT_FALSE(
        npot->initWithData(npotPx.data(), 10, Texture2D::PixelFormat::RGBA8888, 30, 20, Size(30, 20)));
    npot->release();
}

} // namespace
