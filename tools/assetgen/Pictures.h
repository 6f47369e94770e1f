#pragma once

#include "Label.h"
#include "Manifest.h"
#include "Raster.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// Picture kinds; "icon-<kind>" draws <kind> on a rounded tile.
bool isPictureKind(const std::string& kind);
std::vector<std::string> pictureKinds();
// Kinds whose pictures fill the whole frame (backgrounds); written without transparency.
bool isOpaqueKind(const std::string& kind);
// Kinds that may come out fully transparent (placeholders for "nothing").
bool isBlankKind(const std::string& kind);

// The practice chapters' star paths by chapter number, in design points (y up), as the chapter table lists
// them ("configs/dot_config.csv": id, name, score, then "{x,y}" cells; {0,0} marks an empty slot).
using FigureTable = std::map<int, std::vector<std::pair<float, float>>>;
FigureTable parseFigureTable(const std::string& csv);

// Draws the entry's picture on a canvas of its size. The font draws the texts that are part of a picture
// (digits, character maps). With nameLabel set, the picture also carries its file name, unless its kind
// is a functional image (brush stamps, masks, stencils, paint targets, nail layers, particle textures).
// With a figure table, "figure_icon:N" draws chapter N's stars and the lines that join them.
void drawPicture(Canvas& canvas, const Entry& entry, LabelFont* font, bool nameLabel,
                 const FigureTable* figures = nullptr);

// The label text of a pack path: the path without its root and a leading "content/".
std::string labelFor(const std::string& packPath);

} // namespace assetgen
