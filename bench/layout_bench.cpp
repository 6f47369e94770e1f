// Layout files: reading and building a generated scene page of a few hundred widgets, its timeline, and
// the page's first frame on the headless GL view (widget layout pass, entering the stage, drawing). Timed
// frames end with glFinish, so the software renderer's work is inside the time.
// The page: a full-screen panel with 30 rows, each a panel holding a button (three images), a check box
// (two images), an image view, a loading bar, an atlas text, a text and a sound node; a scroll view with
// 100 image cells; and position / opacity frames on every row: 330 widgets, 370 nodes in all.

#include "BenchDir.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Scene.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Helper.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using engine::studio::LayoutReader;

namespace {

constexpr int kRows = 30;
constexpr int kCells = 100;

std::string writePng(const std::string& dir, const std::string& name, int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w * h * 4), 200);
    Image* image = new Image();
    image->initWithRawData(px.data(), px.size(), w, h);
    std::string path = dir + "/" + name;
    image->saveToFile(path, false);
    image->release();
    return path;
}

std::string generatePage(const std::string& dir) {
    std::string btn = writePng(dir, "btn.png", 120, 60), btnOn = writePng(dir, "btn_on.png", 120, 60);
    std::string btnOff = writePng(dir, "btn_off.png", 120, 60), box = writePng(dir, "box.png", 40, 40);
    std::string tick = writePng(dir, "tick.png", 40, 40), icon = writePng(dir, "icon.png", 64, 64);
    std::string bar = writePng(dir, "bar.png", 200, 16), digits = writePng(dir, "digits.png", 200, 24);
    std::string rows;
    for (int i = 0; i < kRows; ++i) {
        std::string n = std::to_string(i);
        std::string y = std::to_string(900 - i * 36);
        if (i) rows += ",";
        rows += R"({"kind": "Panel", "name": "row_)" + n + R"(", "position": [0, )" + y +
                R"(], "size": [640, 36], "children": [
          {"kind": "Button", "name": "btn_)" +
                n + R"(", "position": [70, 18], "normal": ")" + btn + R"(", "pressed": ")" + btnOn +
                R"(", "disabled": ")" + btnOff +
                R"(", "audio": {"file": "sounds/ui/bt.mp3"}},
          {"kind": "CheckBox", "name": "check_)" +
                n + R"(", "position": [160, 18], "background": ")" + box + R"(", "cross": ")" + tick + R"("},
          {"kind": "ImageView", "name": "icon_)" +
                n + R"(", "position": [220, 18], "image": ")" + icon + R"("},
          {"kind": "LoadingBar", "name": "bar_)" +
                n + R"(", "position": [360, 18], "image": ")" + bar +
                R"(", "percent": 60},
          {"kind": "TextAtlas", "name": "score_)" +
                n + R"(", "position": [500, 18], "text": "1234",
           "charMap": ")" +
                digits + R"(", "itemWidth": 20, "itemHeight": 24, "startChar": "0"},
          {"kind": "Text", "name": "text_)" +
                n + R"(", "position": [600, 18], "text": "Row )" + n +
                R"(", "fontSize": 20}],
         "frames": {"position": [{"frame": 0, "value": [-640, )" +
                y + R"(]}, {"frame": 20, "value": [0, )" + y +
                R"(]}], "opacity": [{"frame": 0, "value": 0}, {"frame": 20, "value": 255}]}})";
    }
    std::string cells;
    for (int i = 0; i < kCells; ++i) {
        if (i) cells += ",";
        cells += R"({"kind": "ImageView", "name": "cell_)" + std::to_string(i) + R"(", "image": ")" + icon +
                 R"(", "position": [)" + std::to_string(40 + (i % 8) * 70) + ", " +
                 std::to_string(40 + (i / 8) * 70) + "]}";
    }
    std::string page = R"({"root": {"kind": "Panel", "name": "root", "size": [640, 960], "children": [)" +
                       rows +
                       R"(, {"kind": "ScrollView", "name": "list", "size": [600, 200], "position": [20, 20],
         "innerSize": [600, 600], "children": [)" +
                       cells +
                       R"(]}]},
      "animation": {"list": [{"name": "in", "start": 0, "end": 20}, {"name": "out", "start": 20, "end": 40}]}})";
    std::string path = dir + "/scene_page.csb";
    std::ofstream(path) << page;
    return path;
}

class PageFixture {
public:
    PageFixture() {
        _dir = bench::makeTempDir("rink-layout-bench");
        Clock::getInstance()->setManual(1767225600, 0);
        director = Director::getInstance();
        director->reset();
        view = HeadlessGLView::create(Size(640, 960));
        if (view) {
            view->retain();
            view->setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
            director->setOpenGLView(view);
        }
        file = generatePage(_dir);
        scene = Scene::create();
        director->runWithScene(scene);
        director->step(1);
    }
    ~PageFixture() {
        director->reset();
        director->setOpenGLView(nullptr);
        if (view) view->release();
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }
    Director* director;
    HeadlessGLView* view = nullptr;
    Scene* scene = nullptr;
    std::string file;

private:
    std::string _dir;
};

int countNodes(Node* n) {
    int c = 1;
    for (Node* child : n->getChildren())
        c += countNodes(child);
    return c;
}

// Reading the file and building the tree (textures already in the cache after the first round).
void BM_BuildPage(benchmark::State& state) {
    PageFixture f;
    int nodes = 0;
    for (auto _ : state) {
        Node* root = LayoutReader::getInstance()->createNode(f.file);
        benchmark::DoNotOptimize(root);
        if (root) nodes = countNodes(root);
        state.PauseTiming();
        f.director->step(1); // drains the autorelease pool
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
}

// The timeline from the same file.
void BM_CreateTimeline(benchmark::State& state) {
    PageFixture f;
    for (auto _ : state) {
        auto* t = LayoutReader::getInstance()->createTimeline(f.file);
        benchmark::DoNotOptimize(t);
        state.PauseTiming();
        f.director->step(1);
        state.ResumeTiming();
    }
}

// What a page base does, up to the first drawn frame: build, size to the screen, lay out, add to the
// stage with its timeline playing "in", and one director frame (drawing included).
void BM_PageFirstFrame(benchmark::State& state) {
    PageFixture f;
    for (auto _ : state) {
        Node* root = LayoutReader::getInstance()->createNode(f.file);
        root->setContentSize(f.director->getVisibleSize());
        ui::Helper::doLayout(root);
        f.scene->addChild(root);
        if (auto* t = LayoutReader::getInstance()->createTimeline(f.file)) {
            root->runAction(t);
            t->play("in", false);
        }
        f.director->step(1);
        glFinish(); // the frame counts once the GL work is done
        state.PauseTiming();
        root->removeFromParent();
        f.director->step(1);
        state.ResumeTiming();
    }
}

// One frame of the page on the stage while "in" plays (every row moving and fading).
void BM_PageAnimatedFrame(benchmark::State& state) {
    PageFixture f;
    Node* root = LayoutReader::getInstance()->createNode(f.file);
    f.scene->addChild(root);
    auto* t = LayoutReader::getInstance()->createTimeline(f.file);
    root->runAction(t);
    t->gotoFrameAndPlay(0, 40, true);
    f.director->step(1);
    for (auto _ : state) {
        f.director->step(1);
        glFinish();
    }
}

// The largest layout page of the asset pack ("daily_bonus.csb", the daily bonus pop-up), read through the
// game's search paths, up to its first drawn frame.
void BM_AssetPageFirstFrame(benchmark::State& state) {
    PageFixture f;
    FileUtils* files = FileUtils::getInstance();
    files->setDefaultResourceRootPath(std::string(RINK_ASSET_DIR) + "/");
    files->setSearchPaths({"res-normal-en", "res-normal", "fonts", "res-normal-en/csb", "res-normal/csb",
                           "fonts/csb", "res-normal-en/content", "res-normal/content", "fonts/content"});
    const std::string page = "daily_bonus.csb";
    if (!LayoutReader::getInstance()->createNode(page)) {
        state.SkipWithError("the asset pack has no daily_bonus.csb (build the assets target)");
        return;
    }
    for (auto _ : state) {
        Node* root = LayoutReader::getInstance()->createNode(page);
        root->setContentSize(f.director->getVisibleSize());
        ui::Helper::doLayout(root);
        f.scene->addChild(root);
        f.director->step(1);
        glFinish();
        state.PauseTiming();
        root->removeFromParent();
        f.director->step(1);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_AssetPageFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateTimeline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageAnimatedFrame)->Unit(benchmark::kMillisecond);
