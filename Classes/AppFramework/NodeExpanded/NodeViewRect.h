#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// The on-screen rectangle of a node showing `size` from its local origin: the origin in world coordinates and
// the size times the scales of the node and all its ancestors. A mirrored axis (negative total scale) moves
// the origin to the other edge and counts positive. Rotation is ignored.
engine::Rect nodeViewRect(const engine::Node* node, const engine::Size& size);
