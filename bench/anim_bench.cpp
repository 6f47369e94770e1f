// One frame of each animation runtime on the headless GL view (640x960): an armature of 40 bones playing a
// looping movement, a skeleton of 30 bones with animations on two tracks, and a particle system with 1,000
// live particles. "Update" times the runtime's own per-frame work only; "Frame" times a whole director frame
// (update, visit, drawing, glFinish) of a scene holding just that node, and "EmptyFrame" the same frame
// without it.

#include "engine/armature/Armature.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Ends in a slash, so file names are appended to it directly.
std::string g_dir;
// Doubles as the mark that the one-time set-up has begun; its reference is held until the process
// ends.
HeadlessGLView* g_view = nullptr;

void writeText(const std::string& name, const std::string& text) {
    std::ofstream(g_dir + name) << text;
}

void writePng(const std::string& name, int w, int h) {
    // Four bytes a pixel, all 200, so the alpha byte is 200 as well.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 200);
    Image image;
    image.initWithRawData(px.data(), px.size(), w, h);
    image.saveToFile(g_dir + name, false);
}

// 40 bones: four arms of ten, each bone 12 points further along its arm, turning back and forth.
std::string armatureFile() {
    std::ostringstream bones, keys;
    for (int arm = 0; arm < 4; ++arm)
        for (int i = 0; i < 10; ++i) {
            // The sum is 0 only for arm 0, bone 0, so every later entry brings its own leading
            // comma and none trails.
            const char* sep = arm + i == 0 ? "" : ",";
            bones << sep << "{\"name\": \"b" << arm << "_" << i << "\"";
            // Bone 0 of an arm gets neither parent nor offset, which makes four separate chains,
            // starting at 0, 90, 180 and 270 degrees. At rest, b3_9 lies 9 * 12 = 108 points from
            // b3_0.
            if (i > 0) bones << ", \"parent\": \"b" << arm << "_" << i - 1 << "\", \"x\": 12";
            bones << ", \"rotation\": " << (i == 0 ? arm * 90 : 0) << ", \"z\": " << i
                  << ", \"displays\": [{\"name\": \"piece.png\"}]}";
            // The keys at frames 0 and 48 hold the same pose, so the loop closes without a jump;
            // 48 frames at a frame rate of 24 last 2 seconds.
            keys << sep << "{\"name\": \"b" << arm << "_" << i << "\", \"frames\": [{\"frame\": 0}, "
                 << "{\"frame\": 24, \"rotation\": 8, \"y\": 2}, {\"frame\": 48}]}";
        }
    std::ostringstream out;
    out << "{\"frameRate\": 24, \"armatures\": [{\"name\": \"bench\", \"bones\": [" << bones.str()
        << "]}], \"animations\": [{\"armature\": \"bench\", \"movements\": [{\"name\": \"dance\", "
        << "\"duration\": 48, \"loop\": true, \"bones\": [" << keys.str() << "]}]}]}";
    return out.str();
}

// 30 bones in three chains of ten under a root, one region slot each; "sway" turns every bone, "tint" moves
// them and tints their slots.
std::string skeletonFile() {
    std::ostringstream bones, slots, attachments, rotate, translate, colors;
    // Root is written ahead of the loops, so each chain bone can start with a comma, while the
    // other lists need `sep`. Parents also come before their children in the list.
    bones << "{\"name\": \"root\"}";
    for (int chain = 0; chain < 3; ++chain)
        for (int i = 0; i < 10; ++i) {
            std::ostringstream name;
            name << "c" << chain << "_" << i;
            std::ostringstream parent;
            if (i == 0)
                parent << "root";
            else
                parent << "c" << chain << "_" << i - 1;
            const char* sep = chain + i == 0 ? "" : ",";
            bones << ", {\"name\": \"" << name.str() << "\", \"parent\": \"" << parent.str()
                  << "\", \"x\": 10, \"rotation\": " << (i == 0 ? chain * 120 : 0) << "}";
            slots << sep << "{\"name\": \"" << name.str() << "\", \"bone\": \"" << name.str()
                  << "\", \"attachment\": \"piece\"}";
            attachments << sep << "{\"slot\": \"" << name.str()
                        << "\", \"name\": \"piece\", \"path\": \"piece\", \"width\": 12, \"height\": 12}";
            // Returns to angle 0 at time 2, so "sway" loops smoothly. The "tint" keys below end at
            // time 1, away from their starting values.
            rotate << sep << "{\"bone\": \"" << name.str() << "\", \"rotate\": [{\"time\": 0, \"angle\": 0}, "
                   << "{\"time\": 1, \"angle\": 10}, {\"time\": 2, \"angle\": 0}]}";
            translate << sep << "{\"bone\": \"" << name.str()
                      << "\", \"translate\": [{\"time\": 0, \"x\": 0}, {\"time\": 1, \"x\": 2}]}";
            colors << sep << "{\"slot\": \"" << name.str() << "\", \"color\": [{\"time\": 0, \"color\": "
                   << "\"FFFFFFFF\"}, {\"time\": 1, \"color\": \"FF8080C0\"}]}";
        }
    std::ostringstream out;
    // "sway" holds only rotations and "tint" only translations and colours, so neither track
    // overwrites what the other sets when both play.
    out << "{\"bones\": [" << bones.str() << "], \"slots\": [" << slots.str()
        << "], \"skins\": [{\"name\": \"default\", \"attachments\": [" << attachments.str()
        << "]}], \"animations\": [{\"name\": \"sway\", \"bones\": [" << rotate.str()
        << "]}, {\"name\": \"tint\", \"bones\": [" << translate.str() << "], \"slots\": [" << colors.str()
        << "]}]}";
    return out.str();
}

// The region name must match the attachments' "path" in skeletonFile, and its 16x16 area must fit
// the 32x32 page.png that setUpScene writes.
const char* const kAtlas =
    R"({"pages": [{"image": "page.png", "regions": [{"name": "piece", "x": 0, "y": 0, "width": 16, "height": 16}]}]})";

// At 6000 particles a second, a step of 1/60 adds 100. The cap of 1000 is reached long before the
// first particle's life of 1000 runs out, so the count holds steady while timing runs.
const char* const kParticles = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>1000</integer>
  <key>life</key><real>1000</real>
  <key>emissionRate</key><real>6000</real>
  <key>angleVariance</key><real>180</real>
  <key>speed</key><real>20</real>
  <key>gravityY</key><real>-1</real>
  <key>startSize</key><real>6</real><key>endSize</key><real>2</real>
  <key>endSpin</key><real>90</real>
  <key>startColor</key><array><real>1</real><real>1</real><real>1</real><real>1</real></array>
  <key>endColor</key><array><real>1</real><real>0.5</real><real>0.5</real><real>0.5</real></array>
  <key>texture</key><string>dot.png</string>
</dict></plist>)";

// The view, the files and a running scene; shared by every benchmark of the process.
Scene* setUpScene() {
    // Only the view and the files are made once. The part after this block runs on each call,
    // because the benchmark library may call a benchmark function several times while it settles
    // the iteration count, and each call needs a fresh scene.
    if (!g_view) {
        Clock::getInstance()->setManual(1767225600, 0);
        char pattern[] = "/tmp/anim-bench-XXXXXX";
        if (!mkdtemp(pattern)) return nullptr;
        g_dir = std::string(pattern) + "/";
        g_view = HeadlessGLView::create(Size(640, 960));
        if (!g_view) return nullptr;
        g_view->retain();
        writePng("piece.png", 16, 16);
        writePng("page.png", 32, 32);
        writePng("dot.png", 8, 8);
        writeText("bench.ExportJson", armatureFile());
        writeText("bench.json", skeletonFile());
        writeText("bench.atlas", kAtlas);
        writeText("bench.plist", kParticles);
        // std::atexit takes a plain function pointer, so the lambda captures nothing and reads the
        // global. g_dir was constructed before this registration, so it is still alive when the
        // handler runs.
        std::atexit([] { std::filesystem::remove_all(g_dir); });
    }
    Director* director = Director::getInstance();
    director->reset();
    g_view->setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
    director->setOpenGLView(g_view);
    // Lets the make functions name their files without a folder; they must therefore run after
    // setUpScene.
    FileUtils::getInstance()->setSearchPaths({g_dir});
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->step(1);
    return scene;
}

// "bench" and "dance" must match the names written by armatureFile.
Node* makeArmature() {
    ArmatureDataManager::getInstance()->addArmatureFileInfo("bench.ExportJson");
    Armature* a = Armature::create("bench");
    a->getAnimation()->play("dance");
    return a;
}

Node* makeSkeleton() {
    SkeletonAnimation* s = SkeletonAnimation::createWithFile("bench.json", "bench.atlas");
    if (!s) return nullptr;
    s->setAnimation(0, "sway", true);
    s->setAnimation(1, "tint", true);
    return s;
}

Node* makeParticles() {
    // A fixed seed makes random draws from the drand48 family repeat from run to run.
    srand48(1);
    ParticleSystemQuad* p = ParticleSystemQuad::create("bench.plist");
    if (!p) return nullptr;
    // Fills the system before timing: at about 100 particles a step, ten steps reach 1000. The
    // limit of 20 ends the loop even if the count never gets there.
    for (int i = 0; i < 20 && p->getParticleCount() < 1000; ++i)
        p->update(kFrame);
    return p;
}

// Calls the node's update directly in the timed loop, without stepping the director, so scheduling
// and drawing stay out of the figure.
void runUpdate(benchmark::State& state, Node* (*make)()) {
    Scene* scene = setUpScene();
    Node* node = scene ? make() : nullptr;
    // Covers a failed set-up too, since `node` is null when there is no scene.
    if (!node) {
        state.SkipWithError("set-up failed");
        return;
    }
    node->setPosition(320, 480);
    scene->addChild(node);
    // One whole frame with the node on stage, so first-frame work is not timed.
    Director::getInstance()->step(1);
    for (auto _ : state)
        node->update(kFrame);
    if (auto* p = dynamic_cast<ParticleSystem*>(node)) state.counters["particles"] = p->getParticleCount();
}

// A null `make` leaves the scene empty, which gives the baseline to subtract from the other frame
// times.
void runFrame(benchmark::State& state, Node* (*make)()) {
    Scene* scene = setUpScene();
    Node* node = nullptr;
    if (scene && make) {
        node = make();
        if (!node) {
            state.SkipWithError("set-up failed");
            return;
        }
        node->setPosition(320, 480);
        scene->addChild(node);
    }
    Director* director = Director::getInstance();
    // Untimed frames take the cost of the first drawing, such as texture uploads.
    director->step(2);
    for (auto _ : state) {
        director->step(1);
        // GL calls may return before their drawing is done; waiting here charges the work to the
        // frame that caused it.
        glFinish();
    }
    // The cast gives null for a null node as well, so the empty frame passes through and reports
    // no particle count.
    if (auto* p = dynamic_cast<ParticleSystem*>(node)) state.counters["particles"] = p->getParticleCount();
}

void BM_ArmatureUpdate(benchmark::State& s) {
    runUpdate(s, makeArmature);
}
void BM_SkeletonUpdate(benchmark::State& s) {
    runUpdate(s, makeSkeleton);
}
void BM_ParticlesUpdate(benchmark::State& s) {
    runUpdate(s, makeParticles);
}
void BM_EmptyFrame(benchmark::State& s) {
    runFrame(s, nullptr);
}
void BM_ArmatureFrame(benchmark::State& s) {
    runFrame(s, makeArmature);
}
void BM_SkeletonFrame(benchmark::State& s) {
    runFrame(s, makeSkeleton);
}
void BM_ParticlesFrame(benchmark::State& s) {
    runFrame(s, makeParticles);
}

} // namespace

// Whichever benchmark runs first makes the shared view and files, but outside its timed loop, so
// the order does not skew the results.
BENCHMARK(BM_ArmatureUpdate);
BENCHMARK(BM_SkeletonUpdate);
BENCHMARK(BM_ParticlesUpdate);
BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_ArmatureFrame);
BENCHMARK(BM_SkeletonFrame);
BENCHMARK(BM_ParticlesFrame);
