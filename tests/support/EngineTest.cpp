/*
 * Gives each engine test a known starting state and undoes it afterwards. SetUp starts the log
 * capture, saves the file lookup settings, fixes the clock and installs a view without a context;
 * TearDown takes these down and then turns unexamined assert lines into failures. The capture
 * links the two: searching the log marks the lines it matches, and only unmarked asserts count at
 * the end.
 */
#include "support/EngineTest.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/studio/LayoutReader.h"

#include <cstdlib>
#include <filesystem>

#ifdef RINK_TESTS_WITH_GAME
#include "AppDelegateScenes.h"
#endif

namespace enginetest {

// The sink holds this object's address, so the capture must stay where it is until the destructor
// takes the sink out.
LogCapture::LogCapture() {
    _previous =
        engine::setLogSink([this](engine::LogLevel level, const std::string& tag, const std::string& msg) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back({level, tag, msg, false});
        });
}

// Captures must end in the reverse order of their creation, otherwise this puts back the sink of
// one that is already gone.
LogCapture::~LogCapture() {
    engine::setLogSink(std::move(_previous));
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

bool LogCapture::contains(const std::string& text) const {
    return count(text) > 0;
}

// Marks each match as checked even though the method is const, which is why the lines are mutable.
// An empty text matches every line and so excuses every assert captured so far.
size_t LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(_mutex);
    size_t n = 0;
    for (auto& l : _lines) {
        if (l.message.find(text) == std::string::npos) continue;
        l.checked = true;
        ++n;
    }
    return n;
}

std::vector<std::string> LogCapture::uncheckedAsserts() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> out;
    for (auto& l : _lines)
        if (!l.checked && l.message.rfind("Assert failed", 0) == 0) out.push_back(l.message);
    return out;
}

// Cleared asserts are gone for good and can no longer fail the test.
void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

void EngineTest::SetUp() {
    _logs = std::make_unique<LogCapture>();
    _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    _resourceRoot = engine::FileUtils::getInstance()->getDefaultResourceRootPath();
    engine::Clock::getInstance()->setManual(kStartTime, 0);
    engine::Clock::getInstance()->setTimeZoneOffset(0);
    auto* director = engine::Director::getInstance();
    director->reset();
    auto* view = engine::GLView::createWithoutContext(engine::Size(640, 960));
    view->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
    director->setOpenGLView(view);
    std::string pattern = (std::filesystem::temp_directory_path() / "rink-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) _tempDir = buf.data();
    // A fresh writable directory and stored-settings database per test.
    engine::FileUtils::getInstance()->setWritablePath(_tempDir + "/writable/");
    engine::UserDefault::setDatabasePath("");
    engine::UserDefault::destroyInstance();
#ifdef RINK_TESTS_WITH_GAME
    // The scene table the game fills at start-up.
    registerGameScenes();
#endif
}

void EngineTest::TearDown() {
    // The settings go first, while the directory that holds their database still exists.
    engine::UserDefault::destroyInstance();
    auto* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(nullptr);
    // As the host does at exit: a mixer started beside the engine thread is joined and closed.
    if (engine::AudioEngine::hasInstance()) engine::AudioEngine::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
    std::error_code ec;
    // The error_code overload does not throw, so a failed removal does not fail the test.
    if (!_tempDir.empty()) std::filesystem::remove_all(_tempDir, ec);
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(_resourceRoot);
    files->setSearchPaths(_searchPaths);
    files->purgeCachedEntries();
    engine::studio::LayoutReader::getInstance()->resetNodeKinds();
    // Runs after the other clean-up, so asserts logged during it count as well; only then does the
    // reset give the log back its former sink.
    for (const std::string& line : _logs->uncheckedAsserts())
        ADD_FAILURE() << "unexpected log line: " << line;
    _logs.reset();
}

} // namespace enginetest
