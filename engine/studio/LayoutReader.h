#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Widget;
}

namespace engine::studio {

class Timeline;
struct TimelineData;

// The free text a layout gives a node ("customProperty"), kept in a component named "ComExtensionData".
class ExtensionData : public Component {
public:
    static const char* const NAME;
    static ExtensionData* create();
    void setCustomProperty(const std::string& text) { _customProperty = text; }
    const std::string& getCustomProperty() const { return _customProperty; }

private:
    ExtensionData() = default;
    std::string _customProperty;
};

// Where a node of a layout file is being read, for factories and log lines.
struct ReadContext {
    std::string file; // the layout file as it was asked for
    std::string key;  // the node's place in the file ("0", "0.2", "0.2.1", ...)
    std::string name; // the node's name ("" when it has none)
    int depth = 0;    // nesting of layout files within layout files

    // Typed reads of one property; a value of the wrong type is logged and leaves *out alone.
    bool readFloat(const nlohmann::json& node, const char* property, float* out) const;
    bool readInt(const nlohmann::json& node, const char* property, int* out) const;
    bool readBool(const nlohmann::json& node, const char* property, bool* out) const;
    bool readString(const nlohmann::json& node, const char* property, std::string* out) const;
    // [x, y]
    bool readVec2(const nlohmann::json& node, const char* property, Vec2* out) const;
    // [width, height]
    bool readSize(const nlohmann::json& node, const char* property, Size* out) const;
    // [r, g, b] or [r, g, b, a], 0..255
    bool readColor3(const nlohmann::json& node, const char* property, Color3B* out) const;
    bool readColor4(const nlohmann::json& node, const char* property, Color4B* out) const;
    void warn(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));
};

// Builds a node of one kind from its JSON object. The reader then applies the common properties (name,
// placement, colour, children, frames...). Returns an autoreleased node, or nullptr to skip it (log why).
using NodeFactory = std::function<Node*(const nlohmann::json& node, const ReadContext& context)>;

// Reads layout files: JSON documents (under the ".csb" names the game uses) that describe a node tree and
// its timeline; the format is in docs/asset-formats.md. The older widget files read the same way.
// A missing or malformed file gives no tree and a log line; an unknown node kind is logged and skipped with
// its children; an unknown property is logged and ignored. Engine thread only.
class LayoutReader {
public:
    static LayoutReader* getInstance();

    // The node tree of the file (autoreleased), or nullptr.
    Node* createNode(const std::string& file);
    // The file's timeline (autoreleased; run it on the tree made from the same file), or nullptr when the
    // file has no "animation" section.
    Timeline* createTimeline(const std::string& file);
    // For the older widget files: the tree's root as a widget; a root of another kind is wrapped in a panel
    // of its size. nullptr when the file gives no tree.
    ui::Widget* createWidget(const std::string& file);

    // Adds (or replaces) a node kind; `properties` are the kind's own keys, accepted without a log line.
    void registerNodeKind(const std::string& kind, NodeFactory factory,
                          std::vector<std::string> properties = {});
    void unregisterNodeKind(const std::string& kind);
    bool isNodeKindRegistered(const std::string& kind) const;
    // Back to the built-in kinds only (tests reset what they registered).
    void resetNodeKinds();

    // Where the numbered texts of a layout ("textId" of a text, "titleId" of a button) come from: the game's
    // table in its language. A number it has no text for (empty) leaves the node's own "text" or "title".
    using TextSource = std::function<std::string(int id)>;
    void setTextSource(TextSource source) { _textSource = std::move(source); }
    // The text of a number, or `fallback` when there is no source or it gives none.
    std::string numberedText(int id, const std::string& fallback) const;

    // Nesting limit of layout files inside layout files (a file that includes itself stops there).
    static constexpr int kMaxDepth = 8;
    // Nesting limit of nodes within one file; deeper nodes are logged and skipped.
    static constexpr int kMaxNodeDepth = 100;

private:
    LayoutReader();
    struct Kind {
        NodeFactory factory;
        std::vector<std::string> properties;
    };
    struct Document;
    std::shared_ptr<Document> load(const std::string& file, bool quiet = false);
    Node* build(const nlohmann::json& obj, ReadContext& ctx, const std::string& source, int level);
    void applyCommon(Node* node, const nlohmann::json& obj, const ReadContext& ctx);
    void checkProperties(const nlohmann::json& obj, const Kind* kind, const ReadContext& ctx) const;
    void collectTracks(const nlohmann::json& obj, const std::string& key, TimelineData& data,
                       const std::string& file, int level) const;
    void registerBuiltins();
    std::map<std::string, Kind> _kinds;
    TextSource _textSource;
};

} // namespace engine::studio
