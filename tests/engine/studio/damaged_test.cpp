// Layout files with sizes no screen can hold: each is refused with a log line, the page still loads and
// draws, and no bitmap of such a size is ever made.
#include "../ui/UiTest.h"

#include "engine/renderer/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/studio/LayoutReader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>

using namespace engine;
using engine::studio::LayoutReader;

namespace {

// Adds only a helper for writing layout files; the file that comes out is then read by
// LayoutReader just as a real page would be.
class DamagedLayoutTest : public uitest::UiTest {
protected:
    // root must already be complete JSON text, as it is pasted in without quoting or checking. The
    // result of writeText is what the tests hand to createNode.
    std::string layout(const std::string& name, const std::string& root) {
        return writeText(name, "{\"root\": " + root + "}");
    }
};

// The widest texture a label may make; the pack's texts are far below it.
constexpr float kLargestLabelSide = 4096;

// Labels without a texture are passed over, because a refused text leaves its label with none. The
// lambda returns false whatever it finds, and the checks are EXPECT rather than ASSERT, so one
// oversized label does not hide the next; the label's string tells which one failed.
void expectNoHugeLabel(Node* node) {
    node->enumerate([](Node* n) {
        if (auto* label = dynamic_cast<Label*>(n)) {
            if (Texture2D* t = label->getTexture()) {
                EXPECT_LE(t->getPixelsWide(), kLargestLabelSide) << label->getString();
                EXPECT_LE(t->getPixelsHigh(), kLargestLabelSide) << label->getString();
            }
        }
        return false;
    });
}

TEST_F(DamagedLayoutTest, AHugeFontSizeIsRefusedAndTheTextKeepsItsDefault) {
    const std::string file =
        layout("huge_font.csb", R"({"kind": "Panel", "name": "root", "size": [640, 960], "children": [
            {"kind": "Text", "name": "title", "text": "Lucky wheel", "fontSize": 10000000}]})");
    Node* root = LayoutReader::getInstance()->createNode(file);
    ASSERT_NE(root, nullptr);
    auto* text = dynamic_cast<ui::Text*>(root->findNodeByName("title"));
    ASSERT_NE(text, nullptr);
    stage(root);
    // The log prints the number with six significant digits, so 10000000 appears as 1e+07.
    EXPECT_TRUE(logs().contains("font size 1e+07 refused"));
    EXPECT_LE(text->getTextRenderer()->getFontSize(), 1024);
    expectNoHugeLabel(root);
}

TEST_F(DamagedLayoutTest, SizesBeyondAnyScreenAreRefusedWhatEverTheWidget) {
    struct Case {
        const char* kind;
        const char* property;
        const char* value;
    };
    // The cases cover a huge width alone, a huge height alone, both sides only a little over the
    // limit (20000 against 16384), and a property other than size.
    const Case cases[] = {
        {"Panel", "size", "[1000000000, 960]"},
        {"Panel", "size", "[640, 1e30]"},
        {"Text", "size", "[20000, 20000]"},
        {"ScrollView", "innerSize", "[640, 1e12]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.property + " " + c.value);
        // Without this, the line logged for an earlier "size" case would satisfy the check of the
        // next one.
        logs().clear();
        const std::string file =
            layout("huge_size.csb",
                   std::string(R"({"kind": "Panel", "name": "root", "size": [640, 960], "children": [)") +
                       R"({"kind": ")" + c.kind + R"(", "name": "w", "text": "Missions", )" +
                       R"("adaptSize": false, ")" + c.property + "\": " + c.value + "}]}");
        Node* root = LayoutReader::getInstance()->createNode(file);
        ASSERT_NE(root, nullptr);
        Node* w = root->findNodeByName("w");
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(logs().contains(std::string(c.property) + " must be [width, height], each 0 to 16384"));
        // Only the upper bound is checked, since the size a widget falls back to differs from kind
        // to kind.
        EXPECT_LE(w->getContentSize().width, 16384);
        EXPECT_LE(w->getContentSize().height, 16384);
        stage(root);
        expectNoHugeLabel(root);
        // Takes this case's page off the stage before the next one is put there.
        root->removeFromParent();
    }
}

TEST_F(DamagedLayoutTest, ALabelRefusesABitmapLargerThanATextureSide) {
    Label* label =
        Label::createWithTTF("Daily missions", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTexture(), nullptr) << "the text is drawn at first";
    // The refusal drops the texture drawn before instead of keeping it, but the label stays
    // usable: the 300 x 40 box below draws again, 300 pixels wide like the box and not like the
    // text.
    label->setDimensions(100000, 100000);
    EXPECT_TRUE(logs().contains("text of 100000 x 100000 pixels refused"));
    EXPECT_EQ(label->getTexture(), nullptr);
    label->setDimensions(300, 40);
    ASSERT_NE(label->getTexture(), nullptr) << "a sane box draws again";
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 300);
}

// The pack's own wheel and missions pages with every size and font size blown up still open.
TEST_F(DamagedLayoutTest, ThePacksWheelAndMissionsPagesWithHugeSizesStillLoad) {
    for (const char* page : {"raffle.csb", "daily_mission.csb"}) {
        SCOPED_TRACE(page);
        std::ifstream in(std::string(RINK_SOURCE_DIR) + "/assets/res-normal/csb/" + page);
        ASSERT_TRUE(in.good());
        std::stringstream text;
        text << in.rdbuf();
        // The last two arguments turn off exceptions and allow comments in the file; a parse error
        // then shows up as a discarded value, which the next line catches.
        nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false, true);
        ASSERT_FALSE(doc.is_discarded());
        int blown = 0;
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(nlohmann::json&)> blow = [&](nlohmann::json& v) {
            if (v.is_object()) {
                // A matching value is replaced and not entered; whatever else the object holds is
                // searched further down. A "size" that is not an array is left as it is.
                for (auto it = v.begin(); it != v.end(); ++it) {
                    if (it.key() == "fontSize" || it.key() == "titleSize") {
                        it.value() = 5e8;
                        ++blown;
                    } else if ((it.key() == "size" || it.key() == "innerSize") && it.value().is_array()) {
                        it.value() = nlohmann::json::array({2e9, 3e9});
                        ++blown;
                    } else {
                        blow(it.value());
                    }
                }
            } else if (v.is_array()) {
                for (auto& e : v)
                    blow(e);
            }
        };
        blow(doc);
        // Guards against an empty success: if the pages used other property names, nothing would
        // be blown up and the checks below would prove little.
        ASSERT_GT(blown, 3);
        const std::string file = writeText(std::string("blown_") + page, doc.dump());
        Node* root = LayoutReader::getInstance()->createNode(file);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(logs().contains("must be [width, height], each 0 to 16384"));
        stage(root);
        drawFrame();
        expectNoHugeLabel(root);
        root->removeFromParent();
    }
}

} // namespace
