/*
 * Reveals a target picture, or erases it, by stamping a brush into a render texture. The draw
 * overloads end in the one taking a list of points, which converts each world point to canvas
 * space, drops those outside, optionally counts coverage and stamps the rest one at a time. Brush,
 * hardness and target settings live as uniforms on the brush's program, so the program must be
 * installed before they are set. Coverage is tracked apart from the pixels, as a 5 by 5 grid of
 * cells touched by stamp centres.
 */
#include "Component/smearnode/SmearNode.h"

#include "Component/smearnode/support/GLProgramUtility.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Shaders.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <new>

using namespace engine;

namespace {
const char* const kTag = "SmearNode";
// Source replaces destination, alpha included, so overlapping stamps do not build up.
const BlendFunc kCopy{GL_ONE, GL_ZERO};
// Nothing of the source colour is added; what is there is multiplied by the source alpha. A canvas
// alpha of 0.8 under a source alpha of 0.25 becomes 0.2, and a source alpha of 1 leaves it alone.
const BlendFunc kErase{GL_ZERO, GL_SRC_ALPHA};
} // namespace

namespace smearMath {

std::vector<Vec2> interpolate(const Vec2& from, const Vec2& to, float step) {
    std::vector<Vec2> points;
    // A step below one would never advance the whole-number counter.
    if (!(step >= 1.0f)) step = 1.0f;
    // Points less than one unit apart give n = 0 and an empty list, which also keeps the division
    // by d away from zero.
    float d = from.distance(to);
    int n = static_cast<int>(d);
    // The start is included and the end is not: (0,0) to (10,0) with step 4 gives x = 0, 4 and 8.
    // The counter is cut to a whole number each round, so a step of 2.5 advances by 2.
    for (int i = 0; i < n; i = static_cast<int>(static_cast<float>(i) + step))
        points.push_back(from + (to - from) * (static_cast<float>(i) / d));
    return points;
}

} // namespace smearMath

SmearNode::SmearNode() {
    // Empty sprites let the bind and set methods work on a real object before init has supplied
    // textures.
    _target = Sprite::create();
    _brush = Sprite::create();
}

SmearNode::~SmearNode() {
    // Before the unused textures go below, so theirs go too.
    _brush = nullptr;
    _target = nullptr;
    removeAllChildren();
    // The program is this canvas's own; leaving it in the cache would pile one up per canvas.
    if (!_programKey.empty()) GLProgramCache::getInstance()->removeGLProgram(_programKey);
    // This sweeps the shared cache: unused textures of other owners go too, and must be loaded
    // again when next needed.
    if (TextureCache* cache = Director::getInstance()->getTextureCache()) cache->removeUnusedTextures();
}

SmearNode* SmearNode::create(Sprite* target, Sprite* brush) {
    auto* canvas = new (std::nothrow) SmearNode();
    if (canvas && canvas->init(target, brush)) {
        canvas->autorelease();
        return canvas;
    }
    delete canvas;
    return nullptr;
}

// Both outputs are written even on failure, so one may be set and the other null; use them only
// when the result is true.
bool SmearNode::loadPictures(const std::string& first, const std::string& second, Sprite** a, Sprite** b) {
    *a = Sprite::create(first);
    *b = Sprite::create(second);
    if (*a && *b) return true;
    logMessage(LogLevel::Warn, kTag, "canvas pictures missing: %s, %s", first.c_str(), second.c_str());
    return false;
}

SmearNode* SmearNode::create(const std::string& targetPath, const std::string& brushPath) {
    Sprite* target = nullptr;
    Sprite* brush = nullptr;
    return loadPictures(targetPath, brushPath, &target, &brush) ? create(target, brush) : nullptr;
}

bool SmearNode::init(Sprite* target, Sprite* brush) {
    if (!target || !brush) return false;
    const Size& size = target->getContentSize();
    if (!initWithWidthAndHeight(static_cast<int>(size.width), static_cast<int>(size.height),
                                Texture2D::PixelFormat::RGBA8888, 0))
        return false;
    setCanvaSize(size);
    // The program goes in first, because setPaint and setTarget write their uniforms to it. The
    // sprites passed in only lend their textures and are not kept.
    initShader();
    setPaint(brush->getTexture(), PAINT);
    setTarget(target->getTexture());
    setPercentRect(Rect(0, 0, size.width, size.height));
    return true;
}

void SmearNode::onEnter() {
    Node::onEnter();
}

void SmearNode::onExit() {
    Node::onExit();
}

// ---- program ----

void SmearNode::setGLProgram(Node* node, GLProgram* program) {
    if (!node || !program) return;
    setGLProgramStateRecursive(node, GLProgramState::create(program));
}

void SmearNode::installProgram(const char* programName, const char* fragmentSource) {
    // The key is built from this canvas as well as the name, so canvases do not share a program
    // and the destructor can remove its own.
    std::string key = GLProgramUtility::generatedUniqueGLProgramKey(programName, this);
    GLProgram* program =
        GLProgramUtility::loadGLProgram(shaders::positionTextureColor_noMVP_vert, fragmentSource, key);
    if (!program) return;
    _programKey = key;
    // With the same program already on the brush, its uniforms are kept and not put back to
    // defaults.
    if (_brush->getGLProgramState() && _brush->getGLProgramState()->getGLProgram() == program) return;
    setGLProgram(_brush, program);
    // The fresh program state needs starting values. The target's uniforms are not among them;
    // setTarget supplies those later in init.
    bindPaintAlphaValue(0);
    bindTargetAlphaValue(0);
    setPaintHardness(1);
    bindPaintTexture();
}

void SmearNode::initShader() {
    installProgram(smearShaders::kSmearShaderName, smearShaders::smear_frag);
}

void SmearNode::bindPaintAlphaValue(float alpha) {
    ENGINE_ASSERT(alpha >= 0.0f && alpha <= 1.0f, "Apha value must in [0.0,1.0]");
    GLProgramUtility::bindUniformFloat(_brush, "f_alpha_value_paint", alpha);
}

void SmearNode::bindTargetAlphaValue(float alpha) {
    ENGINE_ASSERT(alpha >= 0.0f && alpha <= 1.0f, "Apha value must in [0.0,1.0]");
    GLProgramUtility::bindUniformFloat(_brush, "f_alpha_value_target", alpha);
}

void SmearNode::bindAntiAliasingPaint(bool on) {
    GLProgramUtility::bindUniformInt(_brush, "b_paint_anti_aliasing", on ? 1 : 0);
}

void SmearNode::bindPaintTexture() {
    const Size& size = _brush->getContentSize();
    GLProgramUtility::bindUniformVec2(_brush, "v_texSize_paint", Vec2(size.width, size.height));
    if (_brush->getTexture())
        GLProgramUtility::bindUniformTexture(_brush, "s_texture_paint", _brush->getTexture());
}

void SmearNode::bindTargetTexture() {
    const Size& size = _target->getContentSize();
    GLProgramUtility::bindUniformVec2(_brush, "v_texSize_target", Vec2(size.width, size.height));
    if (_target->getTexture())
        GLProgramUtility::bindUniformTexture(_brush, "s_texture_target", _target->getTexture());
}

// ---- brush and target ----

void SmearNode::setPaint(const std::string& path, int type) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A failed load passes null on, and the overload below then keeps the current brush.
    setPaint(cache ? cache->addImage(path) : nullptr, type);
}

void SmearNode::setPaint(Texture2D* texture, int type) {
    if (!texture) return;
    _brush->setTexture(texture);
    bindPaintTexture();
    // Comes last so that the blend function chosen for the type stands, whatever setTexture did to
    // it.
    setPaintType(type);
}

void SmearNode::setPaintType(int type) {
    _paintType = type;
    if (type == PAINT) {
        // The anti-aliasing flag is read only here, so after changing it the blend function
        // follows at the next setPaintType or setPaint.
        _brush->setBlendFunc(_antiAliasingPaint ? BlendFunc::ALPHA_PREMULTIPLIED : kCopy);
        GLProgramUtility::bindUniformInt(_brush, "b_solid_enable", 1);
    } else if (type == ERASE) {
        GLProgramUtility::bindUniformInt(_brush, "b_solid_enable", 0);
        _brush->setBlendFunc(kErase);
    }
}

void SmearNode::setPaintHardness(float hardness) {
    ENGINE_ASSERT(hardness >= 0.0f && hardness <= 1.0f, "Hard value must in [0.0,1.0]");
    _hardness = hardness;
    // setPaintType writes this same uniform, so the later call wins. In ERASE mode a hardness of
    // 0.7 turns solid off and sends a rate of 0.3, while PAINT stays solid at any hardness.
    GLProgramUtility::bindUniformInt(_brush, "b_solid_enable",
                                     (hardness == 1.0f || _paintType == PAINT) ? 1 : 0);
    GLProgramUtility::bindUniformFloat(_brush, "f_solid_rate", 1.0f - hardness);
}

void SmearNode::setTarget(const std::string& path) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    setTarget(cache ? cache->addImage(path) : nullptr);
}

void SmearNode::setTarget(Texture2D* texture) {
    if (!texture || texture == _target->getTexture()) return;
    _target->setTexture(texture);
    const Size& display = _sprite->getContentSize();
    // Centres the target on the canvas; bindPaintPosition relies on this position to find the
    // matching part of the picture.
    _target->setPosition(display.width / 2, display.height / 2);
    bindTargetTexture();
    GLProgramUtility::bindUniformInt(_brush, "b_color_enable", 0);
}

void SmearNode::setTarget(const Color4B& color) {
    GLProgramUtility::bindUniformInt(_brush, "b_color_enable", 1);
    GLProgramUtility::bindUniformVec4(
        _brush, "v_color_target",
        Vec4(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f));
}

void SmearNode::setAntiAliasingPaint(bool on) {
    _antiAliasingPaint = on;
    bindAntiAliasingPaint(on);
}

void SmearNode::antiAliasing() {
    if (_texture) _texture->setAntiAliasTexParameters();
}

void SmearNode::disAntiAliasing() {
    if (_texture) _texture->setAliasTexParameters();
}

// ---- strokes ----

int SmearNode::brushStep() const {
    // A quarter of the scaled brush width, so neighbouring stamps overlap: 100 wide at scale 0.5
    // gives 12.5, cut to 12. The floor of 1 covers tiny and empty brushes.
    int step = static_cast<int>(_brush->getContentSize().width * 0.25f * _brush->getScaleX());
    return step < 1 ? 1 : step;
}

void SmearNode::draw(const Vec2& from, const Vec2& to) {
    int step = _interpolateValue > 0 ? _interpolateValue : brushStep();
    // Named outright so that a derived class's override of the list overload is not entered from
    // here.
    SmearNode::draw(smearMath::interpolate(from, to, static_cast<float>(step)));
}

void SmearNode::draw(const Vec2& point) {
    SmearNode::draw(std::vector<Vec2>{point});
}

void SmearNode::draw(const std::vector<Vec2>& points) {
    // An empty brush (a picture that did not load, or a clipping canvas before setPaint) stamps nothing.
    if (!_brush->getTexture()) return;
    const Size& size = _sprite->getContentSize();
    Rect canvas(0, 0, size.width, size.height);
    for (const Vec2& point : points) {
        Vec2 local = _sprite->convertToNodeSpace(point);
        // The test is on the stamp's centre: a point just outside is dropped even if the brush
        // would overlap the edge.
        if (!canvas.containsPoint(local)) continue;
        if (_precentEnable) updateDrawStatus(local);
        stamp(local);
    }
}

void SmearNode::stamp(const Vec2& local) {
    bindPaintPosition(local);
    _brush->setPosition(local);
    begin();
    _brush->visit();
    end();
    // Draws now, not at the end of the frame. Each stamp changes the brush's position uniform, and
    // stamps left in the queue would be drawn with the last value.
    Director::getInstance()->getRenderer()->render();
}

void SmearNode::bindPaintPosition(const Vec2& p) {
    const Vec2& t = _target->getPosition();
    const Size& ts = _target->getContentSize();
    const Size& bs = _brush->getContentSize();
    // Gives the brush's top-left corner in the target picture, with y counted downwards. For a
    // 200x100 target centred at (100,50), a 20x20 brush at (50,30) gives x = 50-100+100-10 = 40
    // and y = 100-(30-50+50+10) = 60.
    Vec2 corner(p.x - t.x + ts.width / 2 - bs.width / 2,
                ts.height - (p.y - t.y + ts.height / 2 + bs.height / 2));
    GLProgramUtility::bindUniformVec2(_brush, "v_texCoord_target", corner);
}

void SmearNode::drawSelf() {
    // Holds a reference, since swapping the brush's texture below could otherwise release the old
    // one.
    RefPtr<Texture2D> kept(_brush->getTexture());
    float keptHardness = _hardness;
    int keptType = _paintType;
    setPaint(_target->getTexture(), PAINT);
    setPaintHardness(1);
    const Size& size = _target->getContentSize();
    // Converted to world space because draw converts it back. With coverage counting on, this
    // stamp can mark the cell at its centre.
    SmearNode::draw(_sprite->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    if (kept) {
        setPaint(kept, keptType);
    } else {
        // The brush was empty: empty it again.
        _brush->setTexture(static_cast<Texture2D*>(nullptr));
        setPaintType(keptType);
    }
    kept = nullptr;
    // Restored after the paint type, which overwrites the solid uniform that hardness also sets.
    setPaintHardness(keptHardness);
}

void SmearNode::clearSelf() {
    _sprite->setOpacity(255);
    _sprite->setColor(Color3B::WHITE);
    // Clears pixels only; coverage stays until resetPercentage.
    clear(0, 0, 0, 0);
    Director::getInstance()->getRenderer()->render();
}

// ---- coverage ----

void SmearNode::setPercentRect(const Rect& rect) {
    _percentRect = rect;
    // Five columns and five rows: a 500x300 area has cells of 100x60.
    _perCellSize = Size(rect.size.width / 5, rect.size.height / 5);
    _percentCells.assign(25, false);
}

void SmearNode::resetPercentage() {
    // Count and cells must be cleared together, or cells already counted could be counted again
    // and push the fraction above 1.
    _precentCount = 0;
    _percentCells.assign(25, false);
}

void SmearNode::updateDrawStatus(const Vec2& p) {
    if (!_percentRect.containsPoint(p)) return;
    if (_perCellSize.width <= 0 || _perCellSize.height <= 0) return;
    // A point on the right or top edge belongs to the last column or row.
    int column = std::min(static_cast<int>((p.x - _percentRect.getMinX()) / _perCellSize.width), 4);
    int row = std::min(static_cast<int>((p.y - _percentRect.getMinY()) / _perCellSize.height), 4);
    // Numbered row by row from the bottom left. In a 500x300 area at the origin, (250,299) falls
    // in column 2, row 4, which is cell 22.
    int cell = row * 5 + column;
    if (cell < 0 || cell >= static_cast<int>(_percentCells.size()) ||
        _percentCells[static_cast<size_t>(cell)])
        return;
    _percentCells[static_cast<size_t>(cell)] = true;
    ++_precentCount;
    // Called only when a new cell is touched, so repeated strokes over the same place stay silent;
    // the tenth cell reports 0.4.
    if (_percentDelegate) _percentDelegate(static_cast<float>(_precentCount) / 25.0f);
}
