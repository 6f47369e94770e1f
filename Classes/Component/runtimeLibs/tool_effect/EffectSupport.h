#pragma once

// Building blocks shared by the tool effects: how the three sprites of a tool are placed, turned, faded and
// made to hop. Positions are in the tool's node space, angles in degrees (positive turns clockwise).

#include "Component/runtimeLibs/tool_core/Effect.h"

#include "engine/base/Geometry.h"

#include <functional>

namespace engine {
class ActionInterval;
class FiniteTimeAction;
class Node;
class Sprite;
} // namespace engine

class Tool;

namespace toolfx {

engine::Sprite* normalOf(Tool* tool);
engine::Sprite* selectOf(Tool* tool);
engine::Sprite* useOf(Tool* tool);

// Puts the point at the fraction (rx, ry) of the sprite's box on the point at the same fraction of the tool's
// box: (0.5, 0.5) centres it.
void align(Tool* tool, engine::Node* sprite, float rx, float ry);
// Shows or hides the three sprites; -1 leaves one as it is.
void visible(Tool* tool, int normal, int select, int use);

// Forever: wait 0.25 s, fade to `low` in `t` s, wait 0.25 s, fade in in `t` s.
void blink(engine::Node* sprite, uint8_t low, float t);
// Forever: rotate to a in t s, to -a in 2t s, to 0 in t s.
void wobble(engine::Node* sprite, float a, float t);
// Moves the use sprite to the touch in d s while turning to a degrees; without a touch only turns.
void turnToTouch(Tool* tool, float d, float a);
// The current touch in the tool's space, if there is one.
bool touchPoint(Tool* tool, engine::Vec2* point);
// Half the window, as a world point, in the tool's space.
engine::Vec2 screenCentre(Tool* tool, const engine::Vec2& offset = engine::Vec2(0, 0));
// Fades the sprite to opacity 0 in d s; it stays visible.
void fadeAway(engine::Node* sprite, float d);
// Twice, together: a hop of height -40 to the point in d/2 s and a fade to 0 and back in d/4 s each.
engine::ActionInterval* dipBlink(float d, const engine::Vec2& point);
// Runs the action, then the function.
void runThen(engine::Node* node, engine::FiniteTimeAction* action, const std::function<void()>& then);
// A call that clears the tool's action lock.
std::function<void()> unlockOf(Tool* tool);
// True when the tool is the tool manager's active tool.
bool isActive(Tool* tool);
// U rises with the select wobble, N sinks and fades: the look of a tool that stays in use.
void activeLook(Tool* tool);

} // namespace toolfx

// Declares an effect class that only overrides execute().
#define TOOL_EFFECT(Name)                                                                                    \
    class Name : public Effect {                                                                             \
        RUNTIME_DECLARE(Name)                                                                                \
        void execute(Tool* tool, bool handOver) override;                                                    \
    };
