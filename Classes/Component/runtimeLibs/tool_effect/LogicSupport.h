#pragma once

// Shared steps of the operate logics: the model armature and its bones, the canvases shown as bone displays,
// the logic events and the brace lists of the tool tables.

#include "Component/runtimeLibs/tool_effect/OperateLogic.h"

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

namespace engine {
class Armature;
class Bone;
class Image;
class Node;
class Sprite;
} // namespace engine

class SmearBone;
class SmearNode;
class Tool;

namespace logicfx {

constexpr const char* kTag = "logic";
// The tag of the canvas wipe's action on the canvas's sprite.
constexpr int kWipeActionTag = 0x57495045;

// The bean's node as an armature; logs the mismatch message when `report` and it is not one.
engine::Armature* armatureOf(OperateLogic* logic, bool report);
// The armature's bone of that name, or null.
engine::Bone* boneOf(engine::Armature* armature, const std::string& name);
// The canvas a bone shows, or null.
SmearBone* canvasOf(engine::Bone* bone);
// A new canvas made the bone's display, anti-aliased; null when it cannot be made.
SmearBone* makeCanvas(engine::Bone* bone, const std::string& targetPath, const std::string& brushPath);
// Fades the canvas to black in 0.3 s, then clears it and restores its opacity.
void wipeCanvas(SmearNode* canvas);
// Posts a logic event with a LogicData {tool, name}.
void post(const char* event, Tool* tool, const std::string& name);
// Appends the items of a "{a,b,c}" list; false (nothing appended) when the text is not one.
bool braceList(const std::string& text, std::vector<std::string>& out);
// The world rectangle of a node's box: origin its local (0, 0) in world space, its content size.
engine::Rect worldBox(engine::Node* node);
// The skin sprite a bone shows (an image display), or null.
engine::Sprite* skinOf(engine::Bone* bone);
// A particle from the file, removed when finished, placed at `position` in `parent`; null when it cannot
// load.
void burst(const std::string& file, engine::Node* parent, const engine::Vec2& position);
// Every bubble runs a fade out of `seconds` and removes itself; the list is emptied.
void fadeAwayAll(engine::Vector<engine::Node*>& nodes, float seconds);

} // namespace logicfx
