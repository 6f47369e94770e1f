// The host run in-process, headless: scripted input reaches listeners at design coordinates, lifecycle
// events reach the app, screenshots show the frame the right way up.
#include "support/GLTest.h"

#include "DeviceCard.h"
#include "Host.h"
#include "HostOptions.h"
#include "InputScript.h"
#include "WindowGLView.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

using engine::Director;

// Wall time in microseconds since the epoch, the same scale as a WallTime's seconds times 1000000
// plus its microseconds, so the clock test can compare the two. A steady clock would not do, as it
// has no fixed epoch.
int64_t nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// One event as a listener got it. For a key, `id` holds the key code and `point` stays at zero;
// for a touch, `id` is the finger. `frame` is the director's count of finished frames at that
// moment, so an event in the first frame carries 0.
struct Seen {
    std::string what;
    int id;
    engine::Vec2 point;
    unsigned frame;
};

// Fills the bottom half of the frame red and the top half blue, with GL alone.
class HalvesNode : public engine::Node {
public:
    // The node goes to the autorelease pool, so the caller has to give it to a parent or retain it
    // to keep it beyond the pool's next clearing.
    static HalvesNode* create() {
        auto* n = new HalvesNode();
        n->init();
        n->autorelease();
        return n;
    }
    void draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t) override {
        // The command is a member because the renderer is handed its address and calls `func`
        // after this method has set it up; a local would be gone by then. The function captures
        // nothing and asks for the frame size when it runs.
        _command.init(0);
        _command.func = [] {
            auto size = Director::getInstance()->getOpenGLView()->getFrameSize();
            int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
            // glClear ignores the viewport but respects the scissor box, so two clears can paint
            // two halves. GL counts rows from the bottom, which makes the box at y 0 the lower
            // half. The upper box takes `h - h / 2` rows so that an odd height leaves no gap: 97
            // rows split into 48 and 49.
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, w, h / 2);
            glClearColor(1, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glScissor(0, h / 2, w, h - h / 2);
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            // Scissoring is GL state that outlasts this command; left on, it would crop what is
            // cleared or drawn next to the top half.
            glDisable(GL_SCISSOR_TEST);
        };
        renderer->addCommand(&_command);
    }

private:
    engine::CustomCommand _command;
};

// Clears the frame to a colour of the frame's number (the director's count of frames run before it: 0 red,
// 1 green, 2 blue, then again) and counts the frames it was drawn in into `drawn`.
class FrameColourNode : public engine::Node {
public:
    // The node keeps the pointer and writes through it in `draw`, so the counter must live as long
    // as the node can still be drawn.
    static FrameColourNode* create(int* drawn) {
        auto* n = new FrameColourNode();
        n->init();
        n->_drawn = drawn;
        n->autorelease();
        return n;
    }
    void draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t) override {
        // Counted when the scene is visited, not when the command runs, so the number tells how
        // often the node was asked to draw.
        ++*_drawn;
        _command.init(0);
        _command.func = [] {
            static const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            // The frame number is read when the command runs. Frame 1 gives 1 and green, frame 5
            // gives 5 % 3 = 2 and blue, frame 7 gives 1 and green again, so neighbouring frames
            // differ in colour and a picture taken one frame off shows.
            const float* c = colours[Director::getInstance()->getTotalFrames() % 3];
            glClearColor(c[0], c[1], c[2], 1);
            glClear(GL_COLOR_BUFFER_BIT);
        };
        renderer->addCommand(&_command);
    }

private:
    int* _drawn = nullptr;
    engine::CustomCommand _command;
};

// Reads a picture into the caller's buffer. The outputs are written on success alone; after a
// failure they keep what they held. The callers index the bytes as four per pixel, top row first.
bool readPng(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
    auto* image = new engine::Image();
    bool ok = image->initWithImageFile(path);
    if (ok) {
        // The pixels belong to the image, so they are copied out before the release below, which
        // also runs when loading failed.
        rgba.assign(image->getData(), image->getData() + image->getDataLen());
        w = image->getWidth();
        h = image->getHeight();
    }
    image->release();
    return ok;
}

class HostTest : public enginetest::EngineTest {
protected:
    // The base that the tests change to suit: no window, a fixed number of loop turns, no Java
    // part, and settings written under the test's own temporary folder so that runs do not share
    // them.
    host::HostOptions headless(int frames) {
        host::HostOptions o;
        o.headless = true;
        o.frames = frames;
        o.java = false;
        o.writableDir = tempDir() + "/writable";
        return o;
    }
    std::string writeFile(const std::string& name, const std::string& text) {
        std::string path = tempDir() + "/" + name;
        // The unnamed stream is destroyed at the end of this statement, which closes the file; the
        // text is therefore complete before the path is handed to the host.
        std::ofstream(path) << text;
        return path;
    }
    // A host without a game whose scene records touches and keys.
    int runRecording(host::HostOptions options, std::vector<Seen>& seen) {
        host::Host h(options);
        h.setGameLibrary("");
        // The factory and the listeners hold a reference to `seen`, so the vector must outlive the
        // run. The callers declare it before the call and read it afterwards.
        h.setEmptySceneFactory([&seen] {
            auto* scene = engine::Scene::create();
            auto* touches = engine::EventListenerTouchOneByOne::create();
            auto note = [&seen](const char* what) {
                return [&seen, what](engine::Touch* t, engine::Event*) {
                    seen.push_back(
                        {what, t->getID(), t->getLocation(), Director::getInstance()->getTotalFrames()});
                };
            };
            // This callback returns a bool where the others return nothing, so it wraps `note`
            // instead of taking its result directly. Returning true claims the touch; without that
            // the later move and end would not come to this listener. `note` is captured by value
            // because it is a local of the factory, gone when the scene runs.
            touches->onTouchBegan = [note](engine::Touch* t, engine::Event* e) {
                note("down")(t, e);
                return true;
            };
            touches->onTouchMoved = note("move");
            touches->onTouchEnded = note("up");
            touches->onTouchCancelled = note("cancel");
            auto* keys = engine::EventListenerKeyboard::create();
            keys->onKeyPressed = [&seen](int code, engine::Event*) {
                seen.push_back({"key down", code, {}, Director::getInstance()->getTotalFrames()});
            };
            keys->onKeyReleased = [&seen](int code, engine::Event*) {
                seen.push_back({"key up", code, {}, Director::getInstance()->getTotalFrames()});
            };
            auto* dispatcher = Director::getInstance()->getEventDispatcher();
            // Both listeners are tied to the scene, so they hear events as part of the scene that
            // is shown.
            dispatcher->addEventListenerWithSceneGraphPriority(touches, scene);
            dispatcher->addEventListenerWithSceneGraphPriority(keys, scene);
            return scene;
        });
        return h.run();
    }
};

TEST_F(HostTest, ScriptedTouchesAndKeysReachListenersAtDesignCoordinates) {
    auto options = headless(8);
    options.width = 320; // half the design size: frame pixels and design points differ
    options.height = 480;
    // The comment line counts, so `fly away` is the script's eighth line, the number the log must
    // name. A `#` after an event starts a comment as well. Eight frames leave room for the last
    // event at frame 6.
    options.scriptFile = writeFile("input.txt", "# a drag, a second finger and the back key\n"
                                                "1 down 0 100 200\n"
                                                "3 move 0 150.5 250\n"
                                                "4 down 1 600 900   # top right\n"
                                                "4 up 1 600 900\n"
                                                "5 up 0 150.5 250\n"
                                                "6 key back\n"
                                                "6 fly away\n");
    std::vector<Seen> seen;
    ASSERT_EQ(runRecording(options, seen), 0);
    // Six good lines make seven entries, since `key back` is a press and a release in the same
    // frame. The two events of frame 4 must keep their order in the file. A point such as 100, 200
    // is pixel 50, 100 in this half-size frame and has to come back doubled.
    const std::vector<Seen> expected = {
        {"down", 0, {100, 200}, 1}, {"move", 0, {150.5f, 250}, 3}, {"down", 1, {600, 900}, 4},
        {"up", 1, {600, 900}, 4},   {"up", 0, {150.5f, 250}, 5},   {"key down", 6, {}, 6},
        {"key up", 6, {}, 6},
    };
    // A fatal check, because the loop below indexes `expected` by the length of `seen`.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].what, expected[i].what) << i;
        EXPECT_EQ(seen[i].id, expected[i].id) << i;
        EXPECT_NEAR(seen[i].point.x, expected[i].point.x, 1.0) << i; // one frame pixel is two points here
        EXPECT_NEAR(seen[i].point.y, expected[i].point.y, 1.0) << i;
        EXPECT_EQ(seen[i].frame, expected[i].frame) << i;
    }
    // A bad line is reported and skipped; the run itself still ended with 0 above.
    EXPECT_TRUE(logs().contains("input.txt:8: unknown event"));
}

TEST_F(HostTest, BackgroundStopsFramesUntilForeground) {
    auto options = headless(10);
    // Script frames count loop turns, not drawn frames; otherwise frame 6 would not arrive while
    // drawing is stopped. Both events act on their own turn: turns 2 to 5 draw nothing, and turns
    // 0, 1, 6, 7, 8 and 9 make the six frames expected below.
    options.scriptFile = writeFile("life.txt", "2 background\n6 foreground\n");
    std::vector<Seen> seen;
    ASSERT_EQ(runRecording(options, seen), 0);
    // Ten loop turns, four of them in the background without a frame.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 6u);
}

TEST_F(HostTest, ScreenshotsShowTheFrameTheRightWayUp) {
    auto options = headless(4);
    options.width = 64;
    options.height = 96;
    options.screenshotFile = tempDir() + "/last.png";
    options.screenshotEvery = 2;
    options.screenshotDir = tempDir() + "/every";
    host::Host h(options);
    h.setGameLibrary("");
    h.setEmptySceneFactory([] {
        auto* scene = engine::Scene::create();
        scene->addChild(HalvesNode::create());
        return scene;
    });
    ASSERT_EQ(h.run(), 0);
    ASSERT_GE(h.firstFrameSeconds(), 0.0);

    // Frames are numbered from 1 in the file names, so every second one of four is 2 and 4. The
    // final picture is a separate file and must be the right way up too.
    for (const std::string& file : {tempDir() + "/last.png", tempDir() + "/every/frame-000002.png",
                                    tempDir() + "/every/frame-000004.png"}) {
        std::vector<uint8_t> px;
        int w = 0, ht = 0;
        ASSERT_TRUE(readPng(file, px, w, ht)) << file;
        ASSERT_EQ(w, 64);
        ASSERT_EQ(ht, 96);
        // The PNG's first row is the top one while GL's first row is the bottom one, so a picture
        // saved without turning it over would swap the two colours checked below. Pixel 10, 5 of a
        // 64-wide picture starts at byte (5 * 64 + 10) * 4 = 1320.
        auto at = [&](int x, int y) {
            return engine::Color4B(px[(y * w + x) * 4], px[(y * w + x) * 4 + 1], px[(y * w + x) * 4 + 2],
                                   px[(y * w + x) * 4 + 3]);
        };
        EXPECT_TRUE(enginetest::colorNear(at(10, 5), engine::Color4B(0, 0, 255, 255))) << file << " top";
        EXPECT_TRUE(enginetest::colorNear(at(50, 90), engine::Color4B(255, 0, 0, 255))) << file << " bottom";
    }
    EXPECT_FALSE(std::filesystem::exists(tempDir() + "/every/frame-000001.png"));
    EXPECT_FALSE(std::filesystem::exists(tempDir() + "/every/frame-000003.png"));
}

TEST_F(HostTest, WithShotsOnlyEveryFrameRunsAndTheListedOnesAreSavedAsDrawn) {
    auto options = headless(7);
    options.width = 32;
    options.height = 48;
    options.screenshotFrames = {2, 6};
    options.screenshotDir = tempDir() + "/at";
    options.screenshotFile = tempDir() + "/last.png";
    // The option must not change what the scene goes through: the counter below still expects a
    // draw for each frame, whether or not its picture is kept.
    options.drawShotsOnly = true;
    host::Host h(options);
    h.setGameLibrary("");
    int drawn = 0;
    h.setEmptySceneFactory([&drawn] {
        auto* scene = engine::Scene::create();
        scene->addChild(FrameColourNode::create(&drawn));
        return scene;
    });
    ASSERT_EQ(h.run(), 0);
    // Seven frames and the one after the last for the screenshot, each visited and drawn.
    EXPECT_EQ(drawn, 8);
    // Frame N is the director's frame N - 1; the last screenshot is drawn after the seventh frame.
    const std::vector<std::pair<std::string, engine::Color4B>> expected = {
        {tempDir() + "/at/frame-000002.png", engine::Color4B(0, 255, 0, 255)},
        {tempDir() + "/at/frame-000006.png", engine::Color4B(0, 0, 255, 255)},
        {tempDir() + "/last.png", engine::Color4B(0, 255, 0, 255)},
    };
    for (const auto& [file, colour] : expected) {
        std::vector<uint8_t> px;
        int w = 0, ht = 0;
        ASSERT_TRUE(readPng(file, px, w, ht)) << file;
        ASSERT_EQ(w, 32);
        ASSERT_EQ(ht, 48);
        // The first pixel, one inside (776 is row 24, column 8 of a picture 32 wide) and the last,
        // to see that the colour covers the whole picture.
        for (int i : {0, 16 * 48 + 8, 32 * 48 - 1})
            EXPECT_TRUE(enginetest::colorNear(
                engine::Color4B(px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]), colour))
                << file << " pixel " << i;
    }
    for (int frame : {1, 3, 4, 5, 7}) {
        char name[32];
        std::snprintf(name, sizeof name, "/at/frame-%06d.png", frame);
        EXPECT_FALSE(std::filesystem::exists(tempDir() + name)) << name;
    }
}

TEST_F(HostTest, MissingScriptFailsTheRun) {
    auto options = headless(2);
    options.scriptFile = tempDir() + "/nope.txt";
    std::vector<Seen> seen;
    EXPECT_EQ(runRecording(options, seen), 1);
    EXPECT_TRUE(logs().contains("cannot read script"));
}

TEST_F(HostTest, ScriptThatIsAFolderFailsTheRun) {
    auto options = headless(2);
    options.scriptFile = tempDir();
    std::vector<Seen> seen;
    EXPECT_EQ(runRecording(options, seen), 1);
    EXPECT_TRUE(logs().contains("it is a folder"));
    // No frame ran: the script is read before the loop starts, so a bad one costs nothing but the
    // start.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
}

TEST_F(HostTest, ScriptThatIsNotARegularFileOrTooLargeFailsTheRunAtOnce) {
    std::string fifo = tempDir() + "/script.fifo";
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so the host has
    // to look at the kind of file before it opens it. /dev/zero in the list below is the other
    // kind of trap: it opens at once but has no end.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string large = tempDir() + "/large.txt";
    {
        std::ofstream out(large);
        out << "0 down 0 1 2\n";
    }
    // Growing a file this way fills it with zero bytes after the text. The content still starts
    // with a good event, so it is the size alone that gets this file refused.
    std::filesystem::resize_file(large, host::InputScript::kMaxFileBytes + 1); // 4 MiB and a byte
    std::string atLimit = tempDir() + "/limit.txt";
    {
        std::ofstream out(atLimit);
        out << "1 key back\n";
    }
    // Exactly the limit is still accepted. The zero bytes after the first line do not stop the
    // run, and the key on that line is still played.
    std::filesystem::resize_file(atLimit, host::InputScript::kMaxFileBytes);
    struct Case {
        std::string path;
        const char* log; // empty: the run goes ahead
    };
    for (const Case& c :
         {Case{fifo, "it is not a regular file"}, Case{"/dev/zero", "it is not a regular file"},
          Case{large, "it is larger than 4 MiB"}, Case{atLimit, ""}}) {
        // The Director is shared by all the runs of the process and keeps its frame count after a
        // run, so it is reset before each case for the check that no frame ran.
        Director::getInstance()->reset();
        auto options = headless(3);
        options.scriptFile = c.path;
        std::vector<Seen> seen;
        auto begin = std::chrono::steady_clock::now();
        int code = runRecording(options, seen);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (*c.log) {
            EXPECT_EQ(code, 1) << c.path;
            EXPECT_TRUE(logs().contains(std::string("cannot read script ") + c.path + ": " + c.log))
                << c.path;
            EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u) << c.path;
        } else {
            EXPECT_EQ(code, 0) << c.path;
            // One `key back` gives a press and a release. The check is fatal because the next line
            // reads the first entry.
            ASSERT_EQ(seen.size(), 2u) << "the back key of the file's first line";
            EXPECT_EQ(seen[0].what, "key down");
        }
        EXPECT_LT(seconds, 20.0) << c.path << ": nothing blocks or reads without end";
        // The logs are emptied so that a message of this case cannot satisfy the check of the next
        // one.
        logs().clear();
    }
}

TEST_F(HostTest, ScreenshotThatCannotBeWrittenFailsTheRunBeforeItStarts) {
    auto options = headless(2);
    // A path below a plain file cannot be made into a folder whatever rights the user has, so this
    // fails for root too, where a read-only folder would not.
    std::string file = writeFile("plain.txt", "not a folder");
    for (bool every : {false, true}) {
        // A copy for each pass, so the final screenshot asked for in the first pass is not still
        // set in the second.
        auto o = options;
        if (every) {
            o.screenshotEvery = 1;
            o.screenshotDir = file + "/shots";
        } else {
            o.screenshotFile = file + "/end.png";
        }
        std::vector<Seen> seen;
        EXPECT_EQ(runRecording(o, seen), 1) << every;
        // The check takes the start of the path only. The folder is the plain file itself for the
        // final picture and `/shots` below it for the repeated ones, and both begin with this
        // text.
        EXPECT_TRUE(logs().contains("cannot write screenshots into " + file)) << every;
        EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u) << every;
        logs().clear();
    }
}

TEST_F(HostTest, HeadlessClockStartsAtTheFixedInstantOrTheOneGiven) {
    struct Case {
        int64_t start;
        bool now;
    };
    // The fixed default, a start given as one day after the epoch, and the current time. In the
    // last case the start of 0 is not used, as the flag takes its place.
    for (Case c : {Case{host::HostOptions::kDefaultStartTime, false}, Case{86400, false}, Case{0, true}}) {
        Director::getInstance()->reset(); // the previous run ended the director
        auto options = headless(6);
        options.startTime = c.start;
        options.startNow = c.now;
        engine::WallTime seen{};
        unsigned frames = 0;
        host::Host h(options);
        h.setGameLibrary("");
        h.setEmptySceneFactory([&] {
            auto* scene = engine::Scene::create();
            // Time and frame count are taken in the same callback, so they belong together
            // whichever frame it runs in. `frames` staying 0 would mean that it did not run, which
            // is checked after the run.
            scene->schedule(
                [&](float) {
                    seen = engine::Clock::getInstance()->wallTime();
                    frames = Director::getInstance()->getTotalFrames() + 1; // steps taken, this one included
                },
                0, 0, 0, "read");
            return scene;
        });
        // The two readings enclose the run. The host picks its start somewhere between them, so
        // that start can be checked as a range but not as an exact value.
        int64_t before = nowMicros();
        ASSERT_EQ(h.run(), 0);
        int64_t after = nowMicros();
        ASSERT_GT(frames, 0u);
        if (c.now) {
            // Started at some instant of the run, then moved on by the frames taken, not by real time.
            int64_t stepped = std::llround(frames * 1e6 / 60);
            int64_t at = seen.sec * 1000000 + seen.usec;
            EXPECT_GE(at, before + stepped - 1);
            EXPECT_LE(at, after + stepped + 1);
        } else {
            // Six frames make a tenth of a second, too little to carry into the seconds, so these
            // must equal the start exactly. After one frame the microseconds are about 16667.
            EXPECT_EQ(seen.sec, c.start);
            EXPECT_NEAR(static_cast<double>(seen.usec), frames * 1e6 / 60, 1) << "a start without fraction";
        }
    }
    EXPECT_EQ(host::HostOptions::kDefaultStartTime, 1767268800); // 2026-01-01 12:00:00 UTC
}

TEST_F(HostTest, SigtermEndsTheRunCleanlyWithSettingsFlushed) {
    // Far more frames than are needed, so that an early end can come from the signal alone.
    auto options = headless(1000);
    options.screenshotFile = tempDir() + "/end.png";
    struct sigaction before {};
    // With a null new action the call changes nothing and just reports the handler in place, to be
    // compared after the run.
    sigaction(SIGTERM, nullptr, &before);
    host::Host h(options);
    h.setGameLibrary("");
    h.setEmptySceneFactory([] {
        auto* scene = engine::Scene::create();
        scene->schedule(
            [](float) {
                // The callback runs each frame but acts in one, at count 3. The setting is stored
                // right before the signal and not flushed here, so whatever reaches the file was
                // flushed by the host as it ended.
                if (Director::getInstance()->getTotalFrames() != 3) return;
                engine::UserDefault::getInstance()->setStringForKey("unflushed", "kept");
                std::raise(SIGTERM);
            },
            "stop");
        return scene;
    });
    // A program ended by a signal is reported as 128 plus its number by shells; for SIGTERM that
    // is 143. The host returns this itself, after its normal ending.
    EXPECT_EQ(h.run(), 128 + SIGTERM);
    EXPECT_EQ(h.stopSignal(), SIGTERM);
    EXPECT_EQ(h.framesRun(), 4); // frame 3 raised it; the loop stops before frame 4
    EXPECT_TRUE(logs().contains("SIGTERM at frame 4: ending the run"));
    // The final picture is written even though the run stopped long before its thousand frames.
    EXPECT_TRUE(std::filesystem::exists(tempDir() + "/end.png"));
    // The host's handler is gone again: the process has its own back.
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    engine::UserDefault::destroyInstance(); // closes without flushing: only what was flushed is read back
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("unflushed"), "kept");
}

TEST(HostOptions, ParsesEveryOptionAndRefusesBadValues) {
    // The first entry is the program's name, which the parser passes over. `--screenshot-every`
    // and `--screenshot-at` take two values each and share one folder, `screenshotDir`: together
    // they pass when both name the same one, as here, while the bad list has a pair with two
    // different folders.
    const char* good[] = {"rink-salon",
                          "--headless",
                          "--frames",
                          "30",
                          "--size",
                          "1080x1920",
                          "--language",
                          "zh",
                          "--writable-dir",
                          "/tmp/w",
                          "--script",
                          "s.txt",
                          "--screenshot",
                          "a.png",
                          "--screenshot-every",
                          "10",
                          "shots",
                          "--no-java",
                          "--screenshot-at",
                          "90,30,60,30",
                          "shots",
                          "--draw-shots-only",
                          "--no-java-archive",
                          "--write-java-archive",
                          "/tmp/a.jsa"};
    host::HostOptions o;
    std::string error;
    ASSERT_TRUE(host::parseHostOptions(static_cast<int>(std::size(good)), good, o, error)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_EQ(o.language, "zh");
    EXPECT_EQ(o.writableDir, "/tmp/w");
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.screenshotFile, "a.png");
    EXPECT_EQ(o.screenshotEvery, 10);
    EXPECT_EQ(o.screenshotDir, "shots");
    // The list was given as 90,30,60,30: it comes back sorted and without the duplicate.
    EXPECT_EQ(o.screenshotFrames, (std::vector<int>{30, 60, 90}));
    EXPECT_TRUE(o.drawShotsOnly);
    EXPECT_FALSE(o.java);
    EXPECT_FALSE(o.javaArchive);
    EXPECT_EQ(o.javaArchiveOut, "/tmp/a.jsa");

    // Each row is one command line without the program's name. The rows cover missing values, an
    // option standing where a value belongs, text left over after a number, empty list items, and
    // values just past a limit such as a width of 16385.
    const std::vector<std::vector<const char*>> bad = {
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "12x"},
        {"--size", "640"},
        {"--size", "0x960"},
        {"--size", "640x960x2"},
        {"--language", "fr"},
        {"--screenshot-every", "0", "d"},
        {"--screenshot-every", "5"},
        {"--screenshot-every", "5", "--frames", "10"},
        {"--screenshot-at", "5,,6", "d"},
        {"--screenshot-at", "0", "d"},
        {"--screenshot-at", "5"},
        {"--screenshot-at", "5,x", "d"},
        {"--screenshot-at", "5", "d", "--screenshot-every", "5", "e"},
        {"--screenshot", "--headless"},
        {"--script"},
        {"--write-java-archive"},
        {"--write-java-archive", "--headless"},
        {"--size", "16385x960"},
        {"--start-time", "yesterday"},
        {"--start-time", "-5"},
        {"--start-time", "2026-02-30T10:00:00Z"},
        {"--start-time", "2026-01-01T25:00:00Z"},
        {"--start-time", "2026-01-01T10:00:00+01"},
        {"--start-time", "9214646400"},           // 2262-01-01: past the clock's 64-bit nanoseconds
        {"--start-time", "99999999999999999999"}, // does not fit 64 bits
        {"--start-time", "2262-04-12T00:00:00Z"},
        {"--start-time", "9999-12-31T23:59:59Z"},
        {"--bogus"},
    };
    for (const auto& args : bad) {
        std::vector<const char*> argv = {"rink-salon"};
        argv.insert(argv.end(), args.begin(), args.end());
        host::HostOptions options;
        std::string shown;
        for (const char* a : args)
            shown += std::string(shown.empty() ? "" : " ") + a;
        // `error` is shared by the rows, so it is emptied first; a message left from an earlier
        // row could otherwise pass for this one's.
        error.clear();
        EXPECT_FALSE(host::parseHostOptions(static_cast<int>(argv.size()), argv.data(), options, error))
            << shown;
        // The option at fault stands first in its row, which is why the first argument is what the
        // message must contain.
        EXPECT_NE(error.find(args[0]), std::string::npos)
            << shown << ": the message names the option: " << error;
    }
}

TEST(HostOptions, SizeMessageStatesTheLimit) {
    const char* argv[] = {"rink-salon", "--size", "20000x960"};
    host::HostOptions o;
    std::string error;
    ASSERT_FALSE(host::parseHostOptions(3, argv, o, error));
    EXPECT_NE(error.find("1 to 16384"), std::string::npos) << error;
}

TEST(HostOptions, StartTimeTakesEpochSecondsUtcTimesAndNow) {
    struct Case {
        const char* text;
        int64_t start;
        bool now;
    };
    // A plain number is taken as epoch seconds. A date is read as UTC with or without the final Z,
    // and the leap day of 2024 is valid. The end of 2261 is the last second accepted, in both
    // spellings. `now` leaves the start at its default and just sets the flag.
    for (Case c :
         {Case{"0", 0, false}, Case{"1700000000", 1700000000, false},
          Case{"2026-01-01T12:00:00Z", 1767268800, false}, Case{"2024-02-29T00:00:01", 1709164801, false},
          Case{"2261-12-31T23:59:59Z", 9214646399, false}, Case{"9214646399", 9214646399, false},
          Case{"now", host::HostOptions::kDefaultStartTime, true}}) {
        const char* argv[] = {"rink-salon", "--start-time", c.text};
        host::HostOptions o;
        std::string error;
        ASSERT_TRUE(host::parseHostOptions(3, argv, o, error)) << c.text << ": " << error;
        EXPECT_EQ(o.startTime, c.start) << c.text;
        EXPECT_EQ(o.startNow, c.now) << c.text;
    }
}

TEST(WindowShape, KeepsTheShapeWithinTheScreen) {
    // `aspect` is height divided by width, so 1.5 is a portrait window. A maximum of 0 means that
    // there is no limit.
    struct Case {
        int width;
        float aspect;
        int maxWidth, maxHeight;
        host::WindowSize expected;
    };
    // The width asked for sets the height, and whichever limit is passed then shrinks both sides.
    // For 2000 wide the height would be 3000; cut to 1040 it gives 1040 / 1.5 = 693 wide. For 1000
    // at 0.75 the width is cut to 800, and 800 * 0.75 is 600. A width of 0 becomes 1, and its 1.5
    // rounds up to 2.
    const Case cases[] = {
        {640, 1.5f, 1024, 1240, {640, 960}},  // fits as asked
        {900, 1.5f, 1024, 1024, {683, 1024}}, // 1350 high would pass the screen's 1024: 1024 / 1.5 wide
        {2000, 1.5f, 1920, 1040, {693, 1040}},
        {1000, 0.75f, 800, 2000, {800, 600}}, // a landscape shape wider than the screen
        {900, 1.5f, 0, 0, {900, 1350}},       // no screen known: the shape alone
        {0, 1.5f, 1024, 1024, {1, 2}},        // never empty
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::keptShape(c.width, c.aspect, c.maxWidth, c.maxHeight), c.expected)
            << c.width << " wide, " << c.maxWidth << "x" << c.maxHeight;
}

TEST(DeviceCard, ReadsWhatTheJavaPartShows) {
    // The text is read as a kind on the first line, a title on the second and everything after
    // that as the text. `ok` is the result expected from the parser; where it is false the other
    // expected values are not looked at.
    struct Case {
        std::string shown;
        bool ok, modal;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"modal\nAlert\nSave Successfully!", true, true, "Alert", "Save Successfully!"},
        {"toast\n\nSaved\ntwo lines", true, false, "", "Saved\ntwo lines"}, // the text keeps its breaks
        {"modal\nShare\n", true, true, "Share", ""},
        {"", false, false, "", ""},                // nothing shown
        {"popup\nAlert\nx", false, false, "", ""}, // an unknown kind
        {"modal\nAlert", false, false, "", ""},    // no text part
    };
    for (const Case& c : cases) {
        // Starting from the opposite value and from "?" shows that the parser really sets all
        // three outputs, even when the title or the text is empty.
        bool modal = !c.modal;
        std::string title = "?", text = "?";
        ASSERT_EQ(host::DeviceCard::parse(c.shown, modal, title, text), c.ok) << c.shown;
        if (!c.ok) continue;
        EXPECT_EQ(modal, c.modal) << c.shown;
        EXPECT_EQ(title, c.title) << c.shown;
        EXPECT_EQ(text, c.text) << c.shown;
    }
}

TEST(InputScript, KeepsFrameOrderAndSkipsBadLines) {
    host::InputScript script;
    script.parse("5 up 0 1 2\n"
                 "  \n"
                 "2 down 0 1 2\n"
                 "2 move 0 3 4 # same frame, file order\n"
                 "x down 0 1 2\n"
                 "3 down -1 1 2\n"
                 "3 down 0 nan 2\n"
                 "3 key menu\n"
                 "3 background now\n"
                 "4 foreground\n",
                 "test");
    ASSERT_EQ(script.events().size(), 4u);
    EXPECT_EQ(script.badLines(), 5u);
    EXPECT_EQ(script.events()[0].kind, host::ScriptEvent::Kind::Down);
    EXPECT_EQ(script.events()[1].kind, host::ScriptEvent::Kind::Move);
    EXPECT_EQ(script.events()[1].point, engine::Vec2(3, 4));
    EXPECT_EQ(script.events()[2].kind, host::ScriptEvent::Kind::Foreground);
    EXPECT_EQ(script.lastFrame(), 5);
    std::vector<int> lines;
    script.play(2, [&](const host::ScriptEvent& e) { lines.push_back(e.line); });
    script.play(2, [&](const host::ScriptEvent& e) { lines.push_back(e.line); });
    EXPECT_EQ(lines, (std::vector<int>{3, 4}));
    script.play(100, [&](const host::ScriptEvent& e) { lines.push_back(e.line); });
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(lines.size(), 4u);
}

// The real program, as a player starts it.
TEST(HostProgram, HeadlessRunWritesANonBlankScreenshotWithTheGame) {
    std::string lib = RINK_BINARY_DIR "/lib/libgame.so";
    ASSERT_TRUE(std::filesystem::exists(lib)) << "the game library is part of the build";
    std::string pattern = (std::filesystem::temp_directory_path() / "rink-host-program-XXXXXX").string();
    // mkdtemp makes the folder and writes its real name over the X's, so it needs the string's own
    // buffer; the name is ready to use only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string dir = pattern;
    std::string cmd = std::string(RINK_BINARY_DIR "/bin/rink-salon --headless --no-java --frames 30 ") +
                      "--writable-dir " + dir + "/w --screenshot " + dir + "/shot.png 2>" + dir + "/run.log";
    // The shell's redirection puts the program's error output into run.log, where the host's
    // messages are looked for next. A result of 0 means that the program started and ended with 0.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream logFile(dir + "/run.log");
    std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    // Ending with 0 is not enough: without its game the host goes on with an empty scene, and this
    // message is what tells the two apart.
    EXPECT_EQ(log.find("running an empty scene"), std::string::npos) << "the game library did not start:\n"
                                                                     << log;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(readPng(dir + "/shot.png", px, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 960);
    size_t differing = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        if (px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2]) ++differing;
    // The picture has 640 * 960 = 614400 pixels, so more than 6144 must differ in colour from the
    // first. Alpha is left out of the comparison.
    EXPECT_GT(differing, px.size() / 4 / 100) << "at least 1% of the pixels differ from the first one";
    // A fatal check that fails returns before this, so the folder with its log and picture stays
    // for a look.
    std::filesystem::remove_all(dir);
}

// At a frame wider than the design's 2:3 the game takes the whole frame as its screen: its pages sit in the
// middle, their backgrounds going on to the sides (the same wall left and right, no black band), and a tap at
// the title page's play button in those design points plays.
TEST(HostProgram, AWideFrameShowsThePagesInTheMiddleAndTheirButtonsTakeTaps) {
    std::string pattern = (std::filesystem::temp_directory_path() / "rink-host-program-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string dir = pattern;
    // At 960 points high, a frame of 1000x750 is 1280 points wide, so x 640 is its middle. The tap
    // starts at frame 200, after the picture of frame 180 is taken, so that picture still shows
    // the title page; the frames up to 480 give the next page time to appear.
    std::ofstream(dir + "/play.txt") << "200 down 0 640 262\n203 up 0 640 262\n";
    std::string cmd = std::string(RINK_BINARY_DIR "/bin/rink-salon --headless --no-java --size 1000x750 ") +
                      "--frames 480 --script " + dir + "/play.txt --writable-dir " + dir +
                      "/w --screenshot-every 180 " + dir + "/shots 2>" + dir + "/run.log";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream logFile(dir + "/run.log");
    std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("I/frames: MapScene"), std::string::npos) << "the tap reached the play button:\n"
                                                                 << log;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(readPng(dir + "/shots/frame-000180.png", px, w, h)); // the title page
    ASSERT_EQ(w, 1000);
    ASSERT_EQ(h, 750);
    // Alpha is set to 255 so that just the colours are compared. The row is widened to size_t
    // before the multiplication, to match the vector's index type.
    auto at = [&](int x, int y) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return engine::Color4B(p[0], p[1], p[2], 255);
    };
    // Two points at the same height, about 40 pixels in from either edge, so both lie in the side
    // areas beside the page. Not being black rules out empty bands, and being alike shows one wall
    // running through.
    const engine::Color4B left = at(40, 375), right = at(960, 375);
    EXPECT_FALSE(enginetest::colorNear(left, engine::Color4B(0, 0, 0, 255))) << "the wall at the left";
    EXPECT_TRUE(enginetest::colorNear(left, right)) << "the same wall at the right";
    // The logo's pink banner stands about the frame's middle (left of its white circle).
    const engine::Color4B banner = at(380, 150);
    // White and grey have red and green about equal, so red leading by more than 40 speaks for the
    // pink. The channels are bytes but are added as ints, so the sum cannot wrap around.
    EXPECT_GT(banner.r, banner.g + 40) << "the banner in the middle";
    engine::Color4B middle = at(500, 200);
    EXPECT_GT(middle.r + middle.g + middle.b, 300) << "the page in the middle";
    std::filesystem::remove_all(dir);
}

} // namespace
