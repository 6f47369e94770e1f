/*
 * Turns JSON layout files into node trees and, from the same files, into keyframe timelines. For a
 * tree, load parses the file and build looks up each object's kind in a registry, calls its
 * factory, applies the shared properties and recurses into the children. For a timeline,
 * createTimeline loads the file again and collectTracks walks the same JSON without creating
 * nodes. The two halves meet only through the resolved file path and a positional key such as
 * "0.2.1", so both walks must number children alike. Bad input is reported through ReadContext and
 * mostly costs just the property, keyframe or subtree concerned.
 */
#include "engine/studio/LayoutReader.h"

#include "engine/animation/JsonFields.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/AudioComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdarg>
#include <set>

namespace engine::studio {

using json = nlohmann::json;

// Between minCount and maxCount finite numbers that fit a float.
static bool readNumbers(const json* v, size_t minCount, size_t maxCount, float* out);

namespace {

const char* const kTag = "studio";

// Gives nullptr both for a missing key and for a value that is no object, so callers can pass
// unchecked JSON. An explicit JSON null still counts as present and then fails the caller's type
// check with a warning. The pointer leads into obj and lasts only as long as that document.
const json* member(const json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Properties every node kind accepts.
const std::set<std::string>& commonProperties() {
    // Built once, on the first call. A property that applyCommon or build reads must be listed
    // here too, or checkProperties reports it as unknown on kinds that don't list it themselves.
    static const std::set<std::string> names = {
        "kind", "name", "tag", "position", "size", "anchor", "scale", "rotation", "skew", "visible",
        "opacity", "color", "zOrder", "children", "frames", "cascadeOpacity", "cascadeColor", "ignoreAnchor",
        "layout", "audio", "flipX", "flipY", "customProperty",
        // widgets
        "enabled", "bright", "touchEnabled", "swallowTouches", "propagateTouchEvents", "layoutParameter",
        "adaptSize"};
    return names;
}

// "plist" and "frame" are two spellings of the same choice. An unknown word warns and then counts
// as "local", so the picture is still looked for as a plain file.
ui::Widget::TextureResType imageType(const json& obj, const ReadContext& ctx) {
    std::string type = "local";
    ctx.readString(obj, "imageType", &type);
    if (type == "plist" || type == "frame") return ui::Widget::TextureResType::PLIST;
    if (type != "local") ctx.warn("unknown imageType \"%s\"", type.c_str());
    return ui::Widget::TextureResType::LOCAL;
}

// One set of names serves both axes: left and top give 0, the middle 1, right and bottom 2. An
// unknown name warns and gives 0.
int alignment(const std::string& name, const ReadContext& ctx) {
    if (name == "left" || name == "top") return 0;
    if (name == "center" || name == "centre") return 1;
    if (name == "right" || name == "bottom") return 2;
    ctx.warn("unknown alignment \"%s\"", name.c_str());
    return 0;
}

// On an unknown name *out keeps its value, so the keyframe stays on its default ease after
// collectTracks has warned.
bool parseEase(const std::string& name, Ease* out) {
    static const std::pair<const char*, Ease> names[] = {
        {"linear", Ease::Linear},       {"sineIn", Ease::SineIn}, {"sineOut", Ease::SineOut},
        {"sineInOut", Ease::SineInOut}, {"quadIn", Ease::QuadIn}, {"quadOut", Ease::QuadOut},
        {"quadInOut", Ease::QuadInOut}, {"backIn", Ease::BackIn}, {"backOut", Ease::BackOut}};
    for (const auto& n : names)
        if (name == n.first) {
            *out = n.second;
            return true;
        }
    return false;
}

// False makes collectTracks drop the whole list of keyframes under that name, as there is no
// property to attach them to.
bool parseFrameProperty(const std::string& name, FrameProperty* out) {
    static const std::pair<const char*, FrameProperty> names[] = {
        {"position", FrameProperty::Position}, {"scale", FrameProperty::Scale},
        {"rotation", FrameProperty::Rotation}, {"opacity", FrameProperty::Opacity},
        {"color", FrameProperty::Color},       {"visible", FrameProperty::Visible},
        {"image", FrameProperty::Image}};
    for (const auto& n : names)
        if (name == n.first) {
            *out = n.second;
            return true;
        }
    return false;
}

// Builds a relative layout parameter from "align" and "margin". A bad value in one of them warns
// and leaves that part at its default, while the parameter is still attached with the rest.
void applyLayoutParameter(ui::Widget* w, const json& obj, const ReadContext& ctx) {
    using A = ui::RelativeLayoutParameter::RelativeAlign;
    static const std::pair<const char*, A> aligns[] = {{"none", A::NONE},
                                                       {"topLeft", A::PARENT_TOP_LEFT},
                                                       {"topCenter", A::PARENT_TOP_CENTER_HORIZONTAL},
                                                       {"topRight", A::PARENT_TOP_RIGHT},
                                                       {"centerLeft", A::PARENT_LEFT_CENTER_VERTICAL},
                                                       {"center", A::CENTER_IN_PARENT},
                                                       {"centerRight", A::PARENT_RIGHT_CENTER_VERTICAL},
                                                       {"bottomLeft", A::PARENT_LEFT_BOTTOM},
                                                       {"bottomCenter", A::PARENT_BOTTOM_CENTER_HORIZONTAL},
                                                       {"bottomRight", A::PARENT_RIGHT_BOTTOM}};
    if (!obj.is_object()) {
        ctx.warn("layoutParameter is not an object");
        return;
    }
    auto* p = ui::RelativeLayoutParameter::create();
    std::string align;
    if (ctx.readString(obj, "align", &align)) {
        bool known = false;
        for (const auto& a : aligns)
            if (align == a.first) {
                p->setAlign(a.second);
                known = true;
            }
        if (!known) ctx.warn("unknown align \"%s\"", align.c_str());
    }
    // Needs exactly four numbers in the order left, top, right, bottom; there is no short form for
    // equal margins.
    if (const json* m = member(obj, "margin")) {
        float n[4];
        if (readNumbers(m, 4, 4, n))
            p->setMargin(ui::Margin(n[0], n[1], n[2], n[3]));
        else
            ctx.warn("margin must be [left, top, right, bottom]");
    }
    // A separate pass over the keys finds misspelt names, which the reads above would silently
    // miss. A new property must be added to this test as well.
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (it.key() != "align" && it.key() != "margin")
            ctx.warn("unknown layoutParameter property \"%s\"", it.key().c_str());
    w->setLayoutParameter(p);
}

// Walks the keys that are present rather than the known fields, so reading a value and reporting
// an unknown name take a single pass.
void applyLayoutRule(Node* node, const json& obj, const ReadContext& ctx) {
    if (!obj.is_object()) {
        ctx.warn("layout is not an object");
        return;
    }
    ui::LayoutRule rule;
    // The table points into the local rule, so a successful read fills the field directly. The
    // fields are optional to tell "left": 0, a real distance of zero, from no left at all.
    std::pair<const char*, std::optional<float>*> fields[] = {{"left", &rule.left},
                                                              {"right", &rule.right},
                                                              {"top", &rule.top},
                                                              {"bottom", &rule.bottom},
                                                              {"percentX", &rule.percentX},
                                                              {"percentY", &rule.percentY},
                                                              {"percentWidth", &rule.percentWidth},
                                                              {"percentHeight", &rule.percentHeight}};
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (auto& f : fields)
            if (it.key() == f.first) {
                known = true;
                float v = 0;
                // A value that is not a usable number leaves the field unset instead of storing
                // the 0 that v starts with.
                if (ctx.readFloat(obj, f.first, &v)) *f.second = v;
            }
        if (!known) ctx.warn("unknown layout property \"%s\"", it.key().c_str());
    }
    // An object without one usable value adds no component.
    if (!rule.empty()) node->addComponent(ui::LayoutRuleComponent::create(rule));
}

// A node carrying a sound: the audio node of a widget, or a node of kind "Audio".
Node* makeAudioNode(const std::string& name, const json& obj, const ReadContext& ctx) {
    // The name goes to both the node and its audio component. File, loop and volume are set even
    // when absent, as an empty file, no looping and a volume of 1.
    Node* node = Node::create();
    node->setName(name);
    auto* audio = ui::AudioComponent::create(name);
    std::string file;
    bool loop = false;
    float volume = 1.0f;
    ctx.readString(obj, "file", &file);
    ctx.readBool(obj, "loop", &loop);
    ctx.readFloat(obj, "volume", &volume);
    audio->setFile(file);
    audio->setLoop(loop);
    audio->setVolume(volume);
    node->addComponent(audio);
    return node;
}

// The parts of a panel that a scroll view shares.
void applyPanel(ui::Layout* l, const json& obj, const ReadContext& ctx) {
    // Each setter runs only if its property was read, so whatever is absent or malformed keeps the
    // panel's own default. ScrollView calls this as well, so a property added here belongs in the
    // property lists of both kinds.
    Color3B color;
    if (ctx.readColor3(obj, "backgroundColor", &color)) l->setBackGroundColor(color);
    int opacity = 255;
    // Clamped before narrowing to eight bits: 300 becomes 255 and -5 becomes 0, where a bare cast
    // would turn 300 into 44.
    if (ctx.readInt(obj, "backgroundOpacity", &opacity))
        l->setBackGroundColorOpacity(static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
    std::string image;
    // imageType is evaluated only when there is an image, so an odd imageType on a panel without a
    // picture goes unreported.
    if (ctx.readString(obj, "backgroundImage", &image)) l->setBackGroundImage(image, imageType(obj, ctx));
    bool clip = false;
    if (ctx.readBool(obj, "clipping", &clip)) l->setClippingEnabled(clip);
    std::string type;
    if (ctx.readString(obj, "layoutType", &type)) {
        if (type == "relative")
            l->setLayoutType(ui::Layout::Type::RELATIVE);
        else if (type == "absolute")
            l->setLayoutType(ui::Layout::Type::ABSOLUTE);
        else
            ctx.warn("unknown layoutType \"%s\"", type.c_str());
    }
}

} // namespace

// ---- context ----

const char* const ExtensionData::NAME = "ComExtensionData";

// The non-throwing new makes an allocation failure come back as nullptr. The object is
// autoreleased, so a caller has to attach or retain it to keep it.
ExtensionData* ExtensionData::create() {
    auto* d = new (std::nothrow) ExtensionData();
    if (!d) return nullptr;
    d->setName(NAME);
    d->autorelease();
    return d;
}

// Formats printf style, so the arguments must match fmt. Text beyond 511 characters is cut off.
// File, key and name are added in front, which lets an unnamed node be found by its position: key
// 0.2 is the third child of the root.
void ReadContext::warn(const char* fmt, ...) const {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    logMessage(LogLevel::Warn, kTag, "layout \"%s\", node %s \"%s\": %s", file.c_str(), key.c_str(),
               name.c_str(), buf);
}

// An absent property returns false silently, while a wrong type or range also warns. Callers
// either use the result to decide whether to call a setter, or preset *out with a default and
// ignore the result.
bool ReadContext::readFloat(const json& node, const char* property, float* out) const {
    const json* v = member(node, property);
    if (!v) return false;
    if (!v->is_number()) {
        warn("%s must be a number", property);
        return false;
    }
    if (!jsonfields::toFloat(*v, out)) {
        warn("%s is out of range", property);
        return false;
    }
    return true;
}

namespace {
// A node's own text, or the text of its number; false when it gives neither.
bool readShownText(const json& obj, const ReadContext& ctx, const char* textKey, const char* idKey,
                   std::string* out) {
    // The literal text is read first because it is the fallback for the numbered one. With title
    // "Play" and titleId 12, the text found for 12 wins, and "Play" stays if none is found. With a
    // number alone and no text for it, the result is an empty string and still true, so the caller
    // sets an empty text.
    std::string own;
    bool given = ctx.readString(obj, textKey, &own);
    int id = 0;
    if (ctx.readInt(obj, idKey, &id)) {
        own = LayoutReader::getInstance()->numberedText(id, own);
        given = true;
    }
    if (given) *out = own;
    return given;
}
} // namespace

// Without a text source, or when the source answers with an empty string, the fallback is used. An
// entry that is deliberately empty therefore can't hide the literal text.
std::string LayoutReader::numberedText(int id, const std::string& fallback) const {
    if (!_textSource) return fallback;
    std::string text = _textSource(id);
    return text.empty() ? fallback : text;
}

// The type check lets whole and fractional JSON numbers through; whether the value can become an
// int is up to toInt, whose refusal is reported as out of range.
bool ReadContext::readInt(const json& node, const char* property, int* out) const {
    const json* v = member(node, property);
    if (!v) return false;
    if (!v->is_number()) {
        warn("%s must be a number", property);
        return false;
    }
    if (!jsonfields::toInt(*v, out)) {
        warn("%s is out of range", property);
        return false;
    }
    return true;
}

// Strict about the type: 0, 1 and "true" are refused with a warning, and *out keeps the caller's
// default.
bool ReadContext::readBool(const json& node, const char* property, bool* out) const {
    const json* v = member(node, property);
    if (!v) return false;
    if (!v->is_boolean()) {
        warn("%s must be true or false", property);
        return false;
    }
    *out = v->get<bool>();
    return true;
}

// An empty string counts as given and returns true, so callers that need a real name, such as
// those starting an animation, test for empty themselves.
bool ReadContext::readString(const json& node, const char* property, std::string* out) const {
    const json* v = member(node, property);
    if (!v) return false;
    if (!v->is_string()) {
        warn("%s must be a text", property);
        return false;
    }
    *out = v->get<std::string>();
    return true;
}

// The out array must have room for maxCount values. Only as many as the list holds are written, so
// the entries behind them keep what the caller put there. After a false result some leading
// entries may already be overwritten, which is why callers pass scratch arrays or drop the result.
static bool readNumbers(const json* v, size_t minCount, size_t maxCount, float* out) {
    if (!v || !v->is_array() || v->size() < minCount || v->size() > maxCount) return false;
    for (size_t i = 0; i < v->size(); ++i)
        if (!jsonfields::toFloat((*v)[i], &out[i])) return false;
    return true;
}

bool ReadContext::readVec2(const json& node, const char* property, Vec2* out) const {
    const json* v = member(node, property);
    if (!v) return false;
    // Read into a local array first, so a list such as [5, "x"] fails without changing half of
    // *out.
    float n[2];
    if (!readNumbers(v, 2, 2, n)) {
        warn("%s must be [x, y]", property);
        return false;
    }
    *out = Vec2(n[0], n[1]);
    return true;
}

bool ReadContext::readSize(const json& node, const char* property, Size* out) const {
    const json* v = member(node, property);
    if (!v) return false;
    float n[2];
    // Larger sizes than any frame would only make runaway layouts and bitmaps.
    constexpr float kMaxExtent = 16384;
    // Both limits are inclusive: [16384, 0] passes and [-1, 10] is refused. Negating the range
    // test also turns away a value that compares false with everything, as NaN does.
    if (!readNumbers(v, 2, 2, n) || !(n[0] >= 0 && n[0] <= kMaxExtent) ||
        !(n[1] >= 0 && n[1] <= kMaxExtent)) {
        warn("%s must be [width, height], each 0 to 16384", property);
        return false;
    }
    *out = Size(n[0], n[1]);
    return true;
}

bool ReadContext::readColor4(const json& node, const char* property, Color4B* out) const {
    const json* v = member(node, property);
    if (!v) return false;
    // Alpha starts at 255 because readNumbers leaves the fourth entry alone for a list of three,
    // so [255, 0, 0] is opaque red.
    float n[4] = {255, 255, 255, 255};
    if (!readNumbers(v, 3, 4, n)) {
        warn("%s must be [r, g, b] or [r, g, b, a]", property);
        return false;
    }
    // The clamp must come before the cast, since converting a float outside the target range is
    // undefined in C++. Fractions are cut, so 127.9 gives 127.
    auto b = [](float x) { return static_cast<uint8_t>(std::clamp(x, 0.f, 255.f)); };
    *out = Color4B(b(n[0]), b(n[1]), b(n[2]), b(n[3]));
    return true;
}

// Goes through readColor4, so a list of four is accepted as well and its alpha dropped: [10, 20,
// 30, 40] gives 10, 20, 30.
bool ReadContext::readColor3(const json& node, const char* property, Color3B* out) const {
    Color4B c;
    if (!readColor4(node, property, &c)) return false;
    *out = Color3B(c.r, c.g, c.b);
    return true;
}

// ---- reader ----

struct LayoutReader::Document {
    // The resolved path, not the name the caller used. It marks animated nodes in build and is the
    // source of the timeline, so both sides agree even if the file was asked for under different
    // names.
    std::string fullPath;
    // Owns the parsed tree. Pointers from member lead into it, so the document has to outlive the
    // walk over it.
    json doc;
};

// Created on first use and held by a plain pointer, so its destructor does not run at program
// exit.
LayoutReader* LayoutReader::getInstance() {
    static LayoutReader* instance = new LayoutReader();
    return instance;
}

// Declared here by hand, so the signature has to stay the same as that of the definition or
// linking fails.
void registerAnimationNodeKinds(LayoutReader& reader); // AnimationKinds.cpp

// Fills the registry before the first layout is read. The registration code must not call
// getInstance itself, because the static there is still being initialised; the factories may,
// since they run later.
LayoutReader::LayoutReader() {
    resetNodeKinds();
}

// A second registration under the same name replaces the first, which lets a program override a
// built-in kind. The property list only silences checkProperties; reading the values is the
// factory's task.
void LayoutReader::registerNodeKind(const std::string& kind, NodeFactory factory,
                                    std::vector<std::string> properties) {
    _kinds[kind] = Kind{std::move(factory), std::move(properties)};
}

// Removing an unknown name does nothing. Layouts that still use a removed kind lose those nodes
// and their children, with a warning.
void LayoutReader::unregisterNodeKind(const std::string& kind) {
    _kinds.erase(kind);
}

// Also discards kinds that the program registered or overrode, so these have to be registered
// again afterwards.
void LayoutReader::resetNodeKinds() {
    _kinds.clear();
    registerBuiltins();
    registerAnimationNodeKinds(*this);
}

bool LayoutReader::isNodeKindRegistered(const std::string& kind) const {
    return _kinds.count(kind) > 0;
}

// Every failure gives nullptr. An empty name is silent even without quiet, the others log what
// went wrong. On success the document is an object whose "root" is an object too.
std::shared_ptr<LayoutReader::Document> LayoutReader::load(const std::string& file, bool quiet) {
    if (file.empty()) return nullptr;
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(file);
    // A directory can resolve to a path as well, so it is ruled out before reading and reported as
    // not found.
    if (full.empty() || fu->isDirectoryExist(full)) {
        if (!quiet) logMessage(LogLevel::Warn, kTag, "layout file \"%s\" not found", file.c_str());
        return nullptr;
    }
    std::string text = fu->getStringFromFile(full);
    auto doc = std::make_shared<Document>();
    doc->fullPath = full;
    // The third argument turns exceptions off, so malformed text yields a discarded value that is
    // tested next instead of a throw. The fourth lets layout files contain comments.
    doc->doc = json::parse(text, nullptr, false, true);
    if (doc->doc.is_discarded() || !doc->doc.is_object()) {
        if (!quiet) logMessage(LogLevel::Warn, kTag, "layout file \"%s\" is not a JSON object", file.c_str());
        return nullptr;
    }
    // Checked here once, so that createNode and createTimeline can use doc["root"] directly. On a
    // document without it, that operator would insert a null entry.
    const json* root = member(doc->doc, "root");
    if (!root || !root->is_object()) {
        if (!quiet) logMessage(LogLevel::Warn, kTag, "layout file \"%s\" has no root node", file.c_str());
        return nullptr;
    }
    return doc;
}

// Builds the tree of one file. A File node calls this again from within build, so calls nest as
// deeply as the files include each other.
Node* LayoutReader::createNode(const std::string& file) {
    // Shared by all calls to count the files currently open inside one another. A file that
    // includes itself thus stops at kMaxDepth instead of recursing without end. Being a plain
    // static, it relies on layouts being created from one thread at a time.
    static int depth = 0;
    if (depth >= kMaxDepth) {
        logMessage(LogLevel::Warn, kTag, "layout file \"%s\" nested too deeply", file.c_str());
        return nullptr;
    }
    // Loaded before depth is raised, so the early return has nothing to undo. Between the
    // increment and the decrement below there must be no return.
    auto doc = load(file);
    if (!doc) return nullptr;
    ++depth;
    ReadContext ctx;
    ctx.file = file;
    // The root's key. createTimeline starts its walk with the same "0", and tracks would not match
    // their nodes if the two differed.
    ctx.key = "0";
    ctx.depth = depth;
    Node* node = build(doc->doc["root"], ctx, doc->fullPath, 0);
    --depth;
    // Tested after the decrement, so only the outermost call reports the failure and a chain of
    // nested files doesn't repeat it.
    if (!node && depth == 0)
        logMessage(LogLevel::Warn, kTag, "layout file \"%s\" gives no node", file.c_str());
    return node;
}

// For callers that need a widget whatever the root of the file is. A widget root is returned as it
// is, and another node becomes the only child of a new panel.
ui::Widget* LayoutReader::createWidget(const std::string& file) {
    Node* node = createNode(file);
    if (!node) return nullptr;
    if (auto* w = dynamic_cast<ui::Widget*>(node)) return w;
    ui::Layout* panel = ui::Layout::create();
    // The panel takes over the node's size, so that code laying out the panel sees the extent of
    // what it holds.
    panel->setContentSize(node->getContentSize());
    panel->addChild(node);
    return panel;
}

// Only warns; a node with unknown properties is still built. Without a kind, just the common
// properties are accepted.
void LayoutReader::checkProperties(const json& obj, const Kind* kind, const ReadContext& ctx) const {
    const auto& common = commonProperties();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        if (common.count(key)) continue;
        if (kind &&
            std::find(kind->properties.begin(), kind->properties.end(), key) != kind->properties.end())
            continue;
        ctx.warn("unknown property \"%s\"", key.c_str());
    }
}

// Makes one node and its subtree: factory first, then shared properties, children and audio.
// nullptr means that this object and everything below it are skipped, while the parent goes on
// with the next child. The context is changed here, its name being set to this node's.
Node* LayoutReader::build(const json& obj, ReadContext& ctx, const std::string& source, int level) {
    if (!obj.is_object()) {
        ctx.warn("a node must be a JSON object");
        return nullptr;
    }
    // Counts levels within one file, from 0 up to kMaxNodeDepth - 1. The root of an included file
    // starts at 0 again, as files are limited separately in createNode.
    if (level >= kMaxNodeDepth) {
        ctx.warn("nodes nested more than %d deep; skipped", kMaxNodeDepth);
        return nullptr;
    }
    // The context was copied from the parent, so without clearing, warnings about an unnamed node
    // would carry the parent's name.
    ctx.name.clear();
    ctx.readString(obj, "name", &ctx.name);
    // An object without a kind becomes a plain Node, which serves as a container for its children.
    std::string kindName = "Node";
    ctx.readString(obj, "kind", &kindName);
    auto kind = _kinds.find(kindName);
    if (kind == _kinds.end()) {
        ctx.warn("unknown node kind \"%s\"; skipped with its children", kindName.c_str());
        return nullptr;
    }
    // Runs before the factory, so misspelt properties are reported even when the factory then
    // refuses the node, perhaps because of that very misspelling.
    checkProperties(obj, &kind->second, ctx);
    Node* node = kind->second.factory(obj, ctx);
    if (!node) return nullptr;
    // Comes after the factory, so shared properties override what it has set. On a File node, a
    // position given here replaces the one from the included file's own root.
    applyCommon(node, obj, ctx);
    // The mark holds the same path and key that collectTracks stores with its tracks. Nodes
    // without "frames" have no tracks and need no mark.
    if (member(obj, "frames")) FrameKeyComponent::mark(node, source, ctx.key);

    if (const json* children = member(obj, "children")) {
        if (!children->is_array()) {
            ctx.warn("children must be a list");
        } else {
            for (size_t i = 0; i < children->size(); ++i) {
                // Each child works on its own copy, so its key and name don't leak into its
                // siblings or into later warnings about this node.
                ReadContext childCtx = ctx;
                // Numbered by position in the list, not by nodes created. If the second child is
                // skipped, the third still gets "0.2", just as in collectTracks.
                childCtx.key = ctx.key + "." + std::to_string(i);
                if (Node* child = build((*children)[i], childCtx, source, level + 1)) node->addChild(child);
            }
        }
    }
    // Handled last, so the sound node is added after the children. The name was set by applyCommon
    // before: "play" gives "play_Audio".
    if (const json* audio = member(obj, "audio")) {
        if (audio->is_object())
            node->addChild(makeAudioNode(node->getName() + "_Audio", *audio, ctx));
        else
            ctx.warn("audio must be an object");
    }
    return node;
}

// Applies the properties that do not depend on the kind. A setter is generally called only for a
// property that is present and valid, so the factory's result stands otherwise; the two cascade
// flags are the exception and are set on every node.
void LayoutReader::applyCommon(Node* node, const json& obj, const ReadContext& ctx) {
    auto* widget = dynamic_cast<ui::Widget*>(node);
    std::string name;
    if (ctx.readString(obj, "name", &name)) node->setName(name);
    int i = 0;
    if (ctx.readInt(obj, "tag", &i)) node->setTag(i);
    if (ctx.readInt(obj, "zOrder", &i)) node->setLocalZOrder(i);
    bool b = false;
    if (ctx.readBool(obj, "ignoreAnchor", &b)) node->setIgnoreAnchorPointForPosition(b);
    Vec2 v;
    if (ctx.readVec2(obj, "anchor", &v)) node->setAnchorPoint(v);
    Size size;
    // An explicit size switches a widget's fitting to its content off unless adaptSize is true,
    // and that mode is set before the size. Without a valid size, adaptSize is not looked at.
    if (ctx.readSize(obj, "size", &size)) {
        bool adapt = false;
        if (widget) {
            ctx.readBool(obj, "adaptSize", &adapt);
            widget->ignoreContentAdaptWithSize(adapt);
        }
        node->setContentSize(size);
    }
    if (ctx.readVec2(obj, "position", &v)) node->setPosition(v);
    // Takes one number for both axes or a pair: 2 doubles both, [2, 1] only the width. A number
    // that doesn't fit a float falls through to the list test, fails there too and ends in the
    // warning.
    if (const json* scale = member(obj, "scale")) {
        float n[2];
        if (scale->is_number() && jsonfields::toFloat(*scale, &n[0]))
            node->setScale(n[0]);
        else if (readNumbers(scale, 2, 2, n))
            node->setScale(n[0], n[1]);
        else
            ctx.warn("scale must be a number or [x, y]");
    }
    float f = 0;
    if (ctx.readFloat(obj, "rotation", &f)) node->setRotation(f);
    if (ctx.readVec2(obj, "skew", &v)) {
        node->setSkewX(v.x);
        node->setSkewY(v.y);
    }
    if (ctx.readBool(obj, "visible", &b)) node->setVisible(b);
    // Layout trees fade and tint as a whole unless told otherwise.
    bool cascade = true;
    ctx.readBool(obj, "cascadeOpacity", &cascade);
    node->setCascadeOpacityEnabled(cascade);
    // Reset because the variable is reused: cascadeOpacity false would otherwise turn colour
    // cascading off as well.
    cascade = true;
    ctx.readBool(obj, "cascadeColor", &cascade);
    node->setCascadeColorEnabled(cascade);
    // Clamped to 0 to 255 before narrowing, so 256 means fully opaque and doesn't wrap to 0.
    if (ctx.readInt(obj, "opacity", &i)) node->setOpacity(static_cast<uint8_t>(std::clamp(i, 0, 255)));
    Color3B color;
    if (ctx.readColor3(obj, "color", &color)) node->setColor(color);
    bool flipX = false, flipY = false;
    // Whether each flag was given is kept apart from its value. An explicit false undoes a flip
    // the node already has, and an axis that isn't mentioned is left alone.
    bool hasFlipX = ctx.readBool(obj, "flipX", &flipX), hasFlipY = ctx.readBool(obj, "flipY", &flipY);
    if (hasFlipX || hasFlipY) {
        if (widget) {
            if (hasFlipX) widget->setFlippedX(flipX);
            if (hasFlipY) widget->setFlippedY(flipY);
        } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
            if (hasFlipX) sprite->setFlippedX(flipX);
            if (hasFlipY) sprite->setFlippedY(flipY);
        } else {
            ctx.warn("flipX and flipY apply to widgets and sprites only");
        }
    }
    if (const json* layout = member(obj, "layout")) applyLayoutRule(node, *layout, ctx);
    std::string text;
    if (ctx.readString(obj, "customProperty", &text)) {
        // The text travels with the node as a component named ExtensionData::NAME. An empty text
        // still adds the component.
        auto* data = ExtensionData::create();
        data->setCustomProperty(text);
        node->addComponent(data);
    }

    // The flag gathers all widget properties first, so a plain node with several of them gives one
    // warning instead of one for each.
    bool widgetOnly = false;
    for (const char* key : {"enabled", "bright", "touchEnabled", "swallowTouches", "propagateTouchEvents",
                            "layoutParameter", "adaptSize"})
        if (member(obj, key)) widgetOnly = true;
    if (!widget) {
        if (widgetOnly) ctx.warn("widget properties on a node that is no widget are ignored");
        return;
    }
    if (ctx.readBool(obj, "touchEnabled", &b)) widget->setTouchEnabled(b);
    if (ctx.readBool(obj, "swallowTouches", &b)) widget->setSwallowTouches(b);
    if (ctx.readBool(obj, "propagateTouchEvents", &b)) widget->setPropagateTouchEvents(b);
    if (ctx.readBool(obj, "enabled", &b)) widget->setEnabled(b);
    // Applied after enabled, so an explicit bright has the last word on how the widget looks.
    if (ctx.readBool(obj, "bright", &b)) widget->setBright(b);
    if (const json* p = member(obj, "layoutParameter")) applyLayoutParameter(widget, *p, ctx);
}

// ---- timelines ----

Timeline* LayoutReader::createTimeline(const std::string& file) {
    auto doc = load(file);
    if (!doc) return nullptr;
    const json* anim = member(doc->doc, "animation");
    // Most likely a static layout, so the absence of an animation is not reported.
    if (!anim) return nullptr;
    ReadContext ctx;
    ctx.file = file;
    ctx.key = "animation";
    if (!anim->is_object()) {
        ctx.warn("animation must be an object");
        return nullptr;
    }
    auto data = std::make_shared<TimelineData>();
    data->source = doc->fullPath;
    // The stated duration is only a lower limit, raised below by animation ends and last
    // keyframes. With duration 30, an animation ending at 45 and a last keyframe at 60, the
    // timeline lasts 60 frames.
    int duration = 0;
    ctx.readInt(*anim, "duration", &duration);
    ctx.readFloat(*anim, "speed", &data->speed);
    if (const json* list = member(*anim, "list")) {
        if (!list->is_array()) ctx.warn("animation list must be a list");
        // The array test in the condition makes a wrong type end the loop at once after the
        // warning, as size() on an object would count its members.
        for (size_t i = 0; list->is_array() && i < list->size(); ++i) {
            const json& a = (*list)[i];
            AnimationInfo info;
            // The tests run from left to right, so the range is compared only once both frames
            // have been read. An end equal to the start is allowed and gives an animation of one
            // frame.
            if (!ctx.readString(a, "name", &info.name) || !ctx.readInt(a, "start", &info.startIndex) ||
                !ctx.readInt(a, "end", &info.endIndex) || info.startIndex < 0 ||
                info.endIndex < info.startIndex) {
                ctx.warn("animation %zu needs a name, a start and an end frame (end >= start >= 0)", i);
                // Only the faulty entry is dropped; the other animations stay usable.
                continue;
            }
            duration = std::max(duration, info.endIndex);
            data->animations.push_back(info);
        }
    }
    for (auto it = anim->begin(); it != anim->end(); ++it)
        if (it.key() != "duration" && it.key() != "speed" && it.key() != "list")
            ctx.warn("unknown animation property \"%s\"", it.key().c_str());
    // The walk must start with the key and level that createNode gives to build.
    collectTracks(doc->doc["root"], "0", *data, file, 0);
    // The last keyframe is the latest one because collectTracks has sorted each track.
    for (const Track& t : data->tracks)
        if (!t.frames.empty()) duration = std::max(duration, t.frames.back().frame);
    data->duration = duration;
    return Timeline::create(data);
}

// Follows the JSON in the same way as build, with the same keys and the same depth limit, and
// appends one track for each animated property. It doesn't look at kinds or follow File nodes:
// tracks inside an included file belong to that file's own timeline.
void LayoutReader::collectTracks(const json& obj, const std::string& key, TimelineData& data,
                                 const std::string& file, int level) const {
    if (!obj.is_object() || level >= kMaxNodeDepth) return;
    ReadContext ctx;
    ctx.file = file;
    ctx.key = key;
    ctx.readString(obj, "name", &ctx.name);
    if (const json* frames = member(obj, "frames")) {
        if (!frames->is_object()) ctx.warn("frames must be an object");
        // The object test has to be in the condition, because the JSON library throws when key()
        // is asked of an iterator that doesn't run over an object.
        for (auto it = frames->begin(); frames->is_object() && it != frames->end(); ++it) {
            Track track;
            track.nodeKey = key;
            if (!parseFrameProperty(it.key(), &track.property)) {
                ctx.warn("unknown frame property \"%s\"", it.key().c_str());
                continue;
            }
            if (!it->is_array()) {
                ctx.warn("frames of %s must be a list", it.key().c_str());
                continue;
            }
            for (const json& kf : *it) {
                // Made anew for each entry, so what a keyframe leaves out falls back on the
                // defaults and not on its predecessor.
                Keyframe k;
                if (!ctx.readInt(kf, "frame", &k.frame) || k.frame < 0) {
                    ctx.warn("a %s keyframe needs a frame number >= 0", it.key().c_str());
                    continue;
                }
                const json* value = member(kf, "value");
                // Starts false when there is no value. Each case tests ok before it uses the
                // pointer, which keeps a null from being read.
                bool ok = value != nullptr;
                switch (track.property) {
                case FrameProperty::Position:
                    ok = ok && readNumbers(value, 2, 2, k.v);
                    break;
                case FrameProperty::Scale:
                    // A single number is copied to both axes, so 1.5 is stored as the pair 1.5 and
                    // 1.5, and players of the track need to know only one form.
                    if (ok && value->is_number()) {
                        ok = jsonfields::toFloat(*value, &k.v[0]);
                        k.v[1] = k.v[0];
                    } else {
                        ok = ok && readNumbers(value, 2, 2, k.v);
                    }
                    break;
                case FrameProperty::Rotation:
                case FrameProperty::Opacity:
                    ok = ok && jsonfields::toFloat(*value, &k.v[0]);
                    break;
                // Exactly three numbers, unlike the "color" of a node, which may carry an alpha
                // that is then ignored.
                case FrameProperty::Color:
                    ok = ok && readNumbers(value, 3, 3, k.v);
                    break;
                // Visibility and images can't be expressed as numbers, so they go into flag and
                // text instead of v.
                case FrameProperty::Visible:
                    ok = ok && value->is_boolean();
                    if (ok) k.flag = value->get<bool>();
                    break;
                case FrameProperty::Image:
                    ok = ok && value->is_string();
                    if (ok) k.text = value->get<std::string>();
                    break;
                }
                if (!ok) {
                    ctx.warn("keyframe %d of %s has no usable value", k.frame, it.key().c_str());
                    // Drops this keyframe only; the track continues with its neighbours.
                    continue;
                }
                ctx.readBool(kf, "tween", &k.tween);
                std::string ease;
                // An unknown ease warns but keeps the keyframe, since its value is still usable.
                if (ctx.readString(kf, "ease", &ease) && !parseEase(ease, &k.ease))
                    ctx.warn("unknown ease \"%s\"", ease.c_str());
                // kf is certainly an object by now, because reading its frame number would have
                // failed otherwise, so key() may be called.
                for (auto p = kf.begin(); p != kf.end(); ++p)
                    if (p.key() != "frame" && p.key() != "value" && p.key() != "tween" && p.key() != "ease")
                        ctx.warn("unknown keyframe property \"%s\"", p.key().c_str());
                track.frames.push_back(k);
            }
            // Files may list keyframes in any order, while the duration above relies on sorted
            // ones. The stable sort keeps file order for equal frames: 10a, 0, 10b becomes 0, 10a,
            // 10b.
            std::stable_sort(track.frames.begin(), track.frames.end(),
                             [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
            // A list without a usable keyframe leaves no track behind, so data.tracks holds only
            // tracks with at least one frame.
            if (!track.frames.empty()) data.tracks.push_back(std::move(track));
        }
    }
    // Children are visited even if this node has no frames, and the index counts every entry, so
    // the keys equal those from build.
    if (const json* children = member(obj, "children"); children && children->is_array())
        for (size_t i = 0; i < children->size(); ++i)
            collectTracks((*children)[i], key + "." + std::to_string(i), data, file, level + 1);
}

// ---- built-in kinds ----

void LayoutReader::registerBuiltins() {
    // The kind that build assumes when none is given. It has no properties beyond the common ones.
    registerNodeKind("Node", [](const json&, const ReadContext&) -> Node* { return Node::create(); });

    registerNodeKind("Sprite",
                     [](const json& obj, const ReadContext& ctx) -> Node* {
                         Sprite* sprite = Sprite::create();
                         std::string file;
                         if (ctx.readString(obj, "image", &file)) {
                             // A name from a sprite sheet and a path to a picture need different
                             // calls, and imageType decides which. Without an image the sprite is
                             // returned empty.
                             if (imageType(obj, ctx) == ui::Widget::TextureResType::PLIST)
                                 sprite->setSpriteFrame(file);
                             else
                                 sprite->setTexture(file);
                         }
                         return sprite;
                     },
                     {"image", "imageType"});

    registerNodeKind("Scale9Sprite",
                     [](const json& obj, const ReadContext& ctx) -> Node* {
                         ui::Scale9Sprite* sprite = ui::Scale9Sprite::create();
                         float insets[4];
                         if (const json* caps = member(obj, "capInsets")) {
                             // All four numbers are needed, here as x, y, width and height of a
                             // rectangle, not as four distances from the edges.
                             if (readNumbers(caps, 4, 4, insets))
                                 sprite->setCapInsets(Rect(insets[0], insets[1], insets[2], insets[3]));
                             else
                                 ctx.warn("capInsets must be [x, y, width, height]");
                         }
                         std::string file;
                         // This kind takes plain texture files only. imageType is not in its
                         // property list and would be reported as unknown.
                         if (ctx.readString(obj, "image", &file)) sprite->setTexture(file);
                         return sprite;
                     },
                     {"image", "capInsets"});

    registerNodeKind("Audio",
                     [](const json& obj, const ReadContext& ctx) -> Node* {
                         std::string name;
                         // Read here as well as in applyCommon, because the audio component needs
                         // the name when it is created.
                         ctx.readString(obj, "name", &name);
                         return makeAudioNode(name, obj, ctx);
                     },
                     {"file", "loop", "volume"});

    registerNodeKind("File",
                     [this](const json& obj, const ReadContext& ctx) -> Node* {
                         std::string file;
                         if (!ctx.readString(obj, "file", &file)) {
                             ctx.warn("a File node needs a file");
                             return nullptr;
                         }
                         // Nests inside the outer createNode, so its depth counter covers this
                         // file too. If the file gives no node, this one is skipped and its
                         // siblings remain.
                         Node* node = createNode(file);
                         if (!node) return nullptr;
                         std::string animation;
                         if (ctx.readString(obj, "animation", &animation)) {
                             bool loop = true;
                             ctx.readBool(obj, "loop", &loop);
                             // The tree and the timeline come from the same file, so the marks on
                             // the nodes match the tracks. A file without an animation gives no
                             // timeline, and the node is returned at rest.
                             if (Timeline* timeline = createTimeline(file)) {
                                 // The timeline is attached to the included root before play is
                                 // called, so it has a target when the animation starts.
                                 node->runAction(timeline);
                                 timeline->play(animation, loop);
                             }
                         }
                         return node;
                     },
                     {"file", "animation", "loop"});

    registerNodeKind(
        "Panel",
        [](const json& obj, const ReadContext& ctx) -> Node* {
            ui::Layout* l = ui::Layout::create();
            applyPanel(l, obj, ctx);
            return l;
        },
        {"backgroundColor", "backgroundOpacity", "backgroundImage", "imageType", "clipping", "layoutType"});
    // A second name for the same kind. It is a copy, so replacing "Panel" later leaves "Layout" as
    // it was, and it has to come after the registration it copies.
    _kinds["Layout"] = _kinds["Panel"];

    registerNodeKind("ScrollView",
                     [](const json& obj, const ReadContext& ctx) -> Node* {
                         ui::ScrollView* s = ui::ScrollView::create();
                         applyPanel(s, obj, ctx);
                         Size size;
                         // applyCommon sets the size too, but only after this factory has
                         // returned. Setting it here puts the view's size in place before
                         // innerSize is applied.
                         if (ctx.readSize(obj, "size", &size)) s->setContentSize(size);
                         std::string dir;
                         if (ctx.readString(obj, "direction", &dir)) {
                             if (dir == "vertical")
                                 s->setDirection(ui::ScrollView::Direction::VERTICAL);
                             else if (dir == "horizontal")
                                 s->setDirection(ui::ScrollView::Direction::HORIZONTAL);
                             else if (dir == "both")
                                 s->setDirection(ui::ScrollView::Direction::BOTH);
                             else if (dir == "none")
                                 s->setDirection(ui::ScrollView::Direction::NONE);
                             else
                                 ctx.warn("unknown direction \"%s\"", dir.c_str());
                         }
                         if (ctx.readSize(obj, "innerSize", &size)) s->setInnerContainerSize(size);
                         bool b = false;
                         if (ctx.readBool(obj, "bounce", &b)) s->setBounceEnabled(b);
                         if (ctx.readBool(obj, "inertia", &b)) s->setInertiaScrollEnabled(b);
                         if (ctx.readBool(obj, "scrollBar", &b)) s->setScrollBarEnabled(b);
                         return s;
                     },
                     {"backgroundColor", "backgroundOpacity", "backgroundImage", "imageType", "clipping",
                      "layoutType", "direction", "innerSize", "bounce", "inertia", "scrollBar"});

    registerNodeKind("Button",
                     [](const json& obj, const ReadContext& ctx) -> Node* {
                         ui::Button* b = ui::Button::create();
                         // One imageType covers all three pictures, so a button can't mix files
                         // and sheet frames.
                         auto type = imageType(obj, ctx);
                         std::string normal, pressed, disabled;
                         ctx.readString(obj, "normal", &normal);
                         ctx.readString(obj, "pressed", &pressed);
                         ctx.readString(obj, "disabled", &disabled);
                         // Called even when pictures are missing; those are passed as empty names.
                         b->loadTextures(normal, pressed, disabled, type);
                         std::string text;
                         if (ctx.readString(obj, "titleFont", &text)) b->setTitleFontName(text);
                         float f = 0;
                         if (ctx.readFloat(obj, "titleSize", &f)) b->setTitleFontSize(f);
                         Color3B color;
                         if (ctx.readColor3(obj, "titleColor", &color)) b->setTitleColor(color);
                         // Font and size come first, so the title is set with its final look. The
                         // variable still holds the font name here, but it is used only if
                         // readShownText has overwritten it.
                         if (readShownText(obj, ctx, "title", "titleId", &text)) b->setTitleText(text);
                         bool zoom = false;
                         if (ctx.readBool(obj, "zoomOnPress", &zoom)) b->setPressedActionEnabled(zoom);
                         if (ctx.readFloat(obj, "zoomScale", &f)) b->setZoomScale(f);
                         return b;
                     },
                     {"normal", "pressed", "disabled", "imageType", "title", "titleId", "titleFont",
                      "titleSize", "titleColor", "zoomOnPress", "zoomScale"});

    registerNodeKind("CheckBox",
                     [](const json& obj, const ReadContext& ctx) -> Node* {
                         ui::CheckBox* c = ui::CheckBox::create();
                         std::string bg, bgSelected, cross, bgDisabled, crossDisabled;
                         ctx.readString(obj, "background", &bg);
                         ctx.readString(obj, "backgroundSelected", &bgSelected);
                         ctx.readString(obj, "cross", &cross);
                         ctx.readString(obj, "backgroundDisabled", &bgDisabled);
                         ctx.readString(obj, "crossDisabled", &crossDisabled);
                         // All five pictures go in with a single call and share one imageType; the
                         // ones not given are passed as empty names.
                         c->loadTextures(bg, bgSelected, cross, bgDisabled, crossDisabled,
                                         imageType(obj, ctx));
                         bool selected = false;
                         // Set after the pictures are loaded, and only if given, so a plain check
                         // box keeps its own initial state.
                         if (ctx.readBool(obj, "selected", &selected)) c->setSelected(selected);
                         return c;
                     },
                     {"background", "backgroundSelected", "cross", "backgroundDisabled", "crossDisabled",
                      "imageType", "selected"});

    registerNodeKind("ImageView",
                     [](const json& obj, const ReadContext& ctx) -> Node* {
                         ui::ImageView* v = ui::ImageView::create();
                         std::string file;
                         // The type is worked out only when there is an image to load.
                         if (ctx.readString(obj, "image", &file)) v->loadTexture(file, imageType(obj, ctx));
                         return v;
                     },
                     {"image", "imageType"});

    registerNodeKind("Text",
                     [](const json& obj, const ReadContext& ctx) -> Node* {
                         ui::Text* t = ui::Text::create();
                         std::string s;
                         if (ctx.readString(obj, "font", &s)) t->setFontName(s);
                         float f = 0;
                         if (ctx.readFloat(obj, "fontSize", &f)) t->setFontSize(f);
                         Color4B color;
                         if (ctx.readColor4(obj, "textColor", &color)) t->setTextColor(color);
                         // The string s is reused for font, alignments and text; each use is
                         // guarded by a successful read, so an old value can't slip into the next
                         // setter.
                         if (ctx.readString(obj, "hAlign", &s))
                             t->setTextHorizontalAlignment(alignment(s, ctx));
                         if (ctx.readString(obj, "vAlign", &s))
                             t->setTextVerticalAlignment(alignment(s, ctx));
                         // The text is set last, after the font, size, colour and alignment it is
                         // shown with.
                         if (readShownText(obj, ctx, "text", "textId", &s)) t->setString(s);
                         return t;
                     },
                     {"text", "textId", "font", "fontSize", "textColor", "hAlign", "vAlign"});

    registerNodeKind("TextAtlas",
                     [](const json& obj, const ReadContext& ctx) -> Node* {
                         ui::TextAtlas* t = ui::TextAtlas::create();
                         // The first character of the map is "0" unless startChar says otherwise,
                         // which suits a map of digits.
                         std::string text, map, start = "0";
                         int w = 0, h = 0;
                         ctx.readString(obj, "text", &text);
                         ctx.readString(obj, "charMap", &map);
                         ctx.readInt(obj, "itemWidth", &w);
                         ctx.readInt(obj, "itemHeight", &h);
                         ctx.readString(obj, "startChar", &start);
                         // Everything goes in with one call, so absent values are passed too:
                         // empty names and an item size of 0 by 0.
                         t->setProperty(text, map, w, h, start);
                         return t;
                     },
                     {"text", "charMap", "itemWidth", "itemHeight", "startChar"});

    registerNodeKind("LoadingBar",
                     [](const json& obj, const ReadContext& ctx) -> Node* {
                         ui::LoadingBar* bar = ui::LoadingBar::create();
                         std::string s;
                         if (ctx.readString(obj, "image", &s)) bar->loadTexture(s, imageType(obj, ctx));
                         if (ctx.readString(obj, "direction", &s)) {
                             // "left" is accepted without a call, leaving the direction the bar
                             // was created with; any other word warns and does the same.
                             if (s == "right")
                                 bar->setDirection(ui::LoadingBar::Direction::RIGHT);
                             else if (s != "left")
                                 ctx.warn("unknown direction \"%s\"", s.c_str());
                         }
                         float percent = 0;
                         if (ctx.readFloat(obj, "percent", &percent)) bar->setPercent(percent);
                         return bar;
                     },
                     {"image", "imageType", "direction", "percent"});

    registerNodeKind(
        "Slider",
        [](const json& obj, const ReadContext& ctx) -> Node* {
            ui::Slider* s = ui::Slider::create();
            auto type = imageType(obj, ctx);
            std::string bar, progress, ball, ballPressed, ballDisabled;
            // The bar and progress pictures are loaded only if named, while the ball's three go in
            // together below, with empty names for those not given.
            if (ctx.readString(obj, "bar", &bar)) s->loadBarTexture(bar, type);
            if (ctx.readString(obj, "progress", &progress)) s->loadProgressBarTexture(progress, type);
            ctx.readString(obj, "ball", &ball);
            ctx.readString(obj, "ballPressed", &ballPressed);
            ctx.readString(obj, "ballDisabled", &ballDisabled);
            s->loadSlidBallTextures(ball, ballPressed, ballDisabled, type);
            int n = 0;
            // The maximum is set before the value, so with maxPercent 200 a percent of 150 meets
            // the new range and not the initial one.
            if (ctx.readInt(obj, "maxPercent", &n)) s->setMaxPercent(n);
            if (ctx.readInt(obj, "percent", &n)) s->setPercent(n);
            return s;
        },
        {"bar", "progress", "ball", "ballPressed", "ballDisabled", "imageType", "maxPercent", "percent"});

    // Image frames of timelines.
    registerImageSetter([](Node* node, const std::string& file) {
        // Tries each type that can show a picture and returns true for the first that fits. The
        // file is loaded without an image type, so keyframe images take the default of each call.
        if (auto* v = dynamic_cast<ui::ImageView*>(node)) {
            v->loadTexture(file);
            return true;
        }
        if (auto* b = dynamic_cast<ui::Button*>(node)) {
            // Only the normal picture changes; the pressed and disabled ones stay as the layout
            // set them.
            b->loadTextureNormal(file);
            return true;
        }
        if (auto* s = dynamic_cast<Sprite*>(node)) {
            s->setTexture(file);
            return true;
        }
        // Tells the caller that this node can't show an image, so nothing was changed.
        return false;
    });
}

} // namespace engine::studio
