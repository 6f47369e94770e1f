#pragma once

#include "engine/platform/GLView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The frame as drawn so far, as the screen shows it: RGBA 8888 (opaque), rows top first, frame-sized.
// Empty without GL.
std::vector<uint8_t> readFrame(engine::GLView* view, int* width, int* height);

// Writes RGBA 8888 pixels (rows top first) as a PNG; false (logged) on failure. Folders are created.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

} // namespace host
