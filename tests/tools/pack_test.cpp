// Checks the pack the build assembled in RINK_ASSET_DIR against the committed manifests.
#include "Decode.h"
#include "Manifest.h"
#include "Pack.h"
#include "Pictures.h"
#include "engine/renderer/Image.h"

#include <algorithm>
#include <filesystem>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Directory order is unspecified, and when two files list one path the entry parsed first wins, so
// the files are sorted to give the same entries on each run. The result of loadManifestFile can be
// ignored because an unreadable file leaves a diagnostic, which ManifestsHaveNoMalformedLines
// turns into a failure.
Manifest loadPackManifest() {
    Manifest m;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(fs::path(RINK_SOURCE_DIR) / "assets" / "manifest"))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files)
        loadManifestFile(f.string(), m);
    return m;
}

// Parsed at the first call and then shared by the tests. It is const, so no test can change what a
// later one sees.
const Manifest& packManifest() {
    static const Manifest m = loadPackManifest();
    return m;
}

std::string inPack(const std::string& rel) {
    return (fs::path(RINK_ASSET_DIR) / rel).string();
}

// The cast to unsigned char matters: std::tolower has no defined result for negative values, which
// a plain char can hold for non-ASCII bytes.
std::string lowerExt(const std::string& path) {
    std::string e = fs::path(path).extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return e;
}

// Each diagnostic becomes its own failure, so a single run shows all the bad lines. The lower
// bound on entries guards the other tests too: they loop over the entries and would pass without
// checking anything if the manifests came back empty.
TEST(Pack, ManifestsHaveNoMalformedLines) {
    const Manifest& m = packManifest();
    for (const Diagnostic& d : m.diagnostics)
        ADD_FAILURE() << formatDiagnostic(d);
    EXPECT_GT(m.entries.size(), 700u);
}

// generatePack creates these folders even when no entry lies below them, so a missing one means
// the pack was not assembled at this path.
TEST(Pack, HoldsTheFourRoots) {
    for (const char* root : kPackRoots)
        EXPECT_TRUE(fs::is_directory(inPack(root))) << root;
}

TEST(Pack, PicturesDecodeAtTheirSizesWithVisiblePixels) {
    int checked = 0;
    for (const Entry& e : packManifest().entries) {
        if (e.type != EntryType::Image) continue;
        tooltest::Picture pic;
        const std::string ext = lowerExt(e.path);
        if (ext == ".png") {
            ASSERT_TRUE(tooltest::decodePng(inPack(e.path), pic)) << e.path;
            size_t visible = 0, opaque = 0;
            // The pixels are RGBA bytes, so starting at 3 and stepping by 4 visits the alpha
            // values. A 2 x 1 picture has 8 bytes and the loop reads bytes 3 and 7.
            for (size_t i = 3; i < pic.rgba.size(); i += 4) {
                visible += pic.rgba[i] > 0;
                opaque += pic.rgba[i] == 255;
            }
            // A blank kind must be fully transparent, while for other kinds a single pixel with
            // some alpha is enough.
            if (isBlankKind(e.kind))
                EXPECT_EQ(visible, 0u) << e.path;
            else
                EXPECT_GT(visible, 0u) << e.path;
            // Opaque kinds need alpha 255 in the whole area, so one soft edge pixel is enough to
            // fail here.
            if (isOpaqueKind(e.kind)) {
                EXPECT_EQ(opaque, size_t(pic.width) * size_t(pic.height)) << e.path;
            }
        } else {
            // The manifest parser accepts .png, .jpg and .jpeg for images, so what is left here is
            // a JPEG. That format has no alpha channel, hence no visibility check.
            ASSERT_TRUE(tooltest::decodeJpeg(inPack(e.path), pic)) << e.path;
        }
        EXPECT_EQ(pic.width, e.width) << e.path;
        EXPECT_EQ(pic.height, e.height) << e.path;
        ++checked;
    }
    // Counts the pictures that were really decoded, so a type filter that matches nothing cannot
    // pass.
    EXPECT_GT(checked, 600);
}

// The shipped pack has no file names printed on its pictures (unless the build asked for them): a picture
// of a labelled kind is drawn again both ways and the pack's copy matches the expected one only.
TEST(Pack, PicturesCarryFileNamesOnlyWhenTheBuildAsks) {
    const std::string tmp = tooltest::makeTempDir();
    ASSERT_FALSE(tmp.empty());
    int checked = 0;
    for (const Entry& e : packManifest().entries) {
        // drawNameLabel leaves pictures under 56 x 40 alone. The limit of 100 x 60 stays clear of
        // that, so a label is expected on each picture that gets through.
        if (e.type != EntryType::Image || lowerExt(e.path) != ".png" || e.width < 100 || e.height < 60)
            continue;
        if (e.kind != "button" && e.kind != "panel" && e.kind != "dress") continue;
        tooltest::Picture shipped, pictures[2];
        ASSERT_TRUE(tooltest::decodePng(inPack(e.path), shipped)) << e.path;
        for (int labels = 0; labels < 2; ++labels) {
            PackOptions o;
            // The two versions go to separate folders because both are written under the same
            // entry path.
            o.outDir = tmp + (labels ? "/with" : "/without");
            o.labelFont = RINK_FONT_LATIN;
            o.nameLabels = labels == 1;
            LabelFont font;
            ASSERT_TRUE(font.load(o.labelFont));
            std::string error;
            // Calls writeEntry directly, without generatePack, so no index can decide that the
            // picture is up to date and skip the drawing.
            ASSERT_TRUE(writeEntry(e, o, &font, error)) << error;
            ASSERT_TRUE(tooltest::decodePng(o.outDir + "/" + e.path, pictures[labels])) << e.path;
        }
        // Without a difference between the two drawings the comparisons below would prove nothing.
        ASSERT_NE(pictures[0].rgba, pictures[1].rgba) << e.path << ": no label drawn";
        // Both directions are checked. With RINK_ASSET_NAME_LABELS at 0 the shipped pixels must
        // equal pictures[0] and differ from pictures[1]; with any other value it is the reverse.
        EXPECT_EQ(shipped.rgba == pictures[1].rgba, RINK_ASSET_NAME_LABELS != 0) << e.path;
        EXPECT_EQ(shipped.rgba == pictures[0].rgba, RINK_ASSET_NAME_LABELS == 0) << e.path;
        // Six pictures are enough, as each one costs two full drawings. The count is checked after
        // the loop, so finding fewer candidates fails.
        if (++checked == 6) break;
    }
    fs::remove_all(tmp);
    EXPECT_EQ(checked, 6);
}

// Reads the pack through the engine's own image class, because a file that the test decoders
// accept may still be one the engine cannot load.
TEST(Pack, EngineImageReadsEveryPicture) {
    for (const Entry& e : packManifest().entries) {
        if (e.type != EntryType::Image) continue;
        engine::Image* image = new engine::Image();
        EXPECT_TRUE(image->initWithImageFile(inPack(e.path))) << e.path;
        EXPECT_EQ(image->getWidth(), e.width) << e.path;
        EXPECT_EQ(image->getHeight(), e.height) << e.path;
        image->release();
    }
}

TEST(Pack, SoundsLoadInTheMixerAndEffectsStayShort) {
    // SDL_mixer needs an open audio device before it can load a chunk, so the mixer is built first
    // and lives until the end of the test.
    tooltest::Mixer mixer;
    ASSERT_TRUE(mixer.ok()) << SDL_GetError();
    for (const Entry& e : packManifest().entries) {
        if (e.type != EntryType::Sound) continue;
        const std::string path = inPack(e.path);
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << e.path << ": " << Mix_GetError();
        const double seconds = mixer.seconds(chunk);
        // Music has to last at least 2 seconds, and any other sound must stay under 1 second. The
        // floor of 0.01 s below lies under the 20 ms minimum the parser accepts, so it catches
        // sounds that decoded to almost nothing.
        if (e.kind == "music")
            EXPECT_GE(seconds, 2.0) << e.path;
        else
            EXPECT_LT(seconds, 1.0) << e.path;
        EXPECT_GT(seconds, 0.01) << e.path;
        Mix_FreeChunk(chunk);
        // An MP3 is opened a second time as music, since SDL_mixer streams music through another
        // path than chunks. The type check shows that the content really is MP3 and not just the
        // name.
        if (lowerExt(e.path) == ".mp3") {
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            ASSERT_NE(music, nullptr) << e.path << ": " << Mix_GetError();
            EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3) << e.path;
            Mix_FreeMusic(music);
        }
    }
}

TEST(Pack, FontsOpenAndChineseCapableOnesHaveChineseGlyphs) {
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    int fonts = 0;
    for (const Entry& e : packManifest().entries) {
        if (e.type != EntryType::Font) continue;
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(lib, inPack(e.path).c_str(), 0, &face), 0) << e.path;
        // FreeType returns glyph index 0 for a character the font lacks, so a nonzero index means
        // that the glyph exists.
        EXPECT_NE(FT_Get_Char_Index(face, 'A'), 0u) << e.path;
        if (e.face == "cjk") {
            EXPECT_NE(FT_Get_Char_Index(face, 0x91D1), 0u) << e.path; // 金
        }
        FT_Done_Face(face);
        ++fonts;
    }
    FT_Done_FreeType(lib);
    EXPECT_GE(fonts, 4);
}

// Folders whose files the game counts must hold exactly 1.png ... N.png and nothing else.
TEST(Pack, CountedFoldersHoldOnlyTheNumberedPictures) {
    // Group 1 is the folder without the number: res-normal/content/x/icon/12.png gives
    // res-normal/content/x/icon. The set keeps one copy of it, however many pictures it holds.
    const std::regex counted(R"(^(res-normal/content/.*/(icon|color|bling_color))/\d+\.png$)");
    std::set<std::string> folders;
    for (const Entry& e : packManifest().entries) {
        std::smatch mt;
        if (std::regex_match(e.path, mt, counted)) folders.insert(mt[1]);
    }
    EXPECT_GE(folders.size(), 15u);
    for (const std::string& folder : folders) {
        std::set<std::string> names;
        for (auto& f : fs::directory_iterator(inPack(folder))) {
            EXPECT_TRUE(f.is_regular_file()) << f.path();
            names.insert(f.path().filename().string());
        }
        // Checking 1 to the number of files also rules out strays. With 1.png, 2.png and notes.txt
        // the size is 3, so 3.png is looked for and reported as lacking.
        for (size_t n = 1; n <= names.size(); ++n)
            EXPECT_TRUE(names.count(std::to_string(n) + ".png")) << folder << " lacks " << n << ".png";
    }
}

// A claimed day of the seven-day bonus is darkened by a shade of its slot's own shape: clear wherever the
// slot is clear (its rounded corners), see-through over the slot.
TEST(Pack, TheBonusClaimedShadeHasItsSlotsShape) {
    const std::pair<const char*, const char*> pairs[] = {
        {"res-normal/content/ui_public/daily_bonus/slot_bg.png",
         "res-normal/content/ui_public/daily_bonus/claimed_shade.png"},
        {"res-normal/content/ui_public/daily_bonus/slot_bg7.png",
         "res-normal/content/ui_public/daily_bonus/claimed_shade7.png"}};
    for (const auto& [slotPath, shadePath] : pairs) {
        SCOPED_TRACE(shadePath);
        tooltest::Picture slot, shade;
        ASSERT_TRUE(tooltest::decodePng(inPack(slotPath), slot));
        ASSERT_TRUE(tooltest::decodePng(inPack(shadePath), shade));
        ASSERT_EQ(shade.width, slot.width);
        ASSERT_EQ(shade.height, slot.height);
        size_t clearCorners = 0;
        // Compares alpha at the same byte offset in both pictures, which works because their sizes
        // were asserted equal above.
        for (size_t i = 3; i < slot.rgba.size(); i += 4)
            if (slot.rgba[i] == 0) {
                ++clearCorners;
                ASSERT_EQ(shade.rgba[i], 0) << "pixel " << i / 4;
            }
        // If the slot had no clear pixels, the loop above would have compared nothing.
        EXPECT_GT(clearCorners, 100u) << "the slot has rounded corners";
        // Byte offset of the centre pixel. For a 100 x 80 slot it is (40 * 100 + 50) * 4 = 16200,
        // and its alpha is at 16203.
        const size_t middle = (size_t(slot.height / 2) * size_t(slot.width) + size_t(slot.width / 2)) * 4;
        EXPECT_GT(shade.rgba[middle + 3], 60);
        EXPECT_LT(shade.rgba[middle + 3], 200) << "the claimed reward shows through";
    }
}

// The photo's stamp is the logo at twice its size, 20 points from the photo's right and bottom edges: it must
// stay in that corner (the right 40 % and the bottom 20 % of a 640 x 960 photo) and leave the look to be
// seen.
TEST(Pack, ThePhotoLogoStampedAtTwiceItsSizeStaysInTheCorner) {
    tooltest::Picture logo;
    ASSERT_TRUE(tooltest::decodePng(inPack("res-normal/content/ui/public/photos/logo.png"), logo));
    // The limits work out to 256 and 192 pixels, so the logo may be at most 118 wide and 86 high.
    EXPECT_LE(2 * logo.width + 20, 640 * 40 / 100);
    EXPECT_LE(2 * logo.height + 20, 960 * 20 / 100);
    // The photo page stamps the saved photo with its own logo at its size, 20 from the right and 50 from the
    // bottom edge: the same corner.
    tooltest::Picture pageLogo;
    ASSERT_TRUE(tooltest::decodePng(inPack("res-normal/content/ui/home/logo_1.png"), pageLogo));
    // Drawn at its own size, this logo may be up to 236 wide and 142 high.
    EXPECT_LE(pageLogo.width + 20, 640 * 40 / 100);
    EXPECT_LE(pageLogo.height + 50, 960 * 20 / 100);
}

// The list covers spellings that are easy to lose: an upper-case extension, a sound with no
// extension, blanks and an apostrophe. On a case-sensitive file system any change of letter case
// fails here.
TEST(Pack, HoldsNamesTheGameOpensVerbatim) {
    for (const char* rel :
         {"fonts/ui_public/cuyuanjianti.ttf", "fonts/res/assets_ld/minijiantikatong.TTF",
          "res-normal/content/sounds/ui/close", "res-normal/content/sounds/ui/Match gems 1.mp3",
          "res-normal/content/sounds/voice/i'm_looking_good.mp3", "res-normal/content/sound/voice/VO_001.mp3",
          "res-normal/content/bg/match.jpg", "res-normal/content/Nail/nail_default/2.png",
          "res-normal/content/assets_ld/giftsroom/gifts_4/main.png", "res-normal/content/bg/map/map_05.png"})
        EXPECT_TRUE(fs::is_regular_file(inPack(rel))) << rel;
}

} // namespace
