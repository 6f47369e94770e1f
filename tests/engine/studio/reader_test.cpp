/*
 * Checks how LayoutReader turns JSON layout files into node trees, timelines and widgets, and what
 * it logs when the input is wrong. Many tests write a small file, build it with createNode, look
 * nodes up by name and compare their state; others read the shared fixture page. The reader is a
 * single shared instance, so a text source or node kind installed by one test has to be removed
 * before that test ends. Log lines serve as evidence in both directions: a refused value must
 * leave one, and a page the reader fully understands must leave no "unknown" line.
 */
#include "../ui/UiTest.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/AudioComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace engine;
using namespace engine::ui;
using engine::studio::LayoutReader;

namespace {

const std::string kPage = std::string(RINK_SOURCE_DIR) + "/tests/engine/studio/fixtures/page.csb";

class ReaderTest : public uitest::UiTest {
protected:
    LayoutReader* reader() { return LayoutReader::getInstance(); }
    // A layout file in the test's directory holding the given root node.
    std::string layout(const std::string& name, const std::string& root, const std::string& extra = "") {
        // extra lands inside the outer object right after the root value, so it has to begin with
        // its own comma, as in `, "animation": {"list": []}`.
        return writeText(name, "{\"root\": " + root + extra + "}");
    }
};

// Compares the fixture page with the values written in its file, covering nesting, transforms,
// colours and the state of check boxes.
TEST_F(ReaderTest, NestedPanelsButtonsAndCheckBoxesAreFoundByName) {
    Node* root = reader()->createNode(kPage);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_NE(dynamic_cast<Layout*>(root), nullptr);
    EXPECT_EQ(root->getContentSize(), Size(640, 960));

    // Panel_3 is a child of Panel_2 and not of the root, so finding it from the root shows that
    // the search goes down through the levels.
    auto* panel3 = dynamic_cast<Layout*>(root->findNodeByName("Panel_3"));
    ASSERT_NE(panel3, nullptr);
    EXPECT_EQ(panel3->getParent()->getName(), "Panel_2");
    EXPECT_EQ(panel3->getTag(), 7);

    auto* play = dynamic_cast<Button*>(root->findNodeByName("btn_play"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getParent(), panel3);
    // The content size is the one before scaling: 120 x 60 here, although the scale of (1.5, 2)
    // draws it as 180 x 120.
    EXPECT_EQ(play->getContentSize(), Size(120, 60));
    EXPECT_EQ(play->getPosition(), Vec2(200, 200));
    EXPECT_EQ(play->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(play->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(play->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(play->getRotation(), 10);
    EXPECT_EQ(play->getOpacity(), 200);
    EXPECT_EQ(play->getColor(), Color3B(10, 20, 30));
    EXPECT_TRUE(play->isPressedActionEnabled());
    EXPECT_FLOAT_EQ(play->getZoomScale(), 0.2f);
    EXPECT_TRUE(play->isTouchEnabled());

    auto* music = dynamic_cast<CheckBox*>(root->findNodeByName("btn_music"));
    auto* effect = dynamic_cast<CheckBox*>(root->findNodeByName("btn_effect"));
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effect, nullptr);
    // One box is selected and the other is not, so a reader that ignored the property would fail
    // on one of them whatever the default is.
    EXPECT_TRUE(music->isSelected());
    EXPECT_FALSE(effect->isSelected());

    auto* panel1 = dynamic_cast<Layout*>(root->findNodeByName("Panel_1"));
    ASSERT_NE(panel1, nullptr);
    EXPECT_EQ(panel1->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel1->getBackGroundColor(), Color3B(255, 208, 234));
    EXPECT_EQ(panel1->getBackGroundColorOpacity(), 128);

    Node* home = root->findNodeByName("btn_home");
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->isVisible());
    auto* title = dynamic_cast<Text*>(root->findNodeByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "开始");
    EXPECT_FLOAT_EQ(title->getFontSize(), 30);
    EXPECT_EQ(root->findNodeByName("model")->getPosition(), Vec2(20, 30));
    // "unknown" is part of the messages for both unknown kinds and unknown properties, so this one
    // check covers the whole page.
    EXPECT_FALSE(logs().contains("unknown"));
}

TEST_F(ReaderTest, NumberedTextsComeFromTheTextSourceAndFallBackToTheirOwn) {
    // Ids 7 and 9 will have a text in the source below and id 8 will not. "bare" has an id but no
    // text of its own, and "plain" has a title font but neither title nor id.
    std::string file = layout("numbered.csb", R"({"kind": "Panel", "size": [100, 100], "children": [
        {"kind": "Text", "name": "known", "text": "old", "textId": 7},
        {"kind": "Text", "name": "unknown", "text": "own", "textId": 8},
        {"kind": "Text", "name": "bare", "textId": 7, "vAlign": "center"},
        {"kind": "Button", "name": "go", "title": "Go", "titleId": 9, "titleFont": "f.ttf"},
        {"kind": "Button", "name": "plain", "titleFont": "f.ttf"}]})");
    auto textOf = [](Node* root, const char* name) {
        auto* t = dynamic_cast<Text*>(root->findNodeByName(name));
        return t ? t->getString() : std::string("<none>");
    };
    // Without a source every node keeps what the file gives.
    Node* root = reader()->createNode(file);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(textOf(root, "known"), "old");
    EXPECT_EQ(textOf(root, "bare"), "");
    EXPECT_EQ(dynamic_cast<Button*>(root->findNodeByName("go"))->getTitleText(), "Go");

    // An empty string is how a source says it has no text for a number; id 8 gets one, and that
    // node keeps "own".
    reader()->setTextSource([](int id) { return id == 7 ? std::string("seven") : id == 9 ? "nine" : ""; });
    // The file is built again because the source is asked while nodes are being created.
    root = reader()->createNode(file);
    // Reset before any ASSERT, because a failing ASSERT leaves the test at once and the shared
    // reader would carry this source into later tests.
    reader()->setTextSource(nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(textOf(root, "known"), "seven");
    EXPECT_EQ(textOf(root, "unknown"), "own") << "a number without a text keeps the file's";
    EXPECT_EQ(textOf(root, "bare"), "seven");
    EXPECT_EQ(dynamic_cast<Button*>(root->findNodeByName("go"))->getTitleText(), "nine");
    EXPECT_EQ(dynamic_cast<Button*>(root->findNodeByName("plain"))->getTitleText(), "")
        << "the title font is no title";
    EXPECT_FALSE(logs().contains("unknown property"));
}

// A sound is a child node of its widget, and the audio data sits in a component on that child,
// stored under the same name as the node. The test follows that path twice: for the fixture page,
// and for a file that spells the sound out as an "Audio" node.
TEST_F(ReaderTest, WidgetSoundNodesCarryTheirAudioComponent) {
    Node* root = reader()->createNode(kPage);
    ASSERT_NE(root, nullptr);
    Node* play = root->findNodeByName("btn_play");
    // Searched from the button and not from the root, which proves that the sound hangs below its
    // own widget.
    Node* sound = play->findNodeByName("btn_play_Audio");
    ASSERT_NE(sound, nullptr);
    auto* audio = dynamic_cast<AudioComponent*>(sound->getComponent("btn_play_Audio"));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->getFile(), "sounds/ui/bt_common.wav");
    // btn_play's sound loops and btn_music's does not, so both values of the flag are seen to be
    // read.
    EXPECT_TRUE(audio->isLoop());
    auto* music = root->findNodeByName("btn_music_Audio");
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(dynamic_cast<AudioComponent*>(music->getComponent("btn_music_Audio"))->isLoop());
    // A sound node written out as its own kind.
    std::string file = layout("audio.csb", R"({"kind": "Button", "name": "b", "children": [
        {"kind": "Audio", "name": "b_Audio", "file": "x.wav", "loop": false, "volume": 0.5}]})");
    Node* b = reader()->createNode(file);
    ASSERT_NE(b, nullptr);
    auto* c = dynamic_cast<AudioComponent*>(b->findNodeByName("b_Audio")->getComponent("b_Audio"));
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->getVolume(), 0.5f);
}

// One unusable file and a piece of the log line it must cause. The distinction between a null and
// an empty content matters: null leaves the file unwritten, while "" writes a file with nothing in
// it.
struct BadFile {
    const char* what;
    const char* content; // nullptr: no file at all
    const char* log;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadFile. Without it, a failing case would be printed as raw bytes instead of its label.
inline void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.what;
}

// WithParamInterface adds only the parameter to the existing fixture; TestWithParam would bring in
// a second Test base class next to the one ReaderTest already has.
class BadFileTest : public ReaderTest, public ::testing::WithParamInterface<BadFile> {};

// The three ways into the reader must agree: a file that gives no node gives no timeline and no
// widget either. The "no root" case shows this best, since it does have an animation and still
// yields no timeline.
TEST_P(BadFileTest, GivesNoTreeAndALogLine) {
    const BadFile& c = GetParam();
    std::string file = c.content ? writeText("bad.csb", c.content) : tempDir() + "/missing.csb";
    EXPECT_EQ(reader()->createNode(file), nullptr) << c.what;
    EXPECT_EQ(reader()->createTimeline(file), nullptr) << c.what;
    EXPECT_EQ(reader()->createWidget(file), nullptr) << c.what;
    EXPECT_TRUE(logs().contains(c.log)) << c.what;
}

// The cases go from no file at all, through text that does not parse, to valid JSON of the wrong
// shape. "[1, 2]" parses but is refused because the top level has to be an object, and "Teapot"
// passes that test and fails only when the root node is made.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFileTest,
    ::testing::Values(BadFile{"missing", nullptr, "not found"}, BadFile{"empty", "", "not a JSON object"},
                      BadFile{"cut short", "{\"root\": {\"kind\": \"Panel\"", "not a JSON object"},
                      BadFile{"a list", "[1, 2]", "not a JSON object"},
                      BadFile{"no root", "{\"animation\": {}}", "has no root node"},
                      BadFile{"unknown root kind", "{\"root\": {\"kind\": \"Teapot\"}}",
                              "unknown node kind"}),
    enginetest::ByWhat());

// Covers three limits: the depth of the tree, integers that do not fit and floats that do not fit.
// In each case the node is still created, and only the offending part is dropped.
TEST_F(ReaderTest, DeepNestingAndHugeNumbersAreRefused) {
    std::string deep;
    // Each round opens an object and its children array, and the second loop closes the same
    // number, so the JSON is valid and its depth of 5000 is the only thing wrong with it.
    for (int i = 0; i < 5000; ++i)
        deep += R"({"name": "n", "children": [)";
    deep += "{}";
    for (int i = 0; i < 5000; ++i)
        deep += "]}";
    std::string file = layout("deep.csb", deep, R"(, "animation": {"list": []})");
    Node* root = reader()->createNode(file);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(logs().contains("nested more than 100 deep"));
    // The depth limit concerns nodes, so the animation in the same file can still be read.
    EXPECT_NE(reader()->createTimeline(file), nullptr);

    std::string huge = layout("huge.csb", R"({"name": "n", "tag": 1e20, "zOrder": -1e300})");
    Node* n = reader()->createNode(huge);
    ASSERT_NE(n, nullptr);
    // 1e20 does not fit an int, so the tag keeps the value -1 of a node without a tag. The zOrder
    // of -1e300 is refused too, which makes the two log lines counted next.
    EXPECT_EQ(n->getTag(), -1);
    EXPECT_EQ(logs().count("out of range"), 2u);

    // Numbers beyond a float are refused with a log line instead of turning into infinity.
    logs().clear();
    // The largest float is about 3.4e38, so 1e39 is a valid double that would become infinity when
    // narrowed.
    std::string wide = layout("wide.csb", R"({"name": "n", "position": [1e39, 5], "scale": -1e39,
        "size": [1e39, 10], "rotation": 1e39})");
    Node* w = reader()->createNode(wide);
    ASSERT_NE(w, nullptr);
    // The pair is refused as a whole: y stays 0 although its 5 would have been fine.
    EXPECT_EQ(w->getPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(w->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(w->getRotation(), 0.0f);
    EXPECT_TRUE(std::isfinite(w->getContentSize().width));
    // Counts the lines that name this file: one each for position, scale, size and rotation.
    EXPECT_EQ(logs().count("layout \"" + wide + "\""), 4u) << "one line per refused number";
}

TEST_F(ReaderTest, EmptyNameGivesNothingQuietly) {
    EXPECT_EQ(reader()->createNode(""), nullptr);
    EXPECT_EQ(reader()->createTimeline(""), nullptr);
}

// Unknown or malformed input costs as little of the page as possible. An unknown kind loses its
// node and everything below it, while an unknown or badly typed property loses only itself.
TEST_F(ReaderTest, UnknownKindsAndPropertiesAreLoggedAndSkipped) {
    std::string file = layout("odd.csb", R"({"kind": "Node", "name": "root", "sparkle": 3, "children": [
        {"kind": "Teapot", "name": "pot", "children": [{"name": "inside_pot"}]},
        {"kind": "Button", "name": "ok", "position": "left", "size": [10, 10], "wobble": true},
        {"kind": "Node", "name": "plain", "enabled": false}]})");
    Node* root = reader()->createNode(file);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->findNodeByName("pot"), nullptr);
    // The child has no kind problem of its own; it is gone because its parent was skipped.
    EXPECT_EQ(root->findNodeByName("inside_pot"), nullptr);
    Node* ok = root->findNodeByName("ok");
    ASSERT_NE(ok, nullptr);
    // "left" is not a pair of numbers, so the position stays at its default while the button is
    // still built.
    EXPECT_EQ(ok->getPosition(), Vec2::ZERO);
    EXPECT_NE(root->findNodeByName("plain"), nullptr);
    EXPECT_TRUE(logs().contains("unknown node kind \"Teapot\""));
    EXPECT_TRUE(logs().contains("unknown property \"sparkle\""));
    EXPECT_TRUE(logs().contains("unknown property \"wobble\""));
    EXPECT_TRUE(logs().contains("position must be [x, y]"));
    // "enabled" is a property for widgets. On a plain Node it is reported in words of its own, and
    // the node is kept.
    EXPECT_TRUE(logs().contains("no widget"));
}

// Runs the same file before and after registering the kind, so the only difference between the two
// results is the registered creator.
TEST_F(ReaderTest, RegisteredKindsPlugIn) {
    std::string file = layout("hand.csb", R"({"name": "root", "children": [
        {"kind": "Puppet", "name": "hand", "file": "animation/hand/hand.ExportJson", "position": [5, 6]}]})");
    // Before registration the kind is unknown.
    EXPECT_EQ(reader()->createNode(file)->findNodeByName("hand"), nullptr);
    std::string seenFile;
    // The creator reads only what is special to its kind. The last argument lists the properties
    // it handles itself, here "file", so that the reader does not report them as unknown.
    reader()->registerNodeKind("Puppet",
                               [&](const nlohmann::json& obj, const studio::ReadContext& ctx) -> Node* {
                                   ctx.readString(obj, "file", &seenFile);
                                   return Node::create();
                               },
                               {"file"});
    logs().clear();
    Node* hand = reader()->createNode(file)->findNodeByName("hand");
    // Comes before the ASSERT so that an early exit cannot leave the kind registered: the creator
    // holds a reference to seenFile, which ends with this test.
    reader()->unregisterNodeKind("Puppet");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(seenFile, "animation/hand/hand.ExportJson");
    // The creator never looks at the position, so this shows that the reader applies the common
    // properties to the node it is given.
    EXPECT_EQ(hand->getPosition(), Vec2(5, 6));
    EXPECT_FALSE(logs().contains("unknown"));
}

// Builds one particle node that has what it needs, and an armature and a skeleton that do not. The
// log must tell the two failures apart from an unknown kind.
TEST_F(ReaderTest, AnimationKindsAreBuiltIn) {
    // A particle file with a single setting is enough here, as the test asks only for the node's
    // type and position.
    std::string plist =
        writeText("spark.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                 "<key>maxParticles</key><integer>10</integer></dict></plist>\n");
    std::string file = layout("anim.csb", R"({"name": "root", "children": [
        {"kind": "Particle", "name": "spark", "file": ")" +
                                              plist + R"(", "position": [1, 2]},
        {"kind": "Armature", "name": "noarm"},
        {"kind": "Skeleton", "name": "noskel", "file": "missing.json"}]})");
    Node* root = reader()->createNode(file);
    ASSERT_NE(root, nullptr);
    auto* spark = dynamic_cast<ParticleSystemQuad*>(root->findNodeByName("spark"));
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getPosition(), Vec2(1, 2));
    // Nodes missing what they need are skipped with a line each, not treated as unknown kinds.
    EXPECT_EQ(root->findNodeByName("noarm"), nullptr);
    // Unlike the armature, this node does name a file, but that is not enough to build a skeleton.
    EXPECT_EQ(root->findNodeByName("noskel"), nullptr);
    EXPECT_TRUE(logs().contains("an Armature node needs"));
    EXPECT_TRUE(logs().contains("a Skeleton node needs"));
    EXPECT_FALSE(logs().contains("unknown node kind"));
}

// One file holds a node of each kind with the properties special to it. The values are chosen to
// differ from one another, and the final log check shows that none of the names was unknown to the
// reader.
TEST_F(ReaderTest, WidgetPropertiesOfEachKind) {
    // The sides differ, so a size taken from the picture with width and height swapped would be
    // noticed.
    std::string img = writeImage("img.png", 40, 30, Color4B::RED);
    std::string file = layout("kinds.csb", R"({"name": "root", "children": [
        {"kind": "ImageView", "name": "icon", "image": ")" +
                                               img + R"("},
        {"kind": "LoadingBar", "name": "bar", "image": ")" +
                                               img + R"(", "percent": 40, "direction": "right"},
        {"kind": "Slider", "name": "volume", "bar": ")" +
                                               img + R"(", "maxPercent": 50, "percent": 30},
        {"kind": "ScrollView", "name": "list", "size": [300, 200], "innerSize": [300, 900],
         "direction": "vertical", "bounce": true, "scrollBar": false, "inertia": false,
         "children": [{"name": "row", "tag": 1001}]},
        {"kind": "Panel", "name": "tips", "size": [100, 100], "clipping": true, "layoutType": "relative",
         "children": [{"kind": "Button", "name": "btn_ok", "size": [20, 20], "anchor": [0, 0],
                       "layoutParameter": {"align": "topRight", "margin": [0, 5, 10, 0]}}]},
        {"kind": "Sprite", "name": "logo", "image": ")" +
                                               img + R"(", "flipX": true},
        {"kind": "Button", "name": "off", "size": [10, 10], "enabled": false, "touchEnabled": false},
        {"kind": "Node", "name": "data", "customProperty": "k=v"}]})");
    Node* root = reader()->createNode(file);
    ASSERT_NE(root, nullptr);
    auto* icon = dynamic_cast<ImageView*>(root->findNodeByName("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getContentSize(), Size(40, 30));
    auto* bar = dynamic_cast<LoadingBar*>(root->findNodeByName("bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);
    auto* slider = dynamic_cast<Slider*>(root->findNodeByName("volume"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getMaxPercent(), 50);
    // The percent is kept as given and not rescaled to the maximum: 30 stays 30 on a scale that
    // ends at 50.
    EXPECT_EQ(slider->getPercent(), 30);
    auto* list = dynamic_cast<ScrollView*>(root->findNodeByName("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 900));
    // The inner container starts with its top edge at the top of the view: 200 - 900 = -700.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -700));
    EXPECT_TRUE(list->isBounceEnabled());
    EXPECT_FALSE(list->isScrollBarEnabled());
    EXPECT_FALSE(list->isInertiaScrollEnabled());
    // The row is found through the list itself, so callers need not go by way of the inner
    // container.
    EXPECT_NE(list->getChildByTag(1001), nullptr);
    auto* tips = dynamic_cast<Layout*>(root->findNodeByName("tips"));
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->isClippingEnabled());
    // Aligned children get their place only when the layout runs, so this has to come before the
    // position check.
    Helper::doLayout(root);
    // The margin is left, top, right, bottom, and the anchor (0, 0) makes the position the lower
    // left corner. So x = 100 - 10 - 20 = 70 and y = 100 - 5 - 20 = 75.
    EXPECT_EQ(root->findNodeByName("btn_ok")->getPosition(), Vec2(70, 75));
    auto* logo = dynamic_cast<Sprite*>(root->findNodeByName("logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->isFlippedX());
    EXPECT_EQ(logo->getContentSize(), Size(40, 30));
    auto* off = dynamic_cast<Button*>(root->findNodeByName("off"));
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->isEnabled());
    EXPECT_FALSE(off->isTouchEnabled());
    // Free text from the file is kept in a component on the node, found under the fixed name
    // ExtensionData::NAME.
    auto* data = dynamic_cast<studio::ExtensionData*>(
        root->findNodeByName("data")->getComponent(studio::ExtensionData::NAME));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getCustomProperty(), "k=v");
    EXPECT_FALSE(logs().contains("unknown"));
}

// The page is designed at 960 high and then stretched to 1136, as on a taller screen. Sizes and
// positions must follow from the rules in the file, worked out against the new size.
TEST_F(ReaderTest, LayoutRulesFollowThePageSize) {
    std::string file =
        layout("rules.csb", R"({"kind": "Panel", "name": "root", "size": [640, 960], "children": [
        {"name": "top_bar", "size": [640, 100], "anchor": [0.5, 1], "layout": {"top": 0, "percentX": 0.5}},
        {"kind": "Panel", "name": "body", "layout": {"left": 0, "right": 0, "top": 100, "bottom": 0},
         "children": [{"name": "corner", "size": [10, 10], "layout": {"right": 5, "bottom": 5}}]}]})");
    Node* root = reader()->createNode(file);
    ASSERT_NE(root, nullptr);
    // Changed after loading, so the results below can come only from doLayout and not from the
    // numbers used while reading.
    root->setContentSize(Size(640, 1136));
    Helper::doLayout(root);
    // Half of 640 gives x = 320. The anchor is on the top edge and the top distance is 0, so y is
    // the full height of 1136.
    EXPECT_EQ(root->findNodeByName("top_bar")->getPosition(), Vec2(320, 1136));
    // The body has no size in the file; it is stretched between its margins: 1136 - 100 - 0 = 1036
    // high and 640 wide.
    EXPECT_EQ(root->findNodeByName("body")->getContentSize(), Size(640, 1036));
    // Measured inside the stretched body, so the body has to be resized before its children: x =
    // 640 - 5 - 10 = 625, and y = 5.
    EXPECT_EQ(root->findNodeByName("corner")->getPosition(), Vec2(625, 5));
}

// A "File" node stands for the root of another layout file, with its own name and position laid
// over it. The second half makes a file include itself, which has to end in a refusal and not in
// endless recursion.
TEST_F(ReaderTest, NestedLayoutFilesAndSelfInclusion) {
    std::string cell = layout("cell.csb", R"({"name": "cell", "children": [{"name": "commodity_light"}]})",
                              R"(, "animation": {"list": [{"name": "glow", "start": 0, "end": 10}]})");
    std::string file = layout("list.csb", R"({"name": "root", "children": [
        {"kind": "File", "file": ")" + cell + R"(", "name": "cell_1", "position": [10, 20],
         "animation": "glow", "loop": false}]})");
    Node* root = reader()->createNode(file);
    ASSERT_NE(root, nullptr);
    // The inner file calls its root "cell"; the name given by the including node wins, so the same
    // file can be used several times on a page.
    Node* cell1 = root->findNodeByName("cell_1");
    ASSERT_NE(cell1, nullptr);
    EXPECT_EQ(cell1->getPosition(), Vec2(10, 20));
    EXPECT_NE(cell1->findNodeByName("commodity_light"), nullptr);
    // The one running action comes from the "animation" property, which starts the inner file's
    // "glow" at loading.
    EXPECT_EQ(cell1->getNumberOfRunningActions(), 1);

    std::string loop = writeText("loop.csb", R"({"root": {"kind": "File", "file": "loop.csb"}})");
    // loop.csb refers to itself by its bare name, which can be found only if the test's directory
    // is among the search paths.
    FileUtils::getInstance()->addSearchPath(tempDir(), true);
    EXPECT_EQ(reader()->createNode("loop.csb"), nullptr);
    EXPECT_TRUE(logs().contains("nested too deeply"));
}

// createWidget promises a Widget whatever the root is. A Panel already is one and comes back
// itself, while a plain node is put inside a new widget that takes over its size.
TEST_F(ReaderTest, OlderWidgetFilesGiveAWidgetRoot) {
    std::string panel = layout("tool.json", R"({"kind": "Panel", "name": "tool_page", "size": [640, 200]})");
    Widget* w = reader()->createWidget(panel);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getName(), "tool_page");
    std::string plain = layout("plain.json", R"({"name": "plain", "size": [50, 60]})");
    Widget* wrapped = reader()->createWidget(plain);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getContentSize(), Size(50, 60));
    EXPECT_NE(wrapped->findNodeByName("plain"), nullptr);
}

} // namespace

namespace {

// Runs with adaptSize both on and off. With it on, a widget would take its size from the picture,
// and with no picture to measure the size in the file has to hold.
TEST_F(ReaderTest, AWidgetWhosePictureIsMissingKeepsItsLayoutSizeAndStaysUsable) {
    for (const char* adapt : {"true", "false"}) {
        SCOPED_TRACE(adapt);
        std::string file = layout("missing.csb", std::string(R"({"name": "root", "children": [
            {"kind": "Button", "name": "btn_map", "normal": "gone/btn_map.png", "size": [120, 60],
             "adaptSize": )") + adapt + R"(, "anchor": [0.5, 0.5], "position": [200, 300]},
            {"kind": "ImageView", "name": "icon", "image": "gone/icon.png", "size": [50, 40],
             "adaptSize": )" + adapt + R"(}]})");
        Node* root = reader()->createNode(file);
        ASSERT_NE(root, nullptr);
        auto* button = dynamic_cast<Button*>(root->findNodeByName("btn_map"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getContentSize(), Size(120, 60));
        EXPECT_EQ(root->findNodeByName("icon")->getContentSize(), Size(50, 40));
        int clicks = 0;
        button->addClickEventListener([&](Ref*) { ++clicks; });
        stage(root);
        // The button is 120 x 60 around (200, 300), so it covers x 140 to 260 and y 270 to 330.
        // The point (240, 320) would miss a button that had shrunk to a small size.
        down(240, 320); // inside the given size, away from its centre
        up(240, 320);
        EXPECT_EQ(clicks, 1);
        // Takes the button off the stage, so that the touches of the second round cannot reach it,
        // nor its listener, which refers to this round's counter.
        root->removeFromParent();
    }
    EXPECT_TRUE(logs().contains("btn_map.png"));
}

} // namespace
