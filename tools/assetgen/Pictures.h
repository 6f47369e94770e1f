#pragma once

#include "Label.h"
#include "Manifest.h"
#include "Raster.h"

#include <string>
#include <vector>

namespace assetgen {

// Picture kinds; "icon-<kind>" draws <kind> on a rounded tile.
bool isPictureKind(const std::string& kind);
std::vector<std::string> pictureKinds();
// Kinds whose pictures fill the whole frame (backgrounds); written without transparency.
bool isOpaqueKind(const std::string& kind);
// Kinds that may come out fully transparent (placeholders for "nothing").
bool isBlankKind(const std::string& kind);

// Draws the entry's picture on a canvas of its size. The font draws the texts that are part of a picture
// (digits, character maps). With nameLabel set, the picture also carries its file name, unless its kind
// is a functional image (brush stamps, masks, stencils, paint targets, nail layers, particle textures).
void drawPicture(Canvas& canvas, const Entry& entry, LabelFont* font, bool nameLabel);

// The label text of a pack path: the path without its root and a leading "content/".
std::string labelFor(const std::string& packPath);

} // namespace assetgen
