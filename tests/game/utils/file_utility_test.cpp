/*
 * Checks the path and file helpers of FileUtility, and the loading of tables and GIFs by name
 * through the engine's search paths. The fixture makes a temporary directory the single search
 * path, so a file stored with write() can be opened by its relative name, while path() gives the
 * location that direct file operations need. The previous search paths come back after each test,
 * because the FileUtils instance is shared.
 */
#include "Component/extend/gif/GIFMovie.h"
#include "GifTestWriter.h"
#include "engine/platform/FileUtils.h"
#include "support/EngineTest.h"
#include "utils/CSVParse.h"
#include "utils/FileUtility.h"
#include "utils/SecretUtility.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

class FileUtilityTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Saved before being replaced, since TearDown has nothing else to restore from.
        _savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({tempDir()});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        // Names resolved inside the temporary directory must not stay cached for later tests.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        EngineTest::TearDown();
    }
    std::string path(const std::string& rel) const { return tempDir() + "/" + rel; }
    // Creates missing parent folders first. Binary mode keeps CR LF bytes unchanged, and the
    // temporary stream closes at the end of its statement, so the file is complete when write()
    // returns.
    void write(const std::string& rel, const std::string& bytes) const {
        fs::create_directories(fs::path(path(rel)).parent_path());
        std::ofstream(path(rel), std::ios::binary) << bytes;
    }

private:
    std::vector<std::string> _savedPaths;
};

// The last part is cut off when it has an extension; "a/b" and "abc" have none and come back
// whole.
TEST(FileUtilityPaths, DirectoryOfAPath) {
    EXPECT_EQ(FileUtility::getFileDirectory("res/img/a.png"), "res/img");
    EXPECT_EQ(FileUtility::getFileDirectory("a/b"), "a/b");
    EXPECT_EQ(FileUtility::getFileDirectory("/a"), "/a");
    EXPECT_EQ(FileUtility::getFileDirectory("abc"), "abc");
    EXPECT_EQ(FileUtility::getFileDirectory(""), "");
}

TEST(FileUtilityPaths, JoinsDirectoryAndName) {
    // The old text shows that the result replaces what out held and is not appended to it.
    std::string out = "old";
    FileUtility::getFilePath("dir/", "x", out);
    EXPECT_EQ(out, "dir/x");
    FileUtility::getFilePath("dir", "x", out);
    EXPECT_EQ(out, "dir/x");
    FileUtility::getFilePath("", "x", out); // never turns into a path at the root
    EXPECT_EQ(out, "x");
}

TEST_F(FileUtilityTest, CreatesFilesAndDirectories) {
    EXPECT_TRUE(FileUtility::createDirectory(path("d")));
    EXPECT_TRUE(FileUtility::createDirectory(path("d"))); // already there
    // One level is created per call, so a missing parent makes it fail.
    EXPECT_FALSE(FileUtility::createDirectory(path("missing/d")));
    EXPECT_TRUE(FileUtility::isDir(path("d")));
    EXPECT_FALSE(FileUtility::isFile(path("d")));
    // All permission bits must be set, including those that a usual umask takes away from a new
    // directory.
    EXPECT_EQ(fs::status(path("d")).permissions() & fs::perms::all, fs::perms::all);

    write("d/f.txt", "content");
    EXPECT_TRUE(FileUtility::isFileExist(path("d/f.txt")));
    // Creating a file that exists succeeds and empties it: the 7 bytes of "content" become 0.
    EXPECT_TRUE(FileUtility::createFile(path("d/f.txt")));
    EXPECT_EQ(fs::file_size(path("d/f.txt")), 0u);
    EXPECT_FALSE(FileUtility::isFileExist(""));
    EXPECT_FALSE(FileUtility::createFile(""));
    EXPECT_FALSE(FileUtility::isFileExist(path("none")));
}

// removeDir empties the directory it is given but keeps the directory itself, while folders below
// it go completely.
TEST_F(FileUtilityTest, RemovesTheContentOfATreeButNotLinkedFiles) {
    write("outside/keep.txt", "x");
    write("tree/a.txt", "a");
    write("tree/sub/b.txt", "b");
    write("tree/sub/deeper/c.txt", "c");
    // The link leads to a folder outside the tree, so following it would delete keep.txt.
    fs::create_symlink(path("outside"), path("tree/link"));
    EXPECT_TRUE(FileUtility::removeDir(path("tree")));
    EXPECT_TRUE(fs::exists(path("tree")));
    EXPECT_FALSE(fs::exists(path("tree/a.txt")));
    EXPECT_FALSE(fs::exists(path("tree/sub")));
    EXPECT_TRUE(fs::is_symlink(path("tree/link"))); // links stay, and are not followed
    EXPECT_TRUE(fs::exists(path("outside/keep.txt")));

    write("single.txt", "s");
    // Given a plain file, removeDir deletes that file; a path that does not exist counts as
    // success.
    EXPECT_TRUE(FileUtility::removeDir(path("single.txt")));
    EXPECT_FALSE(fs::exists(path("single.txt")));
    EXPECT_TRUE(FileUtility::removeDir(path("missing")));
}

TEST_F(FileUtilityTest, ListsOnlyLowerCaseMp3Files) {
    write("sounds/ui/a.mp3", "");
    write("sounds/ui/b.MP3", "");
    write("sounds/ui/c.wav", "");
    // A folder with a matching name, to show that the extension alone is not enough.
    fs::create_directories(path("sounds/ui/d.mp3"));
    // The result keeps the folder as it was passed in, so the entry can be used as a search path
    // name again.
    EXPECT_EQ(FileUtility::getSoundFileName("sounds/ui"), std::vector<std::string>{"sounds/ui/a.mp3"});
    EXPECT_TRUE(FileUtility::getSoundFileName("sounds/none").empty());
    EXPECT_TRUE(FileUtility::getSoundFileName("sounds/ui/a.mp3").empty());
}

TEST_F(FileUtilityTest, TablesLoadThroughTheSearchPaths) {
    write("configs/t.csv", "id,content\r\n1,Hello\r\n");
    CSVParse* csv = CSVParse::create("configs/t.csv", false);
    ASSERT_NE(csv, nullptr);
    EXPECT_EQ(csv->getRows(), 2u);
    EXPECT_STREQ(csv->getDatas(1, "content"), "Hello");
    EXPECT_EQ(CSVParse::create("configs/missing.csv", false), nullptr);
    EXPECT_EQ(CSVParse::create(nullptr, false), nullptr);
    EXPECT_TRUE(logs().contains("-------------********************** false"));

    // A scrambled copy reads back as the same table.
    std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile("configs/t.csv");
    // Changes the bytes in place. The next check makes sure they really differ, as otherwise the
    // scrambled load would prove nothing.
    SecretUtility::transform(bytes);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()), "id,content\r\n1,Hello\r\n");
    write("configs/s.csv", std::string(bytes.begin(), bytes.end()));
    // Both directions give the same bytes, because applying the transform again undoes it.
    EXPECT_EQ(SecretUtility::decryptFile("configs/s.csv"), SecretUtility::encryptFile("configs/s.csv"));
    CSVParse* scrambled = CSVParse::create("configs/s.csv", true);
    ASSERT_NE(scrambled, nullptr);
    EXPECT_STREQ(scrambled->getDatas(1, "content"), "Hello");
}

TEST_F(FileUtilityTest, GifLoadsThroughTheSearchPaths) {
    giftest::Image img;
    img.width = 2;
    // Two colours satisfy the power-of-two rule for tables. Height stays at its default of 1.
    img.globalColors = {giftest::rgb(10, 20, 30), giftest::rgb(0, 0, 0)};
    // The second frame paints just the right pixel, in black. Its left pixel must still show the
    // first frame's colour, which is why frame 1 is expected to hold 10, 20, 30 at (0, 0), with
    // alpha first in Rgba.
    img.frames = {giftest::solidFrame(0, 0, 2, 1, 0), giftest::solidFrame(1, 0, 1, 1, 1)};
    std::vector<uint8_t> bytes = giftest::encode(img);
    write("anim/a.gif", std::string(bytes.begin(), bytes.end()));
    // The caller owns the movie, hence the unique_ptr.
    std::unique_ptr<GIFMovie> movie(GIFMovie::create("anim/a.gif"));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->getGifCount(), 2);
    EXPECT_EQ(*movie->getGifFrameByIndex(1).m_bm->getAddr(0, 0), Rgba(255, 10, 20, 30));
    EXPECT_EQ(GIFMovie::create("anim/none.gif"), nullptr);
    EXPECT_EQ(GIFMovie::create(nullptr), nullptr);
    // A file that exists but is empty fails like a missing one, with null.
    write("anim/empty.gif", "");
    EXPECT_EQ(GIFMovie::create("anim/empty.gif"), nullptr);
}

} // namespace

TEST_F(FileUtilityTest, WithoutTheJavaPartImagesAreCountedInTheAssetFolder) {
    write("content/Nail/color/1.png", "");
    write("content/Nail/color/2.png", "");
    // The gap in the numbering shows that files are counted: the result is 3, not the highest
    // number, 5.
    write("content/Nail/color/5.png", "");
    fs::create_directories(path("content/Nail/color/icon"));
    EXPECT_EQ(FileUtility::getImgFileCount("content/Nail/color"), 3); // files only, not the subfolder
    EXPECT_EQ(FileUtility::getImgFileCount("content/Nail/none"), 0);
    EXPECT_EQ(FileUtility::getStoragePath(), "");
}
