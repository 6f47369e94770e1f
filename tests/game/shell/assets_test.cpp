// The shell's part of the asset pack: layouts that read cleanly and name only files the pack has.
#include "ShellTest.h"

#include "engine/scene/Node.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {

using shelltest::ShellTest;

// One layout with the node names and animations it must offer. An empty `animations` list means
// that the file must give no timeline at all.
struct LayoutCase {
    const char* file;
    std::vector<const char*> names;
    std::vector<const char*> animations;
};

// Every string property that names a picture or a sound.
void collectFiles(const nlohmann::json& node, std::vector<std::string>* files) {
    // A property missing from this list goes unchecked, so a new key that names a file has to be
    // added here.
    static const char* const kFileKeys[] = {"image",      "normal", "pressed", "disabled",
                                            "background", "cross",  "file"};
    if (node.is_object()) {
        // `contains` has to come first, because reading an absent key of a const object with [] is
        // not allowed in nlohmann json.
        for (const char* key : kFileKeys)
            if (node.contains(key) && node[key].is_string()) files->push_back(node[key].get<std::string>());
        // The node's own files come before those of its children: {"normal": "a.png", "children":
        // [{"image": "b.png"}]} gives a.png, then b.png. Plain values end the recursion, and
        // repeated names are kept.
        for (const auto& [key, value] : node.items())
            collectFiles(value, files);
    } else if (node.is_array()) {
        for (const auto& value : node)
            collectFiles(value, files);
    }
}

TEST_F(ShellTest, ShellLayoutsReadCleanlyAndNameOnlyFilesOfThePack) {
    const LayoutCase cases[] = {
        {"loading.csb", {"LoadingBar_1", "model"}, {"loading_in"}},
        {"rateus.csb", {"rate_abs", "btn_rateit", "btn_rateit_0", "btn_cloes"}, {"rateus_in", "exit"}},
        {"Tomzel.csb", {"logo"}, {"in"}},
        {"btn_home_ui_cn.csb", {"btn_play", "btn_setting"}, {"in", "btn_standby"}},
        {"csb/btn_privacy.csb", {"btn_privacy"}, {"btn_standby"}},
        {"map_btn_ui.csb",
         {"btn_home", "btn_task", "btn_daily", "btn_setting", "btn_rank", "btn_tip", "txt_newmission"},
         {"default", "btn_in", "tip_standby"}},
        {"nail.csb",
         {"nail_table", "btn_1", "btn_2", "btn_clippers", "btn_rings", "btn_purecolor", "btn_blingcolor",
          "btn_pattern", "btn_diamond"},
         {"in", "out"}},
        {"nail_slider.csb", {"slider", "icon"}, {"in", "out", "hint", "default"}},
        {"dress.csb",
         {"dress_ScrollView", "Panel_1", "Panel_2", "hair", "top", "skirts", "dress", "socks", "shoes"},
         {"default", "dress_popup_in", "dress_popup_out", "dress_popup_standby_in", "dress_popup_standby_out",
          "dress_popup_standby_out_sub"}},
        {"tips.csb", {"text_tips", "btn_ok"}, {"in", "standby", "out"}},
    };
    auto* files = engine::FileUtils::getInstance();
    auto* reader = engine::studio::LayoutReader::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied for each layout, so that the level check below sees only what this file's node
        // and timeline logged.
        logs().clear();
        engine::Node* root = reader->createNode(c.file);
        // Ends the whole test, not just this case, since the name lookups need a root.
        ASSERT_NE(root, nullptr);
        for (const char* name : c.names)
            EXPECT_NE(root->findNodeByName(name), nullptr) << name;
        engine::studio::Timeline* timeline = reader->createTimeline(c.file);
        EXPECT_EQ(timeline != nullptr, !c.animations.empty());
        // The check above does not stop the test, so a missing timeline is guarded against here
        // and fails for each animation.
        for (const char* animation : c.animations)
            EXPECT_TRUE(timeline && timeline->hasAnimation(animation));
        // Relies on the log levels being ordered by severity: Warn and everything above it fails.
        for (const auto& line : logs().lines())
            EXPECT_LT(line.level, engine::LogLevel::Warn) << line.tag << ": " << line.message;

        std::string text = files->getStringFromFile(files->fullPathForFilename(c.file));
        std::vector<std::string> named;
        // The last two arguments turn exceptions off and allow comments. Text that cannot be
        // parsed gives a discarded value, in which collectFiles finds nothing, so the check for an
        // empty list fails instead of the parser throwing.
        collectFiles(nlohmann::json::parse(text, nullptr, false, true), &named);
        EXPECT_FALSE(named.empty());
        for (const auto& file : named)
            EXPECT_TRUE(files->isFileExist(file)) << file;
    }
}

TEST_F(ShellTest, StringTablesHaveCrLfLineEnds) {
    auto* files = engine::FileUtils::getInstance();
    for (const char* root : {"res-normal-en", "res-normal-zh"}) {
        // Both tables are read by their full path in the asset directory, so neither language
        // depends on which one a search path would pick.
        std::string text =
            files->getStringFromFile(std::string(RINK_ASSET_DIR) + "/" + root + "/configs/strings.csv");
        ASSERT_FALSE(text.empty()) << root;
        // `rfind` with position 0 can match only at the very start, which makes this a test for
        // the header line and its ending.
        EXPECT_EQ(text.rfind("id,content\r\n", 0), 0u) << root;
        // With every line ended by CR LF the two counts agree: a header and two entries give 3 and
        // 3. An entry ended by a bare LF would give 3 and 2.
        size_t lf = std::count(text.begin(), text.end(), '\n');
        EXPECT_EQ(lf, static_cast<size_t>(std::count(text.begin(), text.end(), '\r'))) << root;
    }
}

} // namespace
