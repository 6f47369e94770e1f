/*
 * Builds a stretchable picture out of up to nine textured quads. A texture, the cap insets and the
 * content size feed updateQuads, which cuts the source into three columns and three rows and lays
 * them out in node space; any change to one of the three rebuilds the quads. Drawing then only
 * writes the current colour into the stored quads and queues them with one material. Setting a
 * texture also resets the content size and the blend mode, so custom values for these belong after
 * it.
 */
#include "engine/ui/Scale9Sprite.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <algorithm>

namespace engine::ui {

namespace {

constexpr const char* kTag = "scale9";

// Shared ending of the create functions: runs the given init and returns an autoreleased sprite,
// which the caller must retain or add to a parent to keep. A failed init deletes the sprite and
// gives null; a failed allocation arrives as null and does the same, since deleting null does
// nothing.
template <class Init> Scale9Sprite* made(Scale9Sprite* sprite, Init init) {
    if (sprite && init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// Splits a length into the three sizes drawn for slices of the given source sizes: the ends keep theirs
// while they fit and shrink in proportion when they do not; the middle takes what is left.
void spans(float length, float first, float last, float out[3]) {
    // With ends of 20 and 30, a length of 100 gives 20, 50, 30. A length of 25 gives k = 0.5 and
    // so 10, 0, 15. A negative length counts as 0 when the ends have a size.
    float ends = first + last;
    if (ends > length && ends > 0) {
        float k = std::max(length, 0.0f) / ends;
        out[0] = first * k;
        out[2] = last * k;
        out[1] = 0;
    } else {
        out[0] = first;
        out[2] = last;
        out[1] = length - ends;
    }
}

} // namespace

Scale9Sprite* Scale9Sprite::create() {
    return made(new (std::nothrow) Scale9Sprite(), [](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect& capInsets) {
    return made(new (std::nothrow) Scale9Sprite(),
                [&](Scale9Sprite* s) { return s->initWithFile(filename, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture, const Rect& capInsets) {
    return made(new (std::nothrow) Scale9Sprite(),
                [&](Scale9Sprite* s) { return s->initWithTexture(texture, capInsets); });
}

Scale9Sprite::~Scale9Sprite() = default;

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

// Loads through the texture cache and passes the result to initWithTexture. Each failure returns
// false before the node is initialised, and the create function then discards the sprite.
bool Scale9Sprite::initWithFile(const std::string& filename, const Rect& capInsets) {
    if (filename.empty()) {
        logMessage(LogLevel::Warn, kTag, "nine-slice sprite from an empty file name");
        return false;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture, capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& capInsets) {
    if (!texture || !init()) return false;
    // The insets must be stored before setTexture, because that call builds the quads from them;
    // in the other order the first quads would use the middle third.
    _capInsets = capInsets;
    setTexture(texture);
    return true;
}

void Scale9Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        logMessage(LogLevel::Warn, kTag, "setTexture: \"%s\" does not load; the sprite keeps its picture",
                   filename.c_str());
        return;
    }
    setTexture(texture);
}

// Takes the blend mode and the colour handling from the texture's alpha format, replacing whatever
// setBlendFunc or setOpacityModifyRGB chose before. Setting the content size at the end rebuilds
// the quads, so the original size has to be known by then. A null texture gives size zero and no
// quads.
void Scale9Sprite::setTexture(Texture2D* texture) {
    if (texture != _texture) {
        _texture = texture;
    }
    bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _opacityModifyRGB = premultiplied;
    _originalSize = _texture ? _texture->getContentSize() : Size::ZERO;
    setContentSize(_originalSize);
}

// The content size stays; only the cuts between the slices move.
void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    updateQuads();
}

Rect Scale9Sprite::getCenterRect() const {
    float w = _originalSize.width, h = _originalSize.height;
    Rect r = _capInsets;
    // One side without length is enough to drop the insets on both axes. A 90 by 60 picture then
    // gets a centre at (30, 20) of 30 by 20.
    if (r.size.width <= 0 || r.size.height <= 0) r = Rect(w / 3, h / 3, w / 3, h / 3);
    float x1 = std::clamp(r.origin.x, 0.0f, w), y1 = std::clamp(r.origin.y, 0.0f, h);
    // Using x1 and y1 as the lower bounds keeps the size from going negative. In a picture 90
    // wide, insets starting at 80 with width 30 are cut to 80..90.
    float x2 = std::clamp(r.origin.x + r.size.width, x1, w),
          y2 = std::clamp(r.origin.y + r.size.height, y1, h);
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updateQuads();
}

// Starts from a count of zero, so a sprite without a usable picture draws nothing. For a 90 wide
// picture cut in thirds and a content width of 200, the columns are 30, 140 and 30, and the edges
// fall at 0, 30, 170 and 200.
void Scale9Sprite::updateQuads() {
    _quadCount = 0;
    if (!_texture || _originalSize.width <= 0 || _originalSize.height <= 0) return;
    Rect centre = getCenterRect();
    // Source slices in points: columns left to right, rows top to bottom (as the picture is stored).
    float srcX[4] = {0, centre.origin.x, centre.getMaxX(), _originalSize.width};
    float srcY[4] = {0, centre.origin.y, centre.getMaxY(), _originalSize.height};
    float cols[3], rows[3];
    spans(_contentSize.width, srcX[1], srcX[3] - srcX[2], cols);
    spans(_contentSize.height, srcY[1], srcY[3] - srcY[2], rows);
    float dstX[4] = {0, cols[0], cols[0] + cols[1], cols[0] + cols[1] + cols[2]};
    // Node y runs up, so the picture's top row is drawn at the top.
    float top = rows[0] + rows[1] + rows[2];
    float dstY[4] = {top, top - rows[0], top - rows[0] - rows[1], 0};

    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float x1 = dstX[col], x2 = dstX[col + 1], y1 = dstY[row + 1], y2 = dstY[row];
            // Slices without area are skipped, so the count can be below nine; a width smaller
            // than the two end columns, for example, loses the whole middle column.
            if (x2 - x1 <= 0 || y2 - y1 <= 0) continue;
            float u1 = srcX[col] / _originalSize.width, u2 = srcX[col + 1] / _originalSize.width;
            float v1 = srcY[row] / _originalSize.height, v2 = srcY[row + 1] / _originalSize.height;
            V3F_C4B_T2F_Quad& q = _quads[_quadCount++];
            q.bl.vertices = Vec3(x1, y1, 0);
            q.br.vertices = Vec3(x2, y1, 0);
            q.tl.vertices = Vec3(x1, y2, 0);
            q.tr.vertices = Vec3(x2, y2, 0);
            // Texture v grows downwards while node y grows upwards, so the bottom corners take the
            // larger v2.
            q.bl.texCoords = Tex2F{u1, v2};
            q.br.texCoords = Tex2F{u2, v2};
            q.tl.texCoords = Tex2F{u1, v1};
            q.tr.texCoords = Tex2F{u2, v1};
        }
    }
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (_quadCount == 0 || !getGLProgramState()) return;
    Color4B c(_displayedColor, _displayedOpacity);
    // With premultiplied alpha the colour channels must carry the opacity too: red 200 at opacity
    // 128 becomes 200 * 128 / 255 = 100. The product is computed as int, so it does not overflow a
    // byte.
    if (_opacityModifyRGB) {
        c.r = static_cast<uint8_t>(c.r * _displayedOpacity / 255);
        c.g = static_cast<uint8_t>(c.g * _displayedOpacity / 255);
        c.b = static_cast<uint8_t>(c.b * _displayedOpacity / 255);
    }
    // Colours are written at each draw because the displayed colour and opacity can change without
    // the quads being rebuilt.
    for (int i = 0; i < _quadCount; ++i)
        _quads[i].bl.colors = _quads[i].br.colors = _quads[i].tl.colors = _quads[i].tr.colors = c;
    RenderMaterial material;
    material.texture = _texture;
    material.programState = getGLProgramState();
    material.blend = _blendFunc;
    renderer->addQuads(material, _quads, static_cast<size_t>(_quadCount), transform, _globalZOrder);
}

} // namespace engine::ui
