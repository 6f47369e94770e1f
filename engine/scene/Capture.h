#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class Image;
class Node;

namespace utils {

// Draws the node at once into an image of its content size times scale (whole pixels): its content box,
// scaled, fills the image, whatever its position. Rows top first, RGBA, premultiplied. Autoreleased; none
// for no node or an empty size.
Image* captureNode(Node* node, float scale = 1.0f);

// Draws the running scene at once as the screen shows it, into an image of the frame size (frame pixels,
// rows top first). Autoreleased; none without a GL view.
Image* captureScreen();

} // namespace utils
} // namespace engine
