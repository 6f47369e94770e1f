#include "Decode.h"
#include "Manifest.h"
#include "Pack.h"
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

class Generate : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tooltest::makeTempDir();
        ASSERT_FALSE(dir.empty());
        options.outDir = dir + "/pack";
        options.labelFont = RINK_FONT_LATIN;
        options.cjkFont = RINK_FONT_CJK;
        options.latinFont = RINK_FONT_LATIN;
        options.toolId = "test-build-1";
        options.jobs = 2;
    }
    void TearDown() override { fs::remove_all(dir); }
    PackReport run(const std::string& text) {
        Manifest m;
        parseManifest(text, "t.txt", m);
        EXPECT_TRUE(m.diagnostics.empty());
        return generatePack(m, options);
    }
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string read(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::string dir;
    PackOptions options;
};

const char* kThree = "res-normal/content/a/star.png star 40 40\n"
                     "res-normal/content/a/bg.jpg background 64 96\n"
                     "res-normal/content/a/tick.wav click 80\n";

TEST_F(Generate, RegeneratesOnlyWhatChanged) {
    PackReport r = run(kThree);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.written, 3);

    r = run(kThree);
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(r.unchanged, 3);

    // One line changed, one file deleted by hand: those two are written again.
    fs::remove(options.outDir + "/res-normal/content/a/bg.jpg");
    r = run("res-normal/content/a/star.png star 48 40\n"
            "res-normal/content/a/bg.jpg background 64 96\n"
            "res-normal/content/a/tick.wav click 80\n");
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(r.unchanged, 1);
    tooltest::Picture pic;
    ASSERT_TRUE(tooltest::decodePng(options.outDir + "/res-normal/content/a/star.png", pic));
    EXPECT_EQ(pic.width, 48);

    // A new generator build rewrites everything.
    options.toolId = "test-build-2";
    r = run("res-normal/content/a/star.png star 48 40\n"
            "res-normal/content/a/bg.jpg background 64 96\n"
            "res-normal/content/a/tick.wav click 80\n");
    EXPECT_EQ(r.written, 3);
}

TEST_F(Generate, RemovesFilesOfLinesNoLongerListed) {
    run(kThree);
    const PackReport r = run("res-normal/content/a/star.png star 40 40\n");
    EXPECT_EQ(r.removed, 2);
    EXPECT_FALSE(fs::exists(options.outDir + "/res-normal/content/a/bg.jpg"));
    EXPECT_TRUE(fs::exists(options.outDir + "/res-normal/content/a/star.png"));
    for (const char* root : kPackRoots)
        EXPECT_TRUE(fs::is_directory(options.outDir + "/" + root));
}

TEST_F(Generate, IndexEntriesOutsideThePackAreNeverRemoved) {
    run(kThree);
    write(dir + "/victim.txt", "keep");
    std::ofstream(options.outDir + "/.assetgen-index", std::ios::app) << "0000000000000000\t../victim.txt\n";
    run(kThree);
    EXPECT_TRUE(fs::exists(dir + "/victim.txt"));
}

TEST_F(Generate, SoundContainersDecode) {
    const PackReport r = run("res-normal/content/s/a.wav tone 300 440\n"
                             "res-normal/content/s/b.mp3 voice 800\n"
                             "res-normal/content/s/c.ogg chime 600\n"
                             "res-normal/content/s/loop.mp3 music 3000 262\n");
    ASSERT_TRUE(r.errors.empty());
    tooltest::Mixer mixer;
    ASSERT_TRUE(mixer.ok());
    for (const char* f : {"a.wav", "b.mp3", "c.ogg", "loop.mp3"}) {
        const std::string p = options.outDir + "/res-normal/content/s/" + f;
        Mix_Chunk* chunk = Mix_LoadWAV(p.c_str());
        ASSERT_NE(chunk, nullptr) << f << ": " << Mix_GetError();
        EXPECT_GT(mixer.seconds(chunk), 0.2) << f;
        Mix_FreeChunk(chunk);
    }
    Mix_Music* ogg = Mix_LoadMUS((options.outDir + "/res-normal/content/s/c.ogg").c_str());
    ASSERT_NE(ogg, nullptr);
    EXPECT_EQ(Mix_GetMusicType(ogg), MUS_OGG);
    Mix_FreeMusic(ogg);
}

// The chapter table's star cells: quoted "{x,y}", y taken as its size, {0,0} slots left out.
TEST_F(Generate, TheFigureTableReadsEachChaptersStars) {
    const FigureTable t = parseFigureTable("id,name,score,dot_1,dot_2,dot_3,dot_4\r\n"
                                           "1,17101,10,\"{100,300}\",\"{0,0}\",\"{500,-300}\",\"{0,0}\"\r\n"
                                           "2,17102,10,\"{0,-350}\",\"{20,40}\"\r\n");
    ASSERT_EQ(t.size(), 2u);
    using Path = std::vector<std::pair<float, float>>;
    EXPECT_EQ(t.at(1), (Path{{100, 300}, {500, 300}}));
    EXPECT_EQ(t.at(2), (Path{{0, 350}, {20, 40}}));
}

// A chapter picture draws its chapter's path: one level line across the middle, nothing above it.
TEST_F(Generate, AChapterPictureDrawsItsChaptersStarPath) {
    Manifest m;
    parseManifest("res-normal/content/ui_public/excise/icon/s1_s.png figure_icon:1 120 120 #ff0000\n",
                  "t.txt", m);
    ASSERT_EQ(m.entries.size(), 1u);
    const FigureTable table =
        parseFigureTable("id,name,score,dot_1,dot_2\n1,1,1,\"{100,300}\",\"{500,300}\"\n");
    Canvas withTable(120, 120), withoutTable(120, 120);
    drawPicture(withTable, m.entries[0], nullptr, false, &table);
    drawPicture(withoutTable, m.entries[0], nullptr, false);
    auto red = [](const Canvas& c, int x, int y) {
        const auto px = c.rgba8();
        const size_t i = (size_t(y) * 120 + size_t(x)) * 4;
        return px[i] > 200 && px[i + 1] < 60 && px[i + 2] < 60;
    };
    EXPECT_TRUE(red(withTable, 30, 60)) << "on the line";
    EXPECT_TRUE(red(withTable, 90, 60)) << "on the line";
    EXPECT_FALSE(red(withTable, 60, 35)) << "above it";
    EXPECT_FALSE(red(withoutTable, 30, 60)) << "the polygon does not pass there";
}

TEST_F(Generate, PicturesCarryTheirNameLabel) {
    Manifest m;
    parseManifest("res-normal/content/bg/plain.png background 200 120\n", "t.txt", m);
    Canvas with(200, 120), without(200, 120);
    LabelFont font;
    ASSERT_TRUE(font.load(RINK_FONT_LATIN));
    drawPicture(with, m.entries[0], &font, true);
    drawPicture(without, m.entries[0], &font, false);
    const auto a = with.rgba8(), b = without.rgba8();
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i];
    EXPECT_GT(differing, 100u);
    // The label sits along the bottom edge.
    for (size_t i = 0; i < size_t(200 * 80 * 4); ++i)
        ASSERT_EQ(a[i], b[i]);
    EXPECT_EQ(labelFor("res-normal/content/Nail/color/3.png"), "Nail/color/3.png");
}

// The pictures of a manifest's lines, unlabelled, as RGBA bytes in line order.
std::vector<std::vector<uint8_t>> drawnPictures(const std::string& lines) {
    Manifest m;
    parseManifest(lines, "t.txt", m);
    std::vector<std::vector<uint8_t>> out;
    for (const Entry& e : m.entries) {
        Canvas canvas(e.width, e.height);
        drawPicture(canvas, e, nullptr, false);
        out.push_back(canvas.rgba8());
    }
    return out;
}

TEST(Pictures, ACornerPictureIsTheKindInItsUpperRightPartAndClearElsewhere) {
    const auto pictures = drawnPictures("res-normal/content/a/lips.png lips 110 55 #e84a5f\n"
                                        "res-normal/content/a/corner.png corner-lips 280 115 #e84a5f\n");
    ASSERT_EQ(pictures.size(), 2u);
    const auto &a = pictures[0], &b = pictures[1];
    // Rows from the top: the plain picture is the corner one's columns 170 to 279 of rows 0 to 54; the left
    // 170 columns and the bottom 60 rows are clear.
    for (int y = 0; y < 115; ++y)
        for (int x = 0; x < 280; ++x) {
            const size_t at = (size_t(y) * 280 + size_t(x)) * 4;
            if (x >= 170 && y < 55) {
                const size_t from = (size_t(y) * 110 + size_t(x - 170)) * 4;
                ASSERT_TRUE(std::equal(a.begin() + from, a.begin() + from + 4, b.begin() + at))
                    << x << "," << y;
            } else {
                ASSERT_EQ(b[at + 3], 0) << x << "," << y;
            }
        }
    EXPECT_TRUE(isPictureKind("corner-lips"));
    EXPECT_FALSE(isPictureKind("corner-background")) << "an opaque kind has no clear margin";
    EXPECT_FALSE(isPictureKind("corner-nothing"));
}

// A caption tile is the icon tile with a deep band across its bottom fifth, where a white caption stays
// readable; above the band the two pictures are the same.
TEST(Pictures, ACaptionTileIsTheIconTileWithADeepBandAtItsBottom) {
    const auto pictures = drawnPictures("res-normal/content/a/icon.png icon-gift 110 110 #ff6fa5\n"
                                        "res-normal/content/a/caption.png caption-gift 110 110 #ff6fa5\n");
    ASSERT_EQ(pictures.size(), 2u);
    const auto &a = pictures[0], &b = pictures[1];
    const size_t rowBytes = 110 * 4;
    // Rows 0 to 87 (the band starts at 0.8 of 110 = 88).
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 88 * rowBytes, b.begin()));
    // The band's middle (row 97, column 55), clear of the rim: #ff6fa5 at 0.6 = (153, 67, 99), opaque.
    const size_t at = 97 * rowBytes + 55 * 4;
    EXPECT_NEAR(b[at], 153, 1);
    EXPECT_NEAR(b[at + 1], 67, 1);
    EXPECT_NEAR(b[at + 2], 99, 1);
    EXPECT_EQ(b[at + 3], 255);
    // The plain tile there is its light tint, under which white cannot be read.
    EXPECT_GT(a[at + 1], 200);
    // Outside the tile's rounded corner the band leaves the picture clear.
    EXPECT_EQ(b[109 * rowBytes + 0 * 4 + 3], 0);
    EXPECT_TRUE(isPictureKind("caption-gift"));
    EXPECT_FALSE(isPictureKind("caption-background"));
    EXPECT_FALSE(isPictureKind("caption-nothing"));
}

// A background or rink drawn for a wider screen is the design's picture in its middle, carried on to the
// sides: the 1280-wide picture's columns 320 to 959 are the 640-wide one; its outer columns are the wall (or
// the stands) without the window's pane, the same colour all along a row where the room has nothing else.
TEST(Pictures, AWiderBackgroundHasTheDesignsPictureInItsMiddle) {
    for (const char* kind : {"background", "rink"}) {
        SCOPED_TRACE(kind);
        const std::string k = kind;
        // One file name, so that both draw the same soft lights.
        const auto pictures = drawnPictures("res-normal/content/a/bg.png " + k + " 640 960\n" +
                                            "res-normal/content/b/bg.png " + k + " 1280 960\n");
        ASSERT_EQ(pictures.size(), 2u);
        const auto &narrow = pictures[0], &wide = pictures[1];
        // Shapes 320 further right may round their edges' coverage a step apart.
        int most = 0;
        for (int y = 0; y < 960; ++y)
            for (size_t i = 0; i < 640 * 4; ++i)
                most = std::max(most, std::abs(int(narrow[size_t(y) * 640 * 4 + i]) -
                                               int(wide[(size_t(y) * 1280 + 320) * 4 + i])));
        EXPECT_LE(most, 2);
    }
    // The room: 25 % down, the window's pane stands in the middle (column 560 of the wide picture, 240 of
    // the design), while the sides there are wall.
    const auto room = drawnPictures("res-normal/content/a/wide.png background 1280 960 #ffd6e8\n");
    ASSERT_EQ(room.size(), 1u);
    auto px = [&](int x, int y) { return &room[0][(size_t(y) * 1280 + size_t(x)) * 4]; };
    EXPECT_GT(px(560, 240)[2], px(560, 240)[0]) << "the sky blue of the pane";
    for (int x : {40, 1240}) {
        SCOPED_TRACE(x);
        EXPECT_GE(px(x, 240)[0], px(x, 240)[2]) << "the pink wall";
        EXPECT_EQ(px(x, 240)[3], 255);
        EXPECT_EQ(px(x, 900)[3], 255) << "the floor";
    }
}

// The fortune wheel turns under a fixed pointer and stops with a prize at the top, its prizes every 60
// degrees from there: each prize lies inside a sector of its own, the sectors alternating cream and pink,
// the dividers half way between.
TEST(Pictures, TheWheelHasASectorUnderEachPrize) {
    const auto pictures = drawnPictures("res-normal/content/a/wheel.png wheel:2 520 520 #ffd27a\n");
    ASSERT_EQ(pictures.size(), 1u);
    const auto& w = pictures[0];
    constexpr float kDeg = 3.14159265f / 180;
    auto px = [&](float degrees, float radius) {
        const int x = int(std::lround(260 + radius * std::sin(degrees * kDeg)));
        const int y = int(std::lround(260 - radius * std::cos(degrees * kDeg)));
        return &w[(size_t(y) * 520 + size_t(x)) * 4];
    };
    // Cream #fff6e0 and pink #ffc2d9 differ most in green: 246 against 194.
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const uint8_t* prize = px(60.0f * k, 165); // where the layout puts prize k's picture
        EXPECT_NEAR(prize[1], k % 2 == 0 ? 246 : 194, 3);
        EXPECT_EQ(prize[3], 255);
        // Either side of the divider at 60k + 30 the sectors differ.
        EXPECT_GT(std::abs(int(px(60.0f * k + 22, 165)[1]) - int(px(60.0f * k + 38, 165)[1])), 40);
    }
    EXPECT_EQ(w[3], 0) << "round: the corners are clear";
}

// A button's glyph comes from its file name: a passed mark ("logo_done") carries the tick of a done button,
// not the arrow of a go button, although "logo" holds "go".
TEST(Pictures, AButtonNamedDoneCarriesATickWhateverElseItsNameHolds) {
    const auto pictures = drawnPictures("res-normal/content/a/logo_done.png button 56 56 #4dc08a\n"
                                        "res-normal/content/a/btn_done.png button 56 56 #4dc08a\n"
                                        "res-normal/content/a/btn_go.png button 56 56 #4dc08a\n");
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the passed mark is the done button's tick";
    EXPECT_FALSE(pictures[1] == pictures[2]) << "a tick is not an arrow";
    // The arrow's shaft crosses the middle row from 0.25 to 0.45 of the width; the tick leaves the left
    // half of that row (columns 16 to 22, the glyph's box being the whole 56 pixels) in the button's green.
    auto white = [](const std::vector<uint8_t>& p, int x, int y) {
        const uint8_t* px = &p[(size_t(y) * 56 + size_t(x)) * 4];
        return px[0] > 240 && px[1] > 240 && px[2] > 240;
    };
    EXPECT_TRUE(white(pictures[2], 19, 28)) << "the go button's arrow";
    EXPECT_FALSE(white(pictures[0], 19, 28)) << "no arrow on the passed mark";
}

// A speech bubble shows the double arrow of a drag prompt; the missions' question bubble ("question") shows
// a question mark instead: ink at the top of its hook, none where the arrow's left head would be.
TEST(Pictures, TheQuestionBubbleCarriesAQuestionMark) {
    const auto pictures = drawnPictures("res-normal/content/a/bubble.png bubble 100 100 #5b9dff\n"
                                        "res-normal/content/a/question.png bubble 100 100 #5b9dff\n");
    ASSERT_EQ(pictures.size(), 2u);
    auto pink = [](const std::vector<uint8_t>& p, int x, int y) {
        const uint8_t* px = &p[(size_t(y) * 100 + size_t(x)) * 4];
        return px[0] > 230 && px[1] < 140 && px[2] > 130 && px[2] < 190; // #ff6fa5
    };
    EXPECT_TRUE(pink(pictures[0], 22, 40)) << "the drag prompt's left arrow head";
    EXPECT_FALSE(pink(pictures[0], 50, 17)) << "the drag prompt has nothing above its arrow";
    EXPECT_FALSE(pink(pictures[1], 22, 40)) << "no arrow on the question bubble";
    EXPECT_TRUE(pink(pictures[1], 50, 17)) << "the top of the question mark's hook";
    EXPECT_TRUE(pink(pictures[1], 50, 64)) << "its dot";
}

// The cheering game's hint bubble (variant 2) says: the happy face on the left yes, the angry one on the
// right no. A tick's green on the left, a cross's red on the right, and no drag arrow.
TEST(Pictures, TheCheeringHintBubbleTicksTheLeftAndCrossesTheRight) {
    const auto pictures = drawnPictures("res-normal/content/a/bubble.png bubble:2 300 180\n");
    ASSERT_EQ(pictures.size(), 1u);
    auto at = [&](int x, int y) { return &pictures[0][(size_t(y) * 300 + size_t(x)) * 4]; };
    // The tick's long stroke passes (0.3, 0.32): x 90, y 58; the cross's strokes meet at (0.75, 0.39):
    // 225, 70.
    const uint8_t* tick = at(90, 58);
    EXPECT_GT(tick[1], tick[0] + 60) << "green #4dc08a";
    const uint8_t* cross = at(225, 70);
    EXPECT_GT(cross[0], cross[1] + 100) << "red #e84a5f";
    // Where a drag prompt draws its left arrow head (0.22, 0.4) the bubble is plain white.
    const uint8_t* plain = at(66, 72);
    EXPECT_TRUE(plain[0] > 240 && plain[1] > 240 && plain[2] > 240);
}

// Rows (top first) in which two decoded pictures of one size differ: {first, last}, or {-1, -1}.
std::pair<int, int> differingRows(const tooltest::Picture& a, const tooltest::Picture& b) {
    std::pair<int, int> rows{-1, -1};
    const size_t stride = size_t(a.width) * 4;
    for (int y = 0; y < a.height; ++y) {
        if (std::equal(a.rgba.begin() + y * stride, a.rgba.begin() + (y + 1) * stride,
                       b.rgba.begin() + y * stride))
            continue;
        if (rows.first < 0) rows.first = y;
        rows.second = y;
    }
    return rows;
}

TEST_F(Generate, LabelledAndUnlabelledPacksDifferOnlyInTheLabels) {
    const std::string manifest = "res-normal/content/a/star.png star 120 80\n"
                                 "res-normal/content/a/dress.png icon-dress 100 100 #a35bff\n"
                                 "res-normal/content/a/bg.jpg background 128 192\n"
                                 "res-normal/content/a/tip.png brush_tip 64 64\n"
                                 "res-normal/content/a/tiny.png star 40 40\n";
    const std::string plainDir = options.outDir;
    ASSERT_TRUE(run(manifest).errors.empty());
    options.outDir = dir + "/labelled";
    options.nameLabels = true;
    ASSERT_TRUE(run(manifest).errors.empty());

    // The pill is at most 14 * 1.45 pixels high and ends 2 above the bottom: the lowest 23 rows. A JPEG
    // also changes in the 16-row blocks the pill touches (from row 160 of 192) and, through the smoothed
    // chroma, in the row above them.
    struct Case {
        const char* file;
        bool labelled;
        int firstRowAllowed;
    };
    const Case cases[] = {
        {"star.png", true, 80 - 23}, {"dress.png", true, 100 - 23}, {"bg.jpg", true, 159},
        {"tip.png", false, 0},       {"tiny.png", false, 0},
    };
    for (const Case& c : cases) {
        tooltest::Picture plain, labelled;
        const std::string rel = std::string("/res-normal/content/a/") + c.file;
        const bool jpeg = std::string(c.file).ends_with(".jpg");
        auto decode = jpeg ? tooltest::decodeJpeg : tooltest::decodePng;
        ASSERT_TRUE(decode(plainDir + rel, plain)) << c.file;
        ASSERT_TRUE(decode(options.outDir + rel, labelled)) << c.file;
        ASSERT_EQ(plain.rgba.size(), labelled.rgba.size()) << c.file;
        const auto [first, last] = differingRows(plain, labelled);
        if (!c.labelled) {
            EXPECT_EQ(first, -1) << c.file << " differs from row " << first;
            continue;
        }
        EXPECT_GE(first, c.firstRowAllowed) << c.file;
        EXPECT_GE(last, plain.height - 12) << c.file << ": the label is missing at the bottom";
    }
}

TEST_F(Generate, MissingFontSourceFailsTheRun) {
    options.cjkFont = dir + "/no-such-font.ttc";
    const PackReport r = run("fonts/ui_public/cuyuanjianti.ttf font cjk\n");
    EXPECT_EQ(r.written, 0);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("t.txt:1"), std::string::npos) << r.errors[0];
}

TEST_F(Generate, CopiesTextFilesOnlyWhenTheyDiffer) {
    const std::string src = dir + "/assets";
    write(src + "/res-normal/configs/strings.csv", "id,content\r\n1,a\r\n");
    write(src + "/res-normal-zh/configs/strings.csv", "id,content\r\n1,b\r\n");
    write(src + "/manifest/area.txt", "not part of the pack");
    const std::vector<std::string> roots = {"res-normal", "res-normal-en", "res-normal-zh", "fonts"};
    PackReport r = copyTextFiles(src, roots, options.outDir);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(read(options.outDir + "/res-normal/configs/strings.csv"), "id,content\r\n1,a\r\n");
    EXPECT_FALSE(fs::exists(options.outDir + "/manifest"));
    EXPECT_TRUE(fs::is_directory(options.outDir + "/res-normal-en"));

    r = copyTextFiles(src, roots, options.outDir);
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(r.unchanged, 2);

    write(src + "/res-normal/configs/strings.csv", "id,content\r\n1,c\r\n");
    fs::remove(src + "/res-normal-zh/configs/strings.csv");
    r = copyTextFiles(src, roots, options.outDir);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.removed, 1);
    EXPECT_EQ(read(options.outDir + "/res-normal/configs/strings.csv"), "id,content\r\n1,c\r\n");
    EXPECT_FALSE(fs::exists(options.outDir + "/res-normal-zh/configs/strings.csv"));
}

} // namespace
