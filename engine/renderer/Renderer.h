#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/renderer/RenderTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class GLProgram;
class GLProgramState;
class Texture2D;
struct UniformValue;

// What a callback or command does to the clipping (scissor, stencil) of the draws after it. The renderer
// leaves out what an opaque full-screen picture covers only while every step before it says what it does.
enum class ClipEffect : uint8_t {
    Unknown, // may change any state for what follows
    Opens,   // starts clipping what follows, until the matching Closes
    Closes,  // ends the innermost Opens
    None,    // changes no state that outlives the enclosing clip
};

// A clip drawn through one stencil bit, queued as: a callback that opens it (ClipEffect::Opens, given
// this), the stencil's shapes, a callback that turns to the content (ClipEffect::None), the content, a
// callback that closes it (ClipEffect::Closes). When two such clips of draws only follow one another, the
// first is asked to take in the second; if it does, it draws both (both stencils, then both contents) and
// the second's callbacks are not run.
class JoinableClip {
public:
    virtual ~JoinableClip() = default;
    virtual bool join(JoinableClip& next) = 0;
};

// A unit of drawing queued during a visit and executed when the renderer renders.
class RenderCommand {
public:
    virtual ~RenderCommand() = default;
    virtual void execute() = 0;
    float getGlobalOrder() const { return _globalOrder; }
    void setGlobalOrder(float z) { _globalOrder = z; }
    ClipEffect clipEffect = ClipEffect::Unknown;

protected:
    float _globalOrder = 0;
};

// Runs a function at its place in the queue.
class CustomCommand : public RenderCommand {
public:
    void init(float globalOrder) { _globalOrder = globalOrder; }
    void execute() override {
        if (func) func();
    }
    std::function<void()> func;
};

// What a batch of triangles is drawn with. Consecutive triangles with the same texture, program state (and
// uniform values) and blend function are drawn with one draw call.
struct RenderMaterial {
    Texture2D* texture = nullptr; // none: the white texture
    GLProgramState* programState = nullptr;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

// Command queue drawn at the end of a frame, ordered by global z (stable within one z). Triangles are
// copied and transformed to world space when they are queued, so a node may be queued several times with
// different placements before the renderer runs. Pointer commands (addCommand) must stay alive until
// render() returns.
class Renderer {
public:
    Renderer();
    virtual ~Renderer();

    void addCommand(RenderCommand* command);
    // A function run at its place in the queue (copied). One that keeps the bindings the renderer tracks
    // (framebuffer, viewport, program, texture, blending, vertex attributes; stencil, masks and scissor
    // are not tracked) says so, and the draws after it do not set them again.
    void addCallback(std::function<void()> fn, float globalZ, ClipEffect effect = ClipEffect::Unknown,
                     bool keepsBindings = false, std::shared_ptr<JoinableClip> clip = nullptr);
    void addQuads(const RenderMaterial& material, const V3F_C4B_T2F_Quad* quads, size_t count,
                  const Mat4& transform, float globalZ);
    void addTriangles(const RenderMaterial& material, const V3F_C4B_T2F* vertices, size_t vertexCount,
                      const uint16_t* indices, size_t indexCount, const Mat4& transform, float globalZ);

    // A group is one entry of its parent queue; what is queued inside keeps its place relative to the rest
    // and is sorted by global z only among itself.
    void pushGroup(float globalZ);
    void popGroup();

    // Draw target of a render texture: pixel size, framebuffer and projection. Pushed and popped in the queue
    // (inside a group); the screen is the base target.
    struct Target {
        unsigned framebuffer = 0;
        int width = 0, height = 0;
        Mat4 projection;
        Texture2D* texture = nullptr; // the target's texture, kept told whether it is clear
    };
    // Opens a group whose entries draw into the target; the matching popTarget() closes it.
    void pushTarget(const Target& target, float globalZ);
    void popTarget();
    // Clears the buffers of the current target at this place in the queue (mask of GL buffer bits).
    void addClear(unsigned mask, const Color4F& color, float depth, int stencil, float globalZ);

    // While set, triangles are queued with this program state instead of their own (clipping stencils).
    void pushProgramOverride(GLProgramState* state);
    void popProgramOverride();
    // While set, every draw is kept, even one that leaves the colours as they are (stencil shapes).
    void pushKeepAll() { ++_keepAll; }
    void popKeepAll() {
        if (_keepAll > 0) --_keepAll;
    }

    // Executes everything queued so far, at once ("render now"). Afterwards the bound framebuffer may still
    // be the last render texture drawn; code that draws to the screen itself binds the view's
    // defaultFramebuffer() (beginFrame() does).
    void render();
    // Drops everything queued.
    void clear();
    size_t queuedCommandCount() const;
    bool isRendering() const { return _rendering; }

    // Starts a frame on the screen: binds the view's framebuffer and viewport and clears colour, depth and
    // stencil (colour to the clear colour, opaque black by default).
    void beginFrame();
    // Frames begun on the screen so far (each clears the screen's stencil).
    unsigned long long getFrameSerial() const { return _frameSerial; }
    // Draw calls made since the current frame began (every render() of the frame).
    unsigned getFrameBatches() const { return _frameBatches; }
    // Bounds (world space) of the vertices queued since `firstVertex` (a count of queued vertices); false
    // when none were queued.
    size_t queuedVertexCount() const { return _vertices.size(); }
    // Callbacks and commands queued so far.
    size_t queuedStepCount() const { return _queuedSteps; }
    bool boundsSince(size_t firstVertex, Rect* bounds) const;
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }

    // Opaque pictures (opaque texture, opaque vertex colours, a built-in program, an alpha or copying blend
    // function) are drawn with blending off, which gives the same pixels for less fill work. On by default;
    // off draws everything with blending (for comparisons).
    void setOpaqueWithoutBlending(bool on) { _opaqueWithoutBlending = on; }
    bool isOpaqueWithoutBlending() const { return _opaqueWithoutBlending; }

    // Only what can show is drawn: a draw that leaves every colour as it was (vertex alpha 0 under a
    // blend function that then keeps the target) is dropped when queued, and what an opaque picture
    // covering the whole screen hides or what falls wholly outside its target (or, as it is drawn, outside
    // the scissor box in force) is left out; a remakeable texture (a label's) whose draws were all left
    // out for lying outside their target or the scissor box gives its pixels back until it is drawn
    // again. On by default; off draws everything (comparisons).
    void setDrawOnlyVisible(bool on) { _drawOnlyVisible = on; }
    bool isDrawOnlyVisible() const { return _drawOnlyVisible; }
    // Pictures drawn unscaled and unrotated on whole texels (each pixel centre on a texel centre) are
    // sampled nearest, which gives the same pixels as linear filtering there for less work. On by default.
    void setNearestWhereExact(bool on) { _nearestWhereExact = on; }
    bool isNearestWhereExact() const { return _nearestWhereExact; }
    // A draw is moved back to join an earlier batch of the same texture, program, uniforms and blending
    // when nothing drawn between them shares a pixel with it (by their boxes on the target), and clips
    // that follow one another are drawn as one where they take each other in (JoinableClip): fewer draw
    // calls and state changes, the same pixels. On by default; off draws in queue order (comparisons).
    void setJoiningBatches(bool on) { _joiningBatches = on; }
    bool isJoiningBatches() const { return _joiningBatches; }
    // While set, render() adds up the pixels its triangles cover inside their targets (getDrawnPixels()).
    void setCountingPixels(bool on) { _countingPixels = on; }

    // Draw calls and vertices of the last render(), and the draw calls drawn with blending off.
    unsigned getDrawnBatches() const { return _drawnBatches; }
    // Draws of the last render() sampled nearest, and those it left out (dropped or covered).
    unsigned getNearestBatches() const { return _nearestBatches; }
    unsigned getSkippedDraws() const { return _skippedDraws; }
    // Pixels covered by the triangles of the last render() (while counting).
    double getDrawnPixels() const { return _drawnPixels; }

    // A draw call of the last render() as it reached GL, kept while recording (for benchmarks that draw
    // the same frame by hand): its target, texture, blending, filter, scissor and triangles in world space.
    struct RecordedDraw {
        unsigned framebuffer = 0;
        int viewport[4] = {0, 0, 0, 0};
        Mat4 projection;
        unsigned texture = 0;
        BlendFunc blend;
        bool blended = true;
        bool nearest = false;
        bool scissor = false;
        int scissorBox[4] = {0, 0, 0, 0};
        std::vector<V3F_C4B_T2F> vertices; // three a triangle
    };
    void setRecording(bool on) { _recording = on; }
    const std::vector<RecordedDraw>& getRecordedDraws() const { return _recorded; }
    unsigned getUnblendedBatches() const { return _unblendedBatches; }
    unsigned getDrawnVertices() const { return _drawnVertices; }
    // During render(): framebuffer and projection of the target being drawn.
    unsigned currentFramebuffer() const;
    const Mat4& currentProjection() const;

private:
    enum class Kind : uint8_t { Draw, Command, Callback, Group, PushTarget, PopTarget, Clear };
    struct Entry {
        float z;
        Kind kind;
        uint32_t index;
        RenderCommand* command;
    };
    struct DrawItem {
        Texture2D* texture;
        GLProgramState* state;
        std::shared_ptr<const std::vector<UniformValue>> uniforms;
        BlendFunc blend;
        bool noBlend; // blending would give the source colour anyway: drawn with blending off
        bool kept;    // a stencil's shape or under a program override: drawn whatever it shows
        uint32_t firstIndex, indexCount;   // in _staging
        uint32_t firstVertex, vertexCount; // in _vertices
    };
    struct ClearItem {
        unsigned mask;
        Color4F color;
        float depth;
        int stencil;
    };
    struct Op {
        Kind kind;
        uint32_t index;
        RenderCommand* command;
        uint32_t indexStart, indexCount; // draws: range in _indices
    };
    struct TargetState {
        unsigned framebuffer;
        int vx, vy, vw, vh;
        Mat4 projection;
        unsigned long long version;
        bool scissorWasEnabled;
        bool stencilWasEnabled;
        float pixelsWide, pixelsHigh; // the target's size, for counting pixels
        Texture2D* texture = nullptr; // a render target's
    };

    void add(Kind kind, uint32_t index, RenderCommand* command, float z);
    uint32_t addDrawItem(const RenderMaterial& material);
    static bool zeroSourceKeepsTarget(const GLProgram* program, const BlendFunc& blend);
    static bool clearTextureKeepsTarget(const GLProgram* program, const BlendFunc& blend);
    void targetDrawnInto();
    bool leavesTargetUnchanged(const RenderMaterial& material, const V3F_C4B_T2F* vertices,
                               size_t count) const;
    bool coversScreen(const DrawItem& item, const Mat4& projection) const;
    void leaveOutCovered();
    TargetState screenTarget() const;
    void joinClips();
    bool clipAt(size_t open, size_t* turn, size_t* close) const;
    void reindex(std::vector<Op>& ops);
    void arrangeDraws();
    static bool sameMaterial(const DrawItem& a, const DrawItem& b);
    // The draw calls the arranged commands will make (consecutive draws of one material go as one).
    unsigned batchesAhead() const;
    bool samplesNearest(const DrawItem& item) const;
    bool samplesOnTexelCentres(const DrawItem& item) const;
    void countPixels(uint32_t start, uint32_t count);
    void flatten(uint32_t queue);
    void execute();
    void ensureTarget();
    void setupVertexAttributes();
    void drawRange(const DrawItem& item, uint32_t start, uint32_t count, bool nearest);
    bool outsideScissor(uint32_t start, uint32_t count) const;
    void leftOutUnseen(Texture2D* texture);
    void releaseUnseenPixels();
    void invalidateState();
    void setBlending(bool on);
    void releaseQueued();

    std::vector<std::vector<Entry>> _queues;
    std::vector<uint32_t> _queueStack;
    std::vector<DrawItem> _draws;
    std::vector<Target> _targets;
    std::vector<ClearItem> _clears;
    std::vector<std::function<void()>> _callbacks;
    std::vector<ClipEffect> _callbackEffects;
    std::vector<bool> _callbackKeepsBindings;
    std::vector<std::shared_ptr<JoinableClip>> _callbackClips;
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<uint32_t> _staging;
    std::vector<uint32_t> _indices;
    std::vector<Op> _ops;
    std::vector<GLProgramState*> _programOverride;
    std::vector<Texture2D*> _unseenRemakeable, _drawnRemakeable; // of the render in progress (held by _draws)

    std::vector<TargetState> _targetStack;
    unsigned _boundFramebuffer = ~0u;
    int _viewport[4] = {-1, -1, -1, -1};
    GLProgram* _currentProgram = nullptr;
    unsigned _boundTexture = ~0u;
    BlendFunc _currentBlend{~0u, ~0u};
    int _blending = -1; // GL_BLEND as last set: 0 off, 1 on, -1 unknown
    bool _attributesReady = false;
    unsigned _vbo = 0, _ibo = 0;
    unsigned long long _renderSerial = 0;
    bool _rendering = false;
    unsigned _drawnBatches = 0, _drawnVertices = 0, _unblendedBatches = 0;
    bool _opaqueWithoutBlending = true;
    bool _drawOnlyVisible = true;
    bool _nearestWhereExact = true;
    bool _joiningBatches = true;
    bool _countingPixels = false;
    bool _recording = false;
    unsigned long long _frameSerial = 0;
    unsigned _frameBatches = 0;
    size_t _queuedSteps = 0;
    std::vector<RecordedDraw> _recorded;
    void record(const DrawItem& item, uint32_t start, uint32_t count, bool blended, bool nearest);
    int _keepAll = 0;
    unsigned _nearestBatches = 0, _skippedDraws = 0, _droppedWhenQueued = 0;
    double _drawnPixels = 0;
    Color4F _clearColor{0, 0, 0, 1};
};

} // namespace engine
