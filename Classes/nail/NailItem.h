#pragma once

// One fingernail: a stack clipped to the nail's outline (bed, polish canvas, pattern, top, stickers and one
// decoration image) inside a container, with a layer of decorations above it that may stand over the edge.
// The nail knows nothing of the scene; everything it does is asked of it.

#include "Component/smearnode/SmearNode.h"

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"
#include "engine/scene/Scene.h"

#include <map>
#include <string>

namespace engine {
class ClippingNode;
class LayerColor;
class RenderTexture;
class Sprite;
} // namespace engine

class NailDecoSprite;

class NailItem : public engine::Layer {
public:
    static constexpr const char* kDefaultTop = "res-normal/content/Nail/nail_default/1.png";
    // Also the empty pattern, the empty decoration and the canvas's first target.
    static constexpr const char* kEmptyImage = "res-normal/content/Nail/nail_default/2.png";
    static constexpr const char* kDefaultBed = "res-normal/content/Nail/nail_default/3.png";
    static constexpr const char* kCanvasBrush = "res-normal/content/brush/solid_brush_96.png";
    static constexpr const char* kShapeFolder = "res-normal/content/Nail/nail/%d";
    static constexpr const char* kSparkle = "particle/finish.plist";
    static constexpr const char* kSmearName = "Smear";
    static constexpr const char* kSmearPromptKey = "KEY_SHOW_SMEAR_PROMPT";
    static constexpr int kSmearPromptTag = 5555;

    static NailItem* create();
    ~NailItem() override;

    using engine::Layer::init;
    bool init() override;

    virtual int getNailIndex() const { return _nailIndex; }
    virtual void setNailIndex(int index) { _nailIndex = index; }
    virtual engine::LayerColor* getNailContainer() const { return _nailContainer; }
    virtual void setNailContainer(engine::LayerColor* container) { _nailContainer = container; }
    virtual engine::ClippingNode* getClippingNode() const { return _clippingNode; }
    virtual void setClippingNode(engine::ClippingNode* node) { _clippingNode = node; }
    virtual engine::Sprite* getBottom() const { return _bottom; }
    virtual void setBottom(engine::Sprite* bottom) { _bottom = bottom; }
    virtual SmearNode* getSmearNode() const { return _smearNode; }
    virtual void setSmearNode(SmearNode* node) { _smearNode = node; }
    virtual engine::Sprite* getPattern() const { return _pattern; }
    virtual void setPattern(engine::Sprite* pattern) { _pattern = pattern; }
    virtual engine::Sprite* getTop() const { return _top; }
    virtual void setTop(engine::Sprite* top) { _top = top; }
    virtual engine::Sprite* getDeco() const { return _deco; }
    virtual void setDeco(engine::Sprite* deco) { _deco = deco; }
    virtual engine::LayerColor* getStickerLayer() const { return _stickerLayer; }
    virtual void setStickerLayer(engine::LayerColor* layer) { _stickerLayer = layer; }
    virtual engine::LayerColor* getDecorateLayer() const { return _decorateLayer; }
    virtual void setDecorateLayer(engine::LayerColor* layer) { _decorateLayer = layer; }
    virtual engine::Rect getActiveRect() const { return _activeRect; }
    virtual void setActiveRect(const engine::Rect& rect) { _activeRect = rect; }
    virtual bool getNailCleanSuccess() const { return _nailCleanSuccess; }
    virtual void setNailCleanSuccess(bool success) { _nailCleanSuccess = success; }
    virtual bool getNailClip() const { return _nailClip; }
    virtual void setNailClip(bool clip) { _nailClip = clip; }
    virtual bool getNailBuffing() const { return _nailBuffing; }
    virtual void setNailBuffing(bool buffing) { _nailBuffing = buffing; }
    virtual bool getEnteredDesign() const { return _enteredDesign; }
    virtual void setEnteredDesign(bool entered) { _enteredDesign = entered; }

    // Shape number (1-based): bed, stencil and top of "res-normal/content/Nail/nail/<shape>", the pattern and
    // the decoration emptied, the polish cleared and the active rect cut by the shape's offset. Stickers and
    // decorations stay.
    void updateNailShape(int shape);
    // The clipping node's stencil becomes a sprite of the image; the shape is not used.
    void setClippingStencil(const std::string& image, int shape);
    // A new image with a sparkle that stays on the sprite.
    void setPattern(const std::string& image);
    void setDeco(const std::string& image);
    // A new image; the sprite takes its size.
    void setBottom(const std::string& image);
    void setTop(const std::string& image);
    // What the canvas reveals under the brush.
    void setSmearTarget(const std::string& image);
    void setSmearTarget(const engine::Color4B& colour);
    void setSmearPaint(const std::string& image, SmearNode::PaintType type);

    // Take over another nail's content of one kind (this nail's previous content of the kind is replaced).
    void copySmearNode(SmearNode* source);
    void copyPattern(engine::Sprite* sprite);
    void copyDeco(engine::Sprite* sprite);
    // Copies of the list's decoration sprites (others skipped); copies get no touched callback and no map
    // entry, and the map keeps its old entries.
    void copyStickers(const engine::Vector<engine::Node*>& nodes);
    void copyDecorates(const engine::Vector<engine::Node*>& nodes);

    void addSticker(const std::string& image);
    void addDecorate(const std::string& image);
    void clearStickers();
    void clearDecorates();
    std::map<NailDecoSprite*, std::string> getStickers() const { return _stickerMap; }
    std::map<NailDecoSprite*, std::string> getDecorates() const { return _decorateMap; }
    void setDecorateTouchEnable(bool enable);
    // Drop-outside callback of the stickers and decorations: shrinks the sprite away.
    void deleteNailDecoSprite(engine::Node* node);
    // Touched callback: brings the sprite to the front of its layer.
    void onNailDecoReordered(engine::Node* node);

    // A picture of the container (the nail with its decorations), drawn at once.
    engine::RenderTexture* renderNail();

    // A looping hint on the nail, once per install until removed with remember.
    void showSmearPrompt();
    void removeSmearPrompt(bool remember);

    // The active-rect height cut of a shape; 0 for a shape beyond the table.
    static float shapeOffset(int shape);

protected:
    NailItem() = default;
    void initDecoSprite(NailDecoSprite* sprite);
    void addDecoSprite(engine::LayerColor* layer, std::map<NailDecoSprite*, std::string>& map,
                       const std::string& image);
    void copyDecoSprites(engine::LayerColor* layer, const engine::Vector<engine::Node*>& nodes);
    void bringToFront(engine::LayerColor* layer, NailDecoSprite* sprite, size_t count);
    void setImageWithSparkle(engine::Sprite* sprite, const std::string& image);

    int _nailIndex = 0;
    engine::LayerColor* _nailContainer = nullptr;
    engine::ClippingNode* _clippingNode = nullptr;
    engine::Sprite* _bottom = nullptr;
    SmearNode* _smearNode = nullptr;
    engine::Sprite* _pattern = nullptr;
    engine::Sprite* _top = nullptr;
    engine::Sprite* _deco = nullptr;
    engine::LayerColor* _stickerLayer = nullptr;
    engine::LayerColor* _decorateLayer = nullptr;
    engine::Rect _activeRect;
    bool _nailCleanSuccess = false;
    bool _nailClip = false;
    bool _nailBuffing = false;
    bool _enteredDesign = false;
    std::map<NailDecoSprite*, std::string> _stickerMap;
    std::map<NailDecoSprite*, std::string> _decorateMap;
};
