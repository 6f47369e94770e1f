/*
 * Tests path lookup, reading, writing and folder handling against real files in a temporary
 * folder. Each test lays out files under its own resource root, sets the search paths, and
 * compares what FileUtils answers with what the standard library sees on disk. FileUtils is a
 * single shared object, so the fixture saves its root and restores it afterwards. Failures are
 * checked twice where it matters: by the returned value and by the captured log.
 */
#include "engine/platform/FileUtils.h"
#include "support/EngineTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read at once. Binary mode keeps line endings and other bytes unchanged.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// without an exception.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Isolates the shared FileUtils object by pointing it at a root below the test's temporary folder.
class FileUtilsTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        files = FileUtils::getInstance();
        savedRoot = files->getDefaultResourceRootPath();
        // The trailing slash lets tests join names to root directly.
        root = tempDir() + "/assets/";
        files->setDefaultResourceRootPath(root);
        files->setSearchPaths({});
    }
    void TearDown() override {
        // The shared object is put back before the base class tears down, so the next test does
        // not inherit search paths or a root that belong to this one.
        files->setSearchPaths({});
        files->setDefaultResourceRootPath(savedRoot);
        EngineTest::TearDown();
    }
    // The game's roots for Chinese: the roots, then each with "/csb" and "/content".
    void useGameSearchPaths() {
        // The order is the priority. The plain roots come before any sub-folder, so a name found
        // directly in a root beats the same name in "csb" or "content".
        files->setSearchPaths({"res-normal-zh", "res-normal", "fonts", "res-normal-zh/csb",
                               "res-normal-zh/content", "res-normal/csb", "res-normal/content", "fonts/csb",
                               "fonts/content"});
    }
    FileUtils* files = nullptr;
    std::string root;
    std::string savedRoot;
};

TEST_F(FileUtilsTest, SearchPathsAreStoredUnderTheRootWithATrailingSlash) {
    files->setSearchPaths({"res-normal", "fonts/", "/opt/abs"});
    // With true the path goes to the front, and without it to the end. This is why "res-normal" is
    // at index 1 in the checks below.
    files->addSearchPath("first", true);
    files->addSearchPath("last");
    std::vector<std::string> expected = {root + "first/", root + "res-normal/", root + "fonts/", "/opt/abs/",
                                         root + "last/"};
    EXPECT_EQ(files->getSearchPaths(), expected);

    // Relative entries follow a change of the root.
    files->setDefaultResourceRootPath(tempDir() + "/other");
    // The new root was given without a slash and still gets one. Relative entries must be
    // remembered as they were given, since the stored full path alone could not follow the new
    // root.
    EXPECT_EQ(files->getSearchPaths()[1], tempDir() + "/other/res-normal/");
    EXPECT_EQ(files->getSearchPaths()[3], "/opt/abs/");
}

// Covers lookup by bare name, by a path relative to a search path, and by a path relative to the
// root. The same file can be reached in all three ways, as the icon rows show.
TEST_F(FileUtilsTest, ResolvesInSearchPathOrder) {
    writeText(root + "res-normal-zh/a.png", "zh");
    writeText(root + "res-normal/a.png", "normal");
    writeText(root + "res-normal/b.png", "b");
    writeText(root + "res-normal/content/c.png", "c");
    writeText(root + "res-normal-zh/content/c.png", "zh-c");
    writeText(root + "res-normal/csb/x.csb", "x");
    writeText(root + "fonts/f.ttf", "f");
    writeText(root + "res-normal/content/public/icon_select.png", "icon");
    writeText(root + "res-normal/configs/MakeUpConfig.csv", "csv");
    writeText(root + "res-normal/content/sounds/ui/click.mp3", "mp3");
    std::string outside = tempDir() + "/outside.txt";
    writeText(outside, "abs");
    useGameSearchPaths();

    struct Case {
        std::string name;
        std::string expected; // relative to the root; "" = not found
    };
    const Case cases[] = {
        {"a.png", "res-normal-zh/a.png"},         // language root before the shared root
        {"b.png", "res-normal/b.png"},            //
        {"c.png", "res-normal-zh/content/c.png"}, // first hit among the sub-folders
        {"x.csb", "res-normal/csb/x.csb"},        //
        {"f.ttf", "fonts/f.ttf"},                 //
        {"content/public/icon_select.png", "res-normal/content/public/icon_select.png"},
        {"public/icon_select.png", "res-normal/content/public/icon_select.png"},
        {"res-normal/content/public/icon_select.png", "res-normal/content/public/icon_select.png"},
        {"res-normal/configs/MakeUpConfig.csv", "res-normal/configs/MakeUpConfig.csv"},
        {"configs/MakeUpConfig.csv", "res-normal/configs/MakeUpConfig.csv"},
        {"sounds/ui", "res-normal/content/sounds/ui"},   // folders resolve like files
        {"sounds/ui/", "res-normal/content/sounds/ui/"}, //
        {"missing.png", ""},
        {"res-normal/missing.png", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty expected value stands for "not found" and must not be joined to root. For
        // "c.png" the three plain roots and "res-normal-zh/csb" have no such file, so
        // "res-normal-zh/content" wins before "res-normal/content" is tried.
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected.empty() ? "" : root + c.expected);
    }
    // An absolute path skips the search paths and comes back unchanged if it exists, or empty if
    // it does not.
    EXPECT_EQ(files->fullPathForFilename(outside), outside);
    EXPECT_EQ(files->fullPathForFilename(tempDir() + "/nothing.txt"), "");

    EXPECT_TRUE(files->isFileExist("a.png"));
    // Lookup accepts folders, but the two existence checks tell them apart from files.
    EXPECT_FALSE(files->isFileExist("sounds/ui"));
    EXPECT_TRUE(files->isDirectoryExist("sounds/ui"));
    EXPECT_FALSE(files->isDirectoryExist("a.png"));
    EXPECT_FALSE(files->isFileExist("missing.png"));
    // The text "zh" has 2 bytes and "normal" has 6, so this also shows which copy was found. A
    // missing file gives -1, which keeps it distinct from an empty one.
    EXPECT_EQ(files->getFileSize("a.png"), 2);
    EXPECT_EQ(files->getFileSize("missing.png"), -1);

    // A remembered hit that has gone away falls through to the next search path.
    fs::remove(root + "res-normal-zh/a.png");
    EXPECT_EQ(files->fullPathForFilename("a.png"), root + "res-normal/a.png");
    EXPECT_EQ(files->getStringFromFile("a.png"), "normal");
}

TEST_F(FileUtilsTest, WithoutSearchPathsNamesResolveUnderTheRoot) {
    writeText(root + "configs/strings.csv", "id,content\r\n");
    EXPECT_EQ(files->fullPathForFilename("configs/strings.csv"), root + "configs/strings.csv");
}

TEST_F(FileUtilsTest, ReadsBytesAndTextAndLogsAMissingFileOnce) {
    // The length is given because the text holds a NUL after the first letter. With the line break
    // and the 0xFF byte, any text conversion on the way would show.
    std::string bytes("a\0b\r\n\xff", 6);
    writeText(root + "res-normal/bin.dat", bytes);
    writeText(root + "res-normal/empty.txt", "");
    useGameSearchPaths();

    auto data = files->getDataFromFile("bin.dat");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files->getStringFromFile("bin.dat"), bytes);
    EXPECT_TRUE(files->getDataFromFile("empty.txt").empty());
    // An empty file and a missing one both read as empty. Only the log tells them apart, so
    // nothing may have been logged up to here.
    EXPECT_EQ(logs().lines().size(), 0u);

    EXPECT_TRUE(files->getDataFromFile("missing.csv").empty());
    EXPECT_EQ(files->getStringFromFile("missing.csv"), "");
    EXPECT_EQ(logs().count("missing.csv"), 2u); // one line per failed read
    EXPECT_TRUE(logs().contains("file not found: missing.csv"));

    // A folder is not a file to read.
    fs::create_directories(root + "res-normal/folder");
    EXPECT_TRUE(files->getDataFromFile("folder").empty());
    EXPECT_TRUE(logs().contains("not a regular file"));
}

TEST_F(FileUtilsTest, WritablePathIsSettableAndEndsInASlash) {
    EXPECT_EQ(files->getWritablePath(), tempDir() + "/writable/");
    EXPECT_TRUE(fs::is_directory(tempDir() + "/writable"));

    files->setWritablePath(tempDir() + "/deep/er/data");
    // Setting the path creates the missing folders on the way and adds the slash.
    EXPECT_EQ(files->getWritablePath(), tempDir() + "/deep/er/data/");
    EXPECT_TRUE(fs::is_directory(tempDir() + "/deep/er/data"));
}

TEST_F(FileUtilsTest, DefaultWritablePathIsThePerUserDataFolder) {
    // The value is copied into a string because the pointer from getenv may become invalid once
    // the variable is changed. The optional keeps an unset variable apart from one set to nothing.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    auto savedXdg = saved("XDG_DATA_HOME");
    auto savedHome = saved("HOME");

    struct Case {
        std::optional<std::string> xdg;
        std::string home;
        std::string expected;
    };
    const std::string t = tempDir();
    const Case cases[] = {
        {t + "/xdg", t + "/home", t + "/xdg/rink-salon/"},
        {std::nullopt, t + "/home", t + "/home/.local/share/rink-salon/"},
        {std::string("relative/xdg"), t + "/home",
         t + "/home/.local/share/rink-salon/"}, // relative is ignored
        {std::string(""), t + "/home", t + "/home/.local/share/rink-salon/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The restore helper also serves to set up a case, since it can unset the variable as well
        // as set it.
        restore("XDG_DATA_HOME", c.xdg);
        setenv("HOME", c.home.c_str(), 1);
        // An empty path asks for the default, which is worked out again from the environment just
        // changed. An absolute XDG_DATA_HOME wins. If it is unset, empty or relative, the folder
        // under HOME is used.
        files->setWritablePath("");
        EXPECT_EQ(files->getWritablePath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // The environment belongs to the whole process, so later tests would see these values. The
    // loop uses EXPECT and not ASSERT, so a mismatch does not skip this step.
    restore("XDG_DATA_HOME", savedXdg);
    restore("HOME", savedHome);
}

TEST_F(FileUtilsTest, DirectoriesCreateListCountAndRemove) {
    std::string dir = tempDir() + "/a/b/c";
    EXPECT_TRUE(files->createDirectory(dir));
    EXPECT_TRUE(files->createDirectory(dir)); // existing is fine
    EXPECT_TRUE(fs::is_directory(dir));
    writeText(tempDir() + "/blocker", "x");
    // A regular file stands where a parent folder would be needed, so creation has to fail.
    EXPECT_FALSE(files->createDirectory(tempDir() + "/blocker/sub"));

    writeText(root + "res-normal/content/nail/icon/2.png", "2");
    writeText(root + "res-normal/content/nail/icon/1.png", "1");
    writeText(root + "res-normal/content/nail/icon/10.png", "10");
    fs::create_directories(root + "res-normal/content/nail/icon/sub");
    // A relative link target is resolved from the link's own folder, so this one points to the
    // neighbouring file.
    fs::create_symlink("1.png", root + "res-normal/content/nail/icon/link.png");
    fs::create_symlink("nowhere.png", root + "res-normal/content/nail/icon/dangling.png");
    useGameSearchPaths();

    // Names are sorted as text, not as numbers: "10.png" comes before "2.png". Listing includes
    // folders and links, even a link that leads nowhere.
    std::vector<std::string> expected = {"1.png", "10.png", "2.png", "dangling.png", "link.png", "sub"};
    EXPECT_EQ(files->listFiles("nail/icon"), expected);
    // Counted are 1.png, 2.png, 10.png and link.png. The dangling link and the folder "sub" do not
    // count.
    EXPECT_EQ(files->countFilesInDirectory("nail/icon"), 4); // regular files, links to them included
    EXPECT_EQ(files->countFilesInDirectory("nail/missing"), 0);
    EXPECT_TRUE(files->listFiles("nail/missing").empty());

    EXPECT_TRUE(files->removeFile(root + "res-normal/content/nail/icon/2.png"));
    EXPECT_FALSE(files->removeFile(root + "res-normal/content/nail/icon/2.png"));
    EXPECT_TRUE(files->renameFile(root + "res-normal/content/nail/icon/10.png", tempDir() + "/moved.png"));
    EXPECT_EQ(readText(tempDir() + "/moved.png"), "10");

    // Removal takes the contents along but does not follow links out of the folder.
    writeText(tempDir() + "/keep/precious.txt", "keep");
    // The link leads out of the folder about to be removed. Deleting must take the link itself and
    // leave its target, which the check on precious.txt confirms.
    fs::create_directory_symlink(tempDir() + "/keep", tempDir() + "/a/b/c/link");
    writeText(tempDir() + "/a/b/c/file.txt", "x");
    EXPECT_TRUE(files->removeDirectory(tempDir() + "/a"));
    EXPECT_FALSE(fs::exists(tempDir() + "/a"));
    EXPECT_EQ(readText(tempDir() + "/keep/precious.txt"), "keep");
    EXPECT_TRUE(files->removeDirectory(tempDir() + "/a")); // already gone
    // A regular file is refused, and so are the file system root and an empty path, while a folder
    // that is already gone counts as success.
    EXPECT_FALSE(files->removeDirectory(tempDir() + "/moved.png"));
    EXPECT_FALSE(files->removeDirectory("/"));
    EXPECT_FALSE(files->removeDirectory(""));
}

// Runs fn where the directory permissions hold: as an unprivileged user in a child process when the tests
// run as root. Returns fn's result.
bool runWithoutPrivileges(const std::function<bool()>& fn) {
    // Folder permissions do not stop root, so only that case needs a child process.
    if (geteuid() != 0) return fn();
    pid_t pid = fork();
    if (pid == 0) {
        // The group has to be changed first, because after setuid the process no longer has the
        // right to change it. If either step fails, fn is not run and the result is false.
        bool ok = setgid(65534) == 0 && setuid(65534) == 0 && fn();
        // _exit ends the child without running exit handlers or flushing inherited buffers, so it
        // cannot repeat output of the test program. The exit status is the only result that
        // reaches the parent.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal counts as false, just like one that reports failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    std::string dir = tempDir() + "/records";
    writeText(dir + "/ModelInfoFile.txt", "old");
    std::string text = "new content";
    EXPECT_TRUE(files->writeFileAtomically(dir + "/ModelInfoFile.txt", text.data(), text.size()));
    EXPECT_EQ(readText(dir + "/ModelInfoFile.txt"), text);
    EXPECT_TRUE(files->writeStringToFile("", dir + "/empty.txt"));
    EXPECT_TRUE(fs::exists(dir + "/empty.txt"));
    EXPECT_EQ(fs::file_size(dir + "/empty.txt"), 0u);
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before comparing. Upper
    // case sorts before lower case, which puts ModelInfoFile.txt first. Any leftover temporary
    // file would appear as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ModelInfoFile.txt", "empty.txt"}));
}

TEST_F(FileUtilsTest, AtomicWriteFailureLeavesTheOldFile) {
    std::string dir = tempDir() + "/locked";
    std::string target = dir + "/ModelInfoFile.txt";
    writeText(target, "old");
    // The unprivileged user must be able to pass through the temporary folder to reach the target.
    // Mode 0555 on the inner folder then forbids creating or renaming entries there.
    chmod(tempDir().c_str(), 0755);
    chmod(dir.c_str(), 0555);
    bool result = runWithoutPrivileges([&] {
        std::string text = "new";
        bool wrote = files->writeFileAtomically(target, text.data(), text.size());
        // The log is checked inside the callback, because lines captured in a child process are
        // not seen by the parent.
        return !wrote && logs().contains("cannot write " + target);
    });
    // Write permission is restored before the checks, so the folder can be cleaned up later
    // whatever they find.
    chmod(dir.c_str(), 0755);
    EXPECT_TRUE(result) << "the write into a read-only folder must fail and log";
    EXPECT_EQ(readText(target), "old");
    // The one entry is the old file, so the failed write left no temporary behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Other failures: no such folder, and a folder in the way of the target.
    EXPECT_FALSE(files->writeStringToFile("x", tempDir() + "/no/such/dir/file.txt"));
    fs::create_directories(tempDir() + "/in-the-way/inner");
    // The target is a folder with contents, which a file must not replace. The single entry
    // checked below shows that no temporary was left inside it.
    EXPECT_FALSE(files->writeStringToFile("x", tempDir() + "/in-the-way"));
    EXPECT_TRUE(fs::is_directory(tempDir() + "/in-the-way/inner"));
    EXPECT_EQ(std::distance(fs::directory_iterator(tempDir() + "/in-the-way"), fs::directory_iterator()), 1);
    // The last two failures are logged in this process. The first one is logged here too when the
    // callback ran directly, which makes 3, but as root it happened in the child, which leaves 2.
    EXPECT_EQ(logs().count("cannot write"), geteuid() == 0 ? 2u : 3u);
}

} // namespace
