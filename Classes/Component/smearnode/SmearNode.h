#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GLProgram;
class Sprite;
class Texture2D;
} // namespace engine

namespace smearMath {
// Stroke points of a segment: from + (to - from) * i / d for whole i = 0, step, 2 step, ... below the
// distance d; the end point is not included. A step below 1 is taken as 1.
std::vector<engine::Vec2> interpolate(const engine::Vec2& from, const engine::Vec2& to, float step);
} // namespace smearMath

// A render-texture canvas the size of a target picture. A brush sprite stamped at stroke points leaves the
// target's pixel under the brush (or a flat target colour); in erase mode the stamps fade the canvas. Each
// stamp is its own render pass. Coverage of a rectangle is counted on a 5 x 5 grid.
class SmearNode : public engine::RenderTexture {
public:
    enum PaintType : int { PAINT = 0, ERASE = 1 };
    using PercentDelegate = std::function<void(float)>;

    static SmearNode* create(engine::Sprite* target, engine::Sprite* brush);
    // None when either picture does not load.
    static SmearNode* create(const std::string& targetPath, const std::string& brushPath);
    ~SmearNode() override;

    using engine::Node::draw;
    using engine::Node::init;
    virtual bool init(engine::Sprite* target, engine::Sprite* brush);
    // Points are world coordinates.
    virtual void draw(const engine::Vec2& point);
    virtual void draw(const engine::Vec2& from, const engine::Vec2& to);
    virtual void draw(const std::vector<engine::Vec2>& points);
    virtual void drawSelf();
    virtual void clearSelf();
    virtual void setPaint(const std::string& path, int type);
    virtual void setPaint(engine::Texture2D* texture, int type);
    virtual engine::Sprite* getPaint() const { return _brush.get(); }
    virtual void setTarget(const std::string& path);
    virtual void setTarget(const engine::Color4B& color);
    virtual void setTarget(engine::Texture2D* texture);
    virtual engine::Sprite* getTarget() const { return _target.get(); }
    virtual void setPaintType(int type);
    virtual int getPaintType() const { return _paintType; }
    virtual void setPaintHardness(float hardness);
    virtual float getPaintHardness() const { return _hardness; }
    virtual void antiAliasing();
    virtual void disAntiAliasing();
    virtual void setAntiAliasingPaint(bool on);
    virtual void initShader();
    virtual void bindPaintPosition(const engine::Vec2& point);
    virtual bool getPrecentEnable() const { return _precentEnable; }
    virtual void setPrecentEnable(bool enable) { _precentEnable = enable; }
    virtual int getPrecentCount() const { return _precentCount; }
    virtual void setPrecentCount(int count) { _precentCount = count; }
    virtual engine::Size getPerCellSize() const { return _perCellSize; }
    virtual void setPerCellSize(const engine::Size& size) { _perCellSize = size; }
    virtual PercentDelegate getPercentDelegate() const { return _percentDelegate; }
    virtual void setPercentDelegate(const PercentDelegate& delegate) { _percentDelegate = delegate; }
    virtual engine::Size getCanvaSize() const { return _canvaSize; }
    virtual void setCanvaSize(const engine::Size& size) { _canvaSize = size; }

    void onEnter() override;
    void onExit() override;

    // A fixed stroke step in pixels; 0 or less follows the brush width.
    void setInterpolateValue(int value) { _interpolateValue = value; }
    int getInterpolateValue() const { return _interpolateValue; }
    bool isAntiAliasingPaint() const { return _antiAliasingPaint; }

    // Coverage: a rectangle in the display sprite's space, 25 cells, each counted once.
    void setPercentRect(const engine::Rect& rect);
    const engine::Rect& getPercentRect() const { return _percentRect; }
    void resetPercentage();
    void updateDrawStatus(const engine::Vec2& point);

    void bindPaintAlphaValue(float alpha);
    void bindTargetAlphaValue(float alpha);
    void bindAntiAliasingPaint(bool on);
    void bindPaintTexture();
    void bindTargetTexture();
    // Gives the program (a state of its own) to the node and every descendant.
    static void setGLProgram(engine::Node* node, engine::GLProgram* program);
    // The key of this canvas's program in the program cache.
    const std::string& getProgramKey() const { return _programKey; }

protected:
    SmearNode();
    // Sprites of two pictures for a create function; false (logged) when either does not load.
    static bool loadPictures(const std::string& first, const std::string& second, engine::Sprite** a,
                             engine::Sprite** b);
    // Builds the named program for this canvas and installs it on the brush (the common initShader steps).
    void installProgram(const char* programName, const char* fragmentSource);
    // The stroke step of the brush: a quarter of its scaled width, at least 1.
    int brushStep() const;
    // One stamp at a point of the display sprite's space (uniforms, position, one render pass).
    void stamp(const engine::Vec2& local);

    engine::RefPtr<engine::Sprite> _target;
    engine::RefPtr<engine::Sprite> _brush;
    int _paintType = PAINT;
    bool _antiAliasingPaint = false;
    float _hardness = 1.0f;
    int _interpolateValue = 0;
    engine::Rect _percentRect;
    std::vector<bool> _percentCells;
    bool _precentEnable = false;
    int _precentCount = 0;
    engine::Size _perCellSize;
    PercentDelegate _percentDelegate;
    engine::Size _canvaSize;
    std::string _programKey;
};
