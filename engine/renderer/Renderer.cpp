/*
 * Collects the draws, clears, callbacks and commands of a frame and plays them back through OpenGL
 * ES in as few batches as it can. The add methods transform vertices to world space at once and
 * put an entry into the queue on top of the group stack. render() then sorts and flattens the
 * queues into one list of steps, optionally drops covered or unseen draws, joins clips and
 * regroups draws by material, and execute() issues the GL calls. Steps refer to side arrays by
 * index, so those arrays keep their contents until releaseQueued() empties them together.
 */
#include "engine/renderer/Renderer.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Stamps each target state with its own number. A program remembers the number whose matrix it
// last received, so drawRange uploads the projection only when program and target state have not
// met last. It counts up before use, so the first stamp is 1.
unsigned long long g_projectionVersion = 0;
// Two triangles over the vertex order tl 0, bl 1, tr 2, br 3: tl-bl-tr and br-tr-bl, sharing the
// edge bl-tr. coversScreen compares a draw's indices with this same pattern, so both depend on it.
const uint16_t kQuadIndices[6] = {0, 1, 2, 3, 2, 1};
} // namespace

// Queue 0 is the root and the bottom of the group stack. add() writes to the top of that stack
// without a check, so it must hold at least this one entry.
Renderer::Renderer() {
    _queues.emplace_back();
    _queueStack.push_back(0);
}

// Draws that were queued but not rendered still hold references to their textures, program states
// and targets.
Renderer::~Renderer() {
    releaseQueued();
}

// ---- queueing ----

void Renderer::add(Kind kind, uint32_t index, RenderCommand* command, float z) {
    if (kind == Kind::Command || kind == Kind::Callback) ++_queuedSteps;
    // The entry goes to the innermost open group, so its z is compared only with entries of that
    // group. The group as a whole has its own entry, with its own z, in the parent queue.
    _queues[_queueStack.back()].push_back(Entry{z, kind, index, command});
}

// The command is kept as a plain pointer without taking ownership, so it has to stay alive until
// the render has run. Null is ignored.
void Renderer::addCommand(RenderCommand* command) {
    if (command) add(Kind::Command, 0, command, command->getGlobalOrder());
}

// The four callback arrays run in parallel and one index serves them all, so each push here must
// have its counterpart in the others. The clip is stored for an opening callback only; clipAt()
// takes a missing clip to mean that it cannot be joined.
void Renderer::addCallback(std::function<void()> fn, float globalZ, ClipEffect effect, bool keepsBindings,
                           std::shared_ptr<JoinableClip> clip) {
    if (!fn) return;
    _callbacks.push_back(std::move(fn));
    _callbackEffects.push_back(effect);
    _callbackKeepsBindings.push_back(keepsBindings);
    _callbackClips.push_back(effect == ClipEffect::Opens ? std::move(clip) : nullptr);
    add(Kind::Callback, static_cast<uint32_t>(_callbacks.size() - 1), nullptr, globalZ);
}

// Starts a draw and returns its index. The caller must append the vertices and indices straight
// after, before another draw is started, because the first positions are taken from the current
// array sizes, and then fill in the two counts.
uint32_t Renderer::addDrawItem(const RenderMaterial& material) {
    DrawItem item;
    item.texture = material.texture ? material.texture : Texture2D::getWhiteTexture();
    // The innermost override replaces the material's own state, which is why the callers accept a
    // material without a state while an override is active.
    item.state = _programOverride.empty() ? material.programState : _programOverride.back();
    // Held until releaseQueued(), so the caller may let go of the texture or state before the
    // frame is rendered.
    item.texture->retain();
    item.state->retain();
    item.uniforms = item.state->uniformSnapshot();
    // An empty snapshot becomes null, so that draws without uniforms compare equal in
    // sameMaterial() and drawRange() has nothing to apply for them.
    if (item.uniforms && item.uniforms->empty()) item.uniforms.reset();
    item.blend = material.blend;
    // Marks a draw that has to be issued even when it would leave the colours as they are;
    // execute() then does not drop it for sampling a clear render target.
    item.kept = _keepAll > 0 || !_programOverride.empty();
    // Copying (one, zero) is the same without blending; so are the alpha blend functions when the program
    // outputs vertex times texture colour and both are opaque (the vertices are checked as they are queued).
    const bool alphaBlend =
        item.blend == BlendFunc::ALPHA_PREMULTIPLIED || item.blend == BlendFunc::ALPHA_NON_PREMULTIPLIED;
    GLProgram* program = item.state->getGLProgram();
    // Only a first answer, since the vertices are not known yet. addQuads and addTriangles take it
    // back when a vertex alpha is below 255, unless the blend function is DISABLE, which copies
    // whatever the alpha is.
    item.noBlend = item.blend == BlendFunc::DISABLE ||
                   (alphaBlend && item.texture->isOpaque() && program && program->outputsInputAlpha);
    item.firstIndex = static_cast<uint32_t>(_staging.size());
    item.indexCount = 0;
    item.firstVertex = static_cast<uint32_t>(_vertices.size());
    item.vertexCount = 0;
    _draws.push_back(std::move(item));
    return static_cast<uint32_t>(_draws.size() - 1);
}

// Whether drawing these vertices keeps every pixel of the target as it is: a built-in program outputs the
// vertex colour times the texture, so with vertex alpha 0 the source alpha is 0, and with colour 0 as well
// (or a clear texture) the source is 0; a blend function whose source factor then gives 0 and whose
// destination factor is 1 leaves the target unchanged.
bool Renderer::zeroSourceKeepsTarget(const GLProgram* program, const BlendFunc& b) {
    // With source 0 and the pair (ONE, ONE_MINUS_SRC_ALPHA) the result is 0 * 1 + target * (1 - 0)
    // = target. A destination factor such as ZERO would erase the target instead, so it is
    // refused.
    if (!program || !program->outputsInputAlpha) return false;
    if (b.dst != gl::ONE && b.dst != gl::ONE_MINUS_SRC_ALPHA) return false;
    return b.src == gl::ZERO || b.src == gl::SRC_ALPHA || b.src == gl::ONE;
}

// Whether a texture of no colour and no alpha, drawn so, keeps the target as it is.
bool Renderer::clearTextureKeepsTarget(const GLProgram* program, const BlendFunc& b) {
    // A program that does not sample the texture would still output its vertex colour, so a clear
    // texture proves nothing for it.
    return program && program->samplesTexture && zeroSourceKeepsTarget(program, b);
}

// Decides whether a draw can be dropped before it costs any vertices. It answers true only when
// the result is certain; an override, a keep-all request or an unknown program makes it answer
// false.
bool Renderer::leavesTargetUnchanged(const RenderMaterial& material, const V3F_C4B_T2F* vertices,
                                     size_t count) const {
    if (!_drawOnlyVisible || _keepAll > 0 || !_programOverride.empty() || !material.programState)
        return false;
    const GLProgram* program = material.programState->getGLProgram();
    const BlendFunc& b = material.blend;
    if (!zeroSourceKeepsTarget(program, b)) return false;
    if (material.texture && material.texture->isClear() && clearTextureKeepsTarget(program, b)) return true;
    // With source factor ONE the colour is added even at alpha 0: a vertex (255, 0, 0, 0) would
    // still add red. With SRC_ALPHA the factor is 0 and the colour does not matter.
    const bool needBlack = b.src == gl::ONE;
    for (size_t i = 0; i < count; ++i) {
        const Color4B& c = vertices[i].colors;
        if (c.a != 0) return false;
        if (needBlack && (c.r | c.g | c.b) != 0) return false;
    }
    return true;
}

// Reads the quads as one run of vertices, four to each quad in the order tl, bl, tr, br. Null or
// empty input, or a draw with neither a state nor an override, queues nothing.
void Renderer::addQuads(const RenderMaterial& material, const V3F_C4B_T2F_Quad* quads, size_t count,
                        const Mat4& t, float globalZ) {
    if (!quads || count == 0) return;
    if (!material.programState && _programOverride.empty()) return;
    if (leavesTargetUnchanged(material, &quads[0].tl, count * 4)) {
        ++_droppedWhenQueued;
        return;
    }
    uint32_t id = addDrawItem(material);
    bool opaque = true;
    for (size_t q = 0; q < count; ++q) {
        uint32_t base = static_cast<uint32_t>(_vertices.size());
        const V3F_C4B_T2F* v = &quads[q].tl;
        for (int k = 0; k < 4; ++k) {
            V3F_C4B_T2F out = v[k];
            // Transforming here rather than in the shader lets draws with different transforms
            // share one buffer and one draw call; the program then needs the projection alone.
            out.vertices = t.transformPoint(v[k].vertices);
            opaque = opaque && out.colors.a == 255;
            _vertices.push_back(out);
        }
        // Indices are absolute positions in the shared vertex array. With 4 vertices already
        // there, the next quad gets 4 5 6 7 6 5.
        for (uint16_t i : kQuadIndices)
            _staging.push_back(base + i);
    }
    _draws[id].indexCount = static_cast<uint32_t>(count * 6);
    _draws[id].vertexCount = static_cast<uint32_t>(count * 4);
    if (!opaque && _draws[id].blend != BlendFunc::DISABLE) _draws[id].noBlend = false;
    add(Kind::Draw, id, nullptr, globalZ);
}

// Works as addQuads does, but with the caller's own 16-bit indices, which count from the first of
// the given vertices. They are widened to 32 bits and shifted by the position of those vertices in
// the shared array.
void Renderer::addTriangles(const RenderMaterial& material, const V3F_C4B_T2F* vertices, size_t vertexCount,
                            const uint16_t* indices, size_t indexCount, const Mat4& t, float globalZ) {
    if (!vertices || vertexCount == 0 || !indices || indexCount < 3) return;
    if (!material.programState && _programOverride.empty()) return;
    if (leavesTargetUnchanged(material, vertices, vertexCount)) {
        ++_droppedWhenQueued;
        return;
    }
    uint32_t id = addDrawItem(material);
    uint32_t base = static_cast<uint32_t>(_vertices.size());
    bool opaque = true;
    for (size_t k = 0; k < vertexCount; ++k) {
        V3F_C4B_T2F out = vertices[k];
        out.vertices = t.transformPoint(vertices[k].vertices);
        opaque = opaque && out.colors.a == 255;
        _vertices.push_back(out);
    }
    // Left-over indices that form no whole triangle are ignored: of 8 indices, 6 are used.
    size_t whole = indexCount - indexCount % 3;
    uint32_t kept = 0;
    for (size_t i = 0; i < whole; i += 3) {
        // A triangle that names a vertex past the end is left out whole, so the rest keeps its
        // grouping by threes. If none remains the draw has an index count of 0 and flatten()
        // passes over it.
        if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount)
            continue;
        for (int k = 0; k < 3; ++k)
            _staging.push_back(base + indices[i + k]);
        kept += 3;
    }
    _draws[id].indexCount = kept;
    _draws[id].vertexCount = static_cast<uint32_t>(vertexCount);
    if (!opaque && _draws[id].blend != BlendFunc::DISABLE) _draws[id].noBlend = false;
    add(Kind::Draw, id, nullptr, globalZ);
}

// The group's entry must be added before the group goes on the stack, or it would land in its own
// queue and flatten() would descend into it without end.
void Renderer::pushGroup(float globalZ) {
    _queues.emplace_back();
    uint32_t id = static_cast<uint32_t>(_queues.size() - 1);
    add(Kind::Group, id, nullptr, globalZ);
    _queueStack.push_back(id);
}

void Renderer::popGroup() {
    if (_queueStack.size() > 1)
        _queueStack.pop_back();
    else
        ENGINE_ASSERT(false, "render group underflow");
}

// A target is a group whose first step binds it and whose last step restores the one outside. The
// infinite z values keep these two steps around the contents whatever z those have: a draw at z
// -1000 still comes after the push at minus infinity.
void Renderer::pushTarget(const Target& target, float globalZ) {
    pushGroup(globalZ);
    _targets.push_back(target);
    if (target.texture) target.texture->retain(); // until the queue is released
    add(Kind::PushTarget, static_cast<uint32_t>(_targets.size() - 1), nullptr,
        -std::numeric_limits<float>::infinity());
}

void Renderer::popTarget() {
    if (_queueStack.size() <= 1) {
        ENGINE_ASSERT(false, "render target underflow");
        return;
    }
    // Must be added while the target's group is still open; after popGroup() it would go to the
    // parent queue and end up away from its push.
    add(Kind::PopTarget, 0, nullptr, std::numeric_limits<float>::infinity());
    popGroup();
}

void Renderer::addClear(unsigned mask, const Color4F& color, float depth, int stencil, float globalZ) {
    _clears.push_back(ClearItem{mask, color, depth, stencil});
    add(Kind::Clear, static_cast<uint32_t>(_clears.size() - 1), nullptr, globalZ);
}

// The override list takes no reference, so the state has to live until it is popped. Draws queued
// meanwhile take their own. It must not be null, as addDrawItem calls through it.
void Renderer::pushProgramOverride(GLProgramState* state) {
    _programOverride.push_back(state);
}

void Renderer::popProgramOverride() {
    if (!_programOverride.empty()) _programOverride.pop_back();
}

// Counts entries of the root queue only: a group counts as one however much it holds, and draws
// dropped while queueing do not count.
size_t Renderer::queuedCommandCount() const {
    return _queues[0].size();
}

// Gives back the references taken in addDrawItem and pushTarget, then returns everything to the
// state after construction: one empty root queue with the stack standing on it. The arrays go
// together because entries and steps hold plain indices into them.
void Renderer::releaseQueued() {
    for (DrawItem& d : _draws) {
        d.texture->release();
        d.state->release();
    }
    _draws.clear();
    for (Target& t : _targets)
        if (t.texture) t.texture->release();
    _targets.clear();
    _clears.clear();
    _callbacks.clear();
    _callbackEffects.clear();
    _callbackKeepsBindings.clear();
    _callbackClips.clear();
    _vertices.clear();
    _staging.clear();
    _indices.clear();
    _ops.clear();
    _queues.resize(1);
    _queues[0].clear();
    _queueStack.assign(1, 0);
}

void Renderer::clear() {
    // A callback may call this while execute() is walking the steps and their arrays, so during a
    // render the request is ignored.
    if (_rendering) return;
    releaseQueued();
    _droppedWhenQueued = 0;
}

// ---- executing ----

void Renderer::flatten(uint32_t queue) {
    // Turns a queue into steps, depth first: a group's steps are placed where the group's own z
    // puts it. Indices are copied from _staging in this final order, so neighbouring draws have
    // neighbouring index ranges, which execute() needs to merge them.
    std::vector<Entry>& q = _queues[queue];
    auto byZ = [](const Entry& a, const Entry& b) { return a.z < b.z; };
    // The sort must be stable: entries of equal z are drawn in the order they were queued. The
    // check first spares the sort in the usual case of one z throughout.
    if (!std::is_sorted(q.begin(), q.end(), byZ)) std::stable_sort(q.begin(), q.end(), byZ);
    for (size_t i = 0; i < q.size(); ++i) {
        const Entry e = q[i]; // the vector may grow while nested groups flatten
        if (e.kind == Kind::Group) {
            flatten(e.index);
            continue;
        }
        Op op{e.kind, e.index, e.command, 0, 0};
        if (e.kind == Kind::Draw) {
            const DrawItem& d = _draws[e.index];
            if (d.indexCount == 0) continue;
            op.indexStart = static_cast<uint32_t>(_indices.size());
            op.indexCount = d.indexCount;
            _indices.insert(_indices.end(), _staging.begin() + d.firstIndex,
                            _staging.begin() + d.firstIndex + d.indexCount);
        }
        _ops.push_back(op);
    }
}

namespace {

// Window coordinates of a world point under an orthographic projection and a viewport.
inline void toWindow(const Mat4& p, const Vec3& v, float vx, float vy, float vw, float vh, float* wx,
                     float* wy) {
    // The matrix is stored by columns. With viewport origin 0 and width 640, x = 0 gives 320. With
    // origin -1 and size 2 the mapping cancels out and clip coordinates come back, which is how
    // coversScreen uses it.
    const float* m = p.m;
    float x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
    float y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
    float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
    if (w != 0 && w != 1) {
        x /= w;
        y /= w;
    }
    *wx = (x + 1) * 0.5f * vw + vx;
    *wy = (y + 1) * 0.5f * vh + vy;
}

inline bool nearInteger(double v, double tolerance) {
    return std::fabs(v - std::round(v)) <= tolerance;
}

// Area of a triangle clipped to the rectangle [0, w] x [0, h].
double clippedArea(const float (*tri)[2], float w, float h) {
    // A triangle cut by a straight edge gains at most one corner each time, so four edges give at
    // most 3 + 4 = 7 points and the arrays have room to spare.
    float a[9][2], b[9][2];
    int n = 3;
    for (int i = 0; i < 3; ++i) {
        a[i][0] = tri[i][0];
        a[i][1] = tri[i][1];
    }
    // Sutherland-Hodgman against x >= 0, x <= w, y >= 0, y <= h.
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        // The edge number holds both choices: its half picks the axis and its lowest bit the side.
        // Edge 1 is x <= w, edge 2 is y >= 0.
        const int axis = edge / 2;
        const float limit = edge % 2 ? (axis ? h : w) : 0;
        const bool keepBelow = edge % 2 == 1;
        auto inside = [&](const float* p) { return keepBelow ? p[axis] <= limit : p[axis] >= limit; };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const float* cur = a[i];
            const float* prev = a[(i + n - 1) % n];
            const bool curIn = inside(cur), prevIn = inside(prev);
            if (curIn != prevIn) {
                // One end is inside and the other is not, so their coordinates on this axis differ
                // and the divisor is not 0.
                float t = (limit - prev[axis]) / (cur[axis] - prev[axis]);
                b[m][0] = prev[0] + t * (cur[0] - prev[0]);
                b[m][1] = prev[1] + t * (cur[1] - prev[1]);
                // Written exactly, so that rounding in the line above cannot put the new point
                // slightly outside the edge.
                b[m][axis] = limit;
                ++m;
            }
            if (curIn) {
                b[m][0] = cur[0];
                b[m][1] = cur[1];
                ++m;
            }
        }
        n = m;
        for (int i = 0; i < n; ++i) {
            a[i][0] = b[i][0];
            a[i][1] = b[i][1];
        }
    }
    // Shoelace sum, twice the signed area; its sign depends on the winding and is dropped. The
    // triangle (0,0) (10,0) (0,10) clipped to 5 x 5 leaves the full square: the sum is 50, the
    // area 25. With no points left it is 0.
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const float* p = a[i];
        const float* q = a[(i + 1) % n];
        twice += static_cast<double>(p[0]) * q[1] - static_cast<double>(q[0]) * p[1];
    }
    return std::fabs(twice) * 0.5;
}

} // namespace

// One opaque quad (drawn without blending, so it replaces what is under it) whose corners reach past every
// edge of the screen's clip space.
bool Renderer::coversScreen(const DrawItem& item, const Mat4& p) const {
    // Four vertices and six indices mean a single quad. noBlend has by now been checked against
    // the vertex alphas, so it really means that the pixels underneath are replaced.
    if (!item.noBlend || item.vertexCount != 4 || item.indexCount != 6) return false;
    float x[4], y[4];
    for (int k = 0; k < 4; ++k)
        toWindow(p, _vertices[item.firstVertex + k].vertices, -1, -1, 2, 2, &x[k], &y[k]);
    const float minX = std::min({x[0], x[1], x[2], x[3]}), maxX = std::max({x[0], x[1], x[2], x[3]});
    const float minY = std::min({y[0], y[1], y[2], y[3]}), maxY = std::max({y[0], y[1], y[2], y[3]});
    if (minX > -1 || maxX < 1 || minY > -1 || maxY < 1) return false;
    // An upright rectangle: every corner on its bounds, and the quad's two triangles (0 1 2, 3 2 1) fill
    // it when 0 and 3 are opposite corners and so are 1 and 2.
    const float eps = 1e-5f;
    auto onX = [&](int k) { return std::fabs(x[k] - minX) <= eps || std::fabs(x[k] - maxX) <= eps; };
    auto onY = [&](int k) { return std::fabs(y[k] - minY) <= eps || std::fabs(y[k] - maxY) <= eps; };
    for (int k = 0; k < 4; ++k)
        if (!onX(k) || !onY(k)) return false;
    auto opposite = [&](int a, int b) {
        // Rejects corner orders that leave a gap. In the order tl, bl, br, tr the corners 0 and 3
        // share their y, and the triangles 0 1 2 and 3 2 1 would miss part of the rectangle.
        return std::fabs(x[a] - x[b]) > eps && std::fabs(y[a] - y[b]) > eps;
    };
    const uint32_t* idx = &_staging[item.firstIndex];
    const uint32_t v0 = item.firstVertex;
    for (int i = 0; i < 6; ++i)
        if (idx[i] != v0 + kQuadIndices[i]) return false;
    return opposite(0, 3) && opposite(1, 2);
}

// Leaves out the screen's draws that come before the last opaque picture covering the whole screen.
// That picture must be drawn unclipped: no clip open around it and no step of unknown effect before it.
// Callbacks, commands, clears and render-texture passes keep their place (their state changes pair up).
void Renderer::leaveOutCovered() {
    // A first pass finds the last covering draw, a second removes the screen's draws before it.
    // Draws into render textures stay, since later draws may use those textures.
    const Mat4& projection = Director::getInstance()->getMatrix(MatrixStackType::Projection);
    int targetDepth = 0, clipDepth = 0;
    // The list size stands for "none found", as no step has that index.
    size_t cover = _ops.size();
    for (size_t i = 0; i < _ops.size(); ++i) {
        const Op& op = _ops[i];
        if (op.kind == Kind::PushTarget) ++targetDepth;
        if (op.kind == Kind::PopTarget) --targetDepth;
        if (targetDepth != 0) continue;
        ClipEffect effect = ClipEffect::None;
        if (op.kind == Kind::Command) effect = op.command->clipEffect;
        if (op.kind == Kind::Callback) effect = _callbackEffects[op.index];
        // The search ends here, but a cover found before this step still counts: what follows
        // cannot uncover what lay beneath it.
        if (effect == ClipEffect::Unknown) break;
        if (effect == ClipEffect::Opens) ++clipDepth;
        if (effect == ClipEffect::Closes) --clipDepth;
        if (clipDepth < 0) break; // unbalanced: trust nothing after
        if (op.kind == Kind::Draw && clipDepth == 0 && coversScreen(_draws[op.index], projection)) cover = i;
    }
    if (cover == _ops.size()) return;
    size_t out = 0;
    targetDepth = 0;
    for (size_t i = 0; i < _ops.size(); ++i) {
        const Op& op = _ops[i];
        if (op.kind == Kind::PushTarget) ++targetDepth;
        if (op.kind == Kind::PopTarget) --targetDepth;
        // Draws inside earlier clips go as well, while the callbacks that open and close those
        // clips remain. The index ranges of the removed draws stay behind as gaps, which do not
        // disturb merging: a gap is followed either by the cover or by a step that is not a draw.
        if (i < cover && targetDepth == 0 && op.kind == Kind::Draw) {
            ++_skippedDraws;
            continue;
        }
        _ops[out++] = op;
    }
    _ops.resize(out);
}

// Whether every fragment of the draw falls on a texel centre: for some signs sx, sy each vertex has
// texel (u, v) = (sx * x + cu, sy * y + cv) in window pixels, with whole cu and cv. Linear filtering then
// samples one texel, as nearest does.
bool Renderer::samplesOnTexelCentres(const DrawItem& item) const {
    // Works on the target at the top of _targetStack, so it may be called only while
    // arrangeDraws() or execute() keeps that stack filled.
    if (item.vertexCount < 3) return false;
    const TargetState& t = _targetStack.back();
    const double tw = item.texture->getPixelsWide(), th = item.texture->getPixelsHigh();
    const double tolerance = 1.0 / 512;
    const V3F_C4B_T2F* v = &_vertices[item.firstVertex];
    auto corner = [&](uint32_t k, double* x, double* y, double* u, double* w) {
        float fx, fy;
        toWindow(t.projection, v[k].vertices, float(t.vx), float(t.vy), float(t.vw), float(t.vh), &fx, &fy);
        *x = fx;
        *y = fy;
        *u = double(v[k].texCoords.u) * tw;
        *w = double(v[k].texCoords.v) * th;
    };
    double x0, y0, u0, w0;
    corner(0, &x0, &y0, &u0, &w0);
    // The signs, from vertices at least half a pixel away from the first one.
    int sx = 0, sy = 0;
    for (uint32_t k = 1; k < item.vertexCount && (sx == 0 || sy == 0); ++k) {
        double x, y, u, w;
        corner(k, &x, &y, &u, &w);
        // The sign is 1 when texels and pixels run the same way and -1 when the picture is
        // mirrored on that axis. Closer vertices are passed over because rounding could decide
        // their sign.
        if (sx == 0 && std::fabs(x - x0) > 0.5) sx = ((u - u0) > 0) == ((x - x0) > 0) ? 1 : -1;
        if (sy == 0 && std::fabs(y - y0) > 0.5) sy = ((w - w0) > 0) == ((y - y0) > 0) ? 1 : -1;
    }
    if (sx == 0 || sy == 0) return false;
    for (uint32_t k = 1; k < item.vertexCount; ++k) {
        double x, y, u, w;
        corner(k, &x, &y, &u, &w);
        // Demands a scale of one texel per pixel. A 32-texel picture drawn 64 pixels wide has u -
        // u0 = 32 against x - x0 = 64 and fails.
        if (std::fabs((u - u0) - sx * (x - x0)) > tolerance ||
            std::fabs((w - w0) - sy * (y - y0)) > tolerance)
            return false;
    }
    // The scale fits; now the offset must be whole. With sx = 1, x0 = 100 and u0 = 0 the pixel
    // centre 100.5 samples 0.5, a texel centre. With x0 = 100.25 the offset is -100.25 and linear
    // filtering would mix two texels.
    return nearInteger(u0 - sx * x0, tolerance) && nearInteger(w0 - sy * y0, tolerance);
}

// Whether a draw is sampled nearest: linear filtering would sample one texel at each of its pixels.
bool Renderer::samplesNearest(const DrawItem& item) const {
    const Texture2D::TexParams& params = item.texture->getTexParameters();
    const GLProgram* program = item.state->getGLProgram();
    // Only textures set to linear both ways are candidates. Other filters keep the texture's own
    // setting, and an unknown program might sample elsewhere than the vertices say.
    if (!_nearestWhereExact || params.minFilter != gl::LINEAR || params.magFilter != gl::LINEAR || !program ||
        !program->outputsInputAlpha)
        return false;
    // A one-texel texture (colour layers) samples its texel anywhere.
    if (item.texture->getPixelsWide() == 1 && item.texture->getPixelsHigh() == 1) return true;
    return samplesOnTexelCentres(item);
}

Renderer::TargetState Renderer::screenTarget() const {
    GLView* view = Director::getInstance()->getOpenGLView();
    const Rect& vp = view->getViewPortRect();
    TargetState screen;
    screen.framebuffer = view->defaultFramebuffer();
    screen.vx = static_cast<int>(vp.origin.x);
    screen.vy = static_cast<int>(vp.origin.y);
    screen.vw = static_cast<int>(vp.size.width);
    screen.vh = static_cast<int>(vp.size.height);
    screen.projection = Director::getInstance()->getMatrix(MatrixStackType::Projection);
    // Each call takes a new stamp, so the screen's projection is uploaded again in the next render
    // even if a program received it before.
    screen.version = ++g_projectionVersion;
    screen.scissorWasEnabled = false;
    screen.stencilWasEnabled = false;
    screen.pixelsWide = view->getFrameSize().width;
    screen.pixelsHigh = view->getFrameSize().height;
    return screen;
}

namespace {

// The pixels a draw may touch on its target: columns x0 .. x1 - 1, rows y0 .. y1 - 1 (a pixel is drawn
// when its centre is inside a triangle; a little more is taken for rounding).
struct PixelBox {
    int x0, y0, x1, y1;
    // The upper bounds are exclusive, so boxes that merely touch do not meet: columns 0 to 9 (x1 =
    // 10) and a box with x0 = 10 share no pixel.
    bool meets(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The cautious answer for shapes that cannot be measured: it meets every ordinary box, so such a
// draw is neither left out nor passed by another.
constexpr PixelBox kEverywhere{std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};

// The box of count vertices (vertexAt(k) for k < count) under a projection and a viewport; everywhere
// when a vertex has no finite window position.
template <class VertexAt>
PixelBox pixelBoxOf(const Mat4& projection, int vx, int vy, int vw, int vh, uint32_t count,
                    VertexAt vertexAt) {
    // Rounding allowance in pixels. An edge from 10 to 20 gives x0 = ceil(9.48) = 10 and x1 =
    // floor(19.52) + 1 = 20, so columns 10 to 19. A right edge at exactly 10.5 still includes
    // column 10.
    constexpr float kSlack = 1.0f / 64;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    const float* m = projection.m;
    for (uint32_t k = 0; k < count; ++k) {
        const Vec3& v = vertexAt(k);
        const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
        // Written as a negation so that a NaN also ends here. Points at or behind the eye have no
        // useful window position.
        if (!(w > 0)) return kEverywhere;
        float x, y;
        toWindow(projection, v, float(vx), float(vy), float(vw), float(vh), &x, &y);
        // The size limit keeps the later conversion to int in range.
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6f || std::fabs(y) > 1e6f)
            return kEverywhere;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (count == 0) return PixelBox{0, 0, 0, 0};
    return PixelBox{int(std::ceil(minX - 0.5f - kSlack)), int(std::ceil(minY - 0.5f - kSlack)),
                    int(std::floor(maxX - 0.5f + kSlack)) + 1, int(std::floor(maxY - 0.5f + kSlack)) + 1};
}

} // namespace

// The condition for sharing one draw call. Uniform snapshots are compared by identity, not by
// content. noBlend takes part because blending is switched per draw call.
bool Renderer::sameMaterial(const DrawItem& a, const DrawItem& b) {
    return a.texture == b.texture && a.state == b.state && a.uniforms == b.uniforms && a.blend == b.blend &&
           a.noBlend == b.noBlend;
}

// Counts runs of neighbouring draws with one material, by the same rule as the merging in
// execute(). It is an upper estimate, since execute() may still leave out batches.
unsigned Renderer::batchesAhead() const {
    unsigned batches = 0;
    for (size_t i = 0; i < _ops.size(); ++i) {
        if (_ops[i].kind != Kind::Draw) continue;
        if (i == 0 || _ops[i - 1].kind != Kind::Draw ||
            !sameMaterial(_draws[_ops[i - 1].index], _draws[_ops[i].index]))
            ++batches;
    }
    return batches;
}

// A joinable clip of draws only opening at `open`: where it turns to its content and where it closes.
bool Renderer::clipAt(size_t open, size_t* turn, size_t* close) const {
    auto callback = [&](size_t i, ClipEffect effect) {
        return i < _ops.size() && _ops[i].kind == Kind::Callback && _callbackEffects[_ops[i].index] == effect;
    };
    // Accepts exactly this shape: an opening callback with a clip, draws, a callback without clip
    // effect, draws, a closing callback. For Opens, D, D, None, D, Closes at 0 to 5 it gives turn
    // 3 and close 5. Any other step in between refuses it. *turn may be written even when the
    // answer is false.
    if (!callback(open, ClipEffect::Opens) || !_callbackClips[_ops[open].index]) return false;
    size_t i = open + 1;
    while (i < _ops.size() && _ops[i].kind == Kind::Draw)
        ++i;
    if (!callback(i, ClipEffect::None)) return false;
    *turn = i++;
    while (i < _ops.size() && _ops[i].kind == Kind::Draw)
        ++i;
    if (!callback(i, ClipEffect::Closes)) return false;
    *close = i;
    return true;
}

// Clips that follow one another and take each other in go as one: their stencils' shapes, then their
// contents, between the first one's callbacks.
void Renderer::joinClips() {
    // The new list is only built once a first join succeeds; until then nothing is copied, and
    // without a join the steps stay untouched.
    std::vector<Op> ops;
    bool joined = false;
    size_t i = 0;
    while (i < _ops.size()) {
        size_t turn = 0, close = 0;
        if (!clipAt(i, &turn, &close)) {
            if (joined) ops.push_back(_ops[i]);
            ++i;
            continue;
        }
        JoinableClip& first = *_callbackClips[_ops[i].index];
        struct Taken {
            size_t open, turn, close;
        };
        std::vector<Taken> taken; // the clips taken in
        size_t last = close;
        for (;;) {
            Taken next{last + 1, 0, 0};
            // The order of the tests matters: join() may change the first clip, so it is asked
            // only about a clip that directly follows and has the right shape.
            if (!clipAt(next.open, &next.turn, &next.close) ||
                !first.join(*_callbackClips[_ops[next.open].index]))
                break;
            taken.push_back(next);
            last = next.close;
        }
        if (taken.empty()) {
            if (joined) ops.insert(ops.end(), _ops.begin() + i, _ops.begin() + close + 1);
            i = close + 1;
            continue;
        }
        if (!joined) {
            ops.reserve(_ops.size());
            ops.assign(_ops.begin(), _ops.begin() + i);
            joined = true;
        }
        // Opening, every stencil, turning, every content, closing.
        ops.insert(ops.end(), _ops.begin() + i, _ops.begin() + turn);
        for (const Taken& t : taken)
            ops.insert(ops.end(), _ops.begin() + t.open + 1, _ops.begin() + t.turn);
        ops.insert(ops.end(), _ops.begin() + turn, _ops.begin() + close);
        for (const Taken& t : taken)
            ops.insert(ops.end(), _ops.begin() + t.turn + 1, _ops.begin() + t.close);
        ops.push_back(_ops[close]);
        i = last + 1;
    }
    if (!joined) return;
    reindex(ops);
}

// Takes `ops` as the arranged steps, the draws' indices laid out in their order (consecutive draws of one
// material go as one draw call).
void Renderer::reindex(std::vector<Op>& ops) {
    // Needed after each change in the order of draws. execute() merges neighbours by adding up
    // their counts from the first one's indexStart, which is right only if their indices lie one
    // after another.
    std::vector<uint32_t> indices;
    indices.reserve(_indices.size());
    for (Op& op : ops) {
        if (op.kind != Kind::Draw) continue;
        const uint32_t start = static_cast<uint32_t>(indices.size());
        indices.insert(indices.end(), _indices.begin() + op.indexStart,
                       _indices.begin() + op.indexStart + op.indexCount);
        op.indexStart = start;
    }
    _indices.swap(indices);
    _ops.swap(ops);
}

// Leaves out the draws that fall wholly outside their target (while drawing only what shows), and moves
// each draw back to the last earlier batch of the same material within its run of draws (no callback,
// command, clear or target change between) when no draw between them shares a pixel with it (while
// joining batches). Draws on pixels of their own may be drawn in any order, so every pixel ends the same.
void Renderer::arrangeDraws() {
    // Bounds the search: each draw looks back over at most 256 placed draws, so long runs do not
    // cost quadratic time.
    constexpr size_t kLookBack = 256;
    // A rehearsal of the target stack without GL calls, so that boxes and sampling are worked out
    // for the target each draw will have.
    _targetStack.assign(1, screenTarget());
    std::vector<Op> run, joined;
    std::vector<PixelBox> boxes;
    std::vector<int8_t> nearest; // of each joined draw: -1 not known yet
    bool moved = false;
    auto boxOf = [&](const DrawItem& item) {
        const TargetState& t = _targetStack.back();
        return pixelBoxOf(
            t.projection, t.vx, t.vy, t.vw, t.vh, item.vertexCount,
            [&](uint32_t k) -> const Vec3& { return _vertices[item.firstVertex + k].vertices; });
    };
    auto nearestOf = [&](size_t k) {
        if (nearest[k] < 0) nearest[k] = samplesNearest(_draws[joined[k].index]) ? 1 : 0;
        return nearest[k] == 1;
    };
    // Arranges the collected run into joined and appends it to the result. joined, boxes and
    // nearest are parallel arrays and must be changed together.
    auto flushRun = [&](std::vector<Op>& out) {
        joined.clear();
        boxes.clear();
        nearest.clear();
        const TargetState& t = _targetStack.back();
        const PixelBox target{t.vx, t.vy, t.vx + t.vw, t.vy + t.vh};
        for (const Op& op : run) {
            const DrawItem& item = _draws[op.index];
            const PixelBox box = boxOf(item);
            if (_drawOnlyVisible && !box.meets(target)) {
                ++_skippedDraws;
                // The scissor box is not known yet at this point, as callbacks set it during
                // execute(); drawRange() makes that test later.
                leftOutUnseen(item.texture);
                moved = true;
                continue;
            }
            size_t at = joined.size();
            if (!_joiningBatches) {
                joined.push_back(op);
                boxes.push_back(box);
                nearest.push_back(-1);
                continue;
            }
            // The latest earlier draw of the same material, if nothing after it meets this one.
            for (size_t k = joined.size(); k-- > 0 && joined.size() - k <= kLookBack;) {
                const DrawItem& other = _draws[joined[k].index];
                if (sameMaterial(other, item)) {
                    at = k + 1;
                    break;
                }
                // Something placed later shares pixels with this draw, so moving in front of it
                // would change the picture. In A1 B A2 the last draw joins A1, giving A1 A2 B,
                // only if it does not meet B.
                if (boxes[k].meets(box)) break;
            }
            if (at < joined.size()) {
                // A batch is sampled nearest only if all of it is: join only draws sampled alike.
                const bool mine = samplesNearest(item);
                // Looks through the batch that ends just before the slot. One draw sampled
                // differently cancels the move, since the whole batch would lose nearest sampling.
                for (size_t k = at; k-- > 0 && sameMaterial(_draws[joined[k].index], item);) {
                    if (nearestOf(k) != mine) {
                        at = joined.size();
                        break;
                    }
                }
                if (at < joined.size()) {
                    const auto where = static_cast<std::ptrdiff_t>(at);
                    joined.push_back(op);
                    boxes.push_back(box);
                    nearest.push_back(int8_t(mine ? 1 : 0));
                    // Moves the element just appended to the chosen slot and shifts the others up
                    // by one, keeping their order.
                    std::rotate(joined.begin() + where, joined.end() - 1, joined.end());
                    std::rotate(boxes.begin() + where, boxes.end() - 1, boxes.end());
                    std::rotate(nearest.begin() + where, nearest.end() - 1, nearest.end());
                    moved = true;
                    continue;
                }
            }
            joined.push_back(op);
            boxes.push_back(box);
            nearest.push_back(-1);
        }
        out.insert(out.end(), joined.begin(), joined.end());
        run.clear();
    };
    std::vector<Op> ops;
    ops.reserve(_ops.size());
    for (const Op& op : _ops) {
        if (op.kind == Kind::Draw) {
            run.push_back(op);
            continue;
        }
        // The run has to be settled before the step is handled: its boxes belong to the target
        // that is on top now.
        flushRun(ops);
        ops.push_back(op);
        if (op.kind == Kind::PushTarget) {
            const Target& t = _targets[op.index];
            // Only the viewport and projection matter for this rehearsal; the other fields are
            // copied along unused.
            TargetState s = _targetStack.back();
            s.vx = s.vy = 0;
            s.vw = t.width;
            s.vh = t.height;
            s.projection = t.projection;
            _targetStack.push_back(s);
        } else if (op.kind == Kind::PopTarget && _targetStack.size() > 1) {
            _targetStack.pop_back();
        }
    }
    flushRun(ops);
    // An empty stack tells currentFramebuffer() and currentProjection() that no target is active.
    _targetStack.clear();
    if (moved) reindex(ops);
}

// Adds the area of each triangle within the target. Overlapping triangles count again, so the sum
// measures fill work rather than covered pixels.
void Renderer::countPixels(uint32_t start, uint32_t count) {
    const TargetState& t = _targetStack.back();
    for (uint32_t i = start; i + 2 < start + count; i += 3) {
        float tri[3][2];
        for (int k = 0; k < 3; ++k)
            toWindow(t.projection, _vertices[_indices[i + k]].vertices, float(t.vx), float(t.vy), float(t.vw),
                     float(t.vh), &tri[k][0], &tri[k][1]);
        _drawnPixels += clippedArea(tri, t.pixelsWide, t.pixelsHigh);
    }
}

void Renderer::render() {
    // A callback that calls render() would otherwise restart the steps being played.
    if (_rendering) return;
    if (_queueStack.size() > 1) {
        logMessage(LogLevel::Warn, "renderer", "render() with %zu open groups; they are closed",
                   _queueStack.size() - 1);
        _queueStack.assign(1, 0);
    }
    GLView* view = Director::getInstance()->getOpenGLView();
    // Without a ready view the queued work is thrown away rather than kept, so it does not pile up
    // over frames.
    if (!view || !view->isOpenGLReady() || _queues[0].empty()) {
        releaseQueued();
        _droppedWhenQueued = 0;
        return;
    }
    _rendering = true;
    ++_renderSerial;
    // Draws dropped while queueing count as skipped in the render that would have drawn them.
    _skippedDraws = _droppedWhenQueued;
    _droppedWhenQueued = 0;
    // The order counts. Flattening makes the steps the others work on; covered draws go first so
    // later passes have less to do; clips are joined before arranging, because a join puts draws
    // of several clips into one run.
    flatten(0);
    if (_drawOnlyVisible) leaveOutCovered();
    if (_joiningBatches) joinClips();
    if (_drawOnlyVisible || _joiningBatches) arrangeDraws();
    view->beforeFrameDraws(batchesAhead());
    execute();
    // Must come after execute(), which notes the textures actually drawn, and before
    // releaseQueued(), whose references keep the noted textures alive.
    releaseUnseenPixels();
    _rendering = false;
    releaseQueued();
}

void Renderer::leftOutUnseen(Texture2D* texture) {
    if (texture->isRemakeable() && !texture->isDeferred()) _unseenRemakeable.push_back(texture);
}

// Pixels that can be made again, of textures whose every draw of this render was left out as outside its
// target or the scissor box: a label scrolled out of a list's box holds no texture until it shows again.
void Renderer::releaseUnseenPixels() {
    if (_unseenRemakeable.empty()) {
        _drawnRemakeable.clear();
        return;
    }
    std::sort(_drawnRemakeable.begin(), _drawnRemakeable.end());
    // A texture drawn at least once in this render keeps its pixels even if other draws of it were
    // left out. One left out several times is listed several times.
    for (Texture2D* texture : _unseenRemakeable)
        if (!std::binary_search(_drawnRemakeable.begin(), _drawnRemakeable.end(), texture))
            texture->releasePixels();
    _unseenRemakeable.clear();
    _drawnRemakeable.clear();
}

// Forgets what GL is believed to hold. The values are ones that no real binding has, so the next
// use of each sets it again. Needed wherever other code may have made GL calls.
void Renderer::invalidateState() {
    _boundFramebuffer = ~0u;
    _viewport[0] = _viewport[1] = _viewport[2] = _viewport[3] = -1;
    _currentProgram = nullptr;
    _boundTexture = ~0u;
    _currentBlend = BlendFunc{~0u, ~0u};
    _blending = -1;
    _attributesReady = false;
}

void Renderer::setBlending(bool on) {
    // _blending is 1, 0 or -1 for unknown; -1 equals neither, so the call is then made.
    if (_blending == int(on)) return;
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    _blending = on;
}

void Renderer::setupVertexAttributes() {
    // The buffer must be bound first: glVertexAttribPointer ties each attribute to the array
    // buffer bound at that moment, and the last argument is an offset into it.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    _attributesReady = true;
}

// Binds the framebuffer and viewport of the current target if they differ from the cached ones.
// Pushing and popping targets do not bind anything themselves, so each step that touches pixels
// calls this first.
void Renderer::ensureTarget() {
    const TargetState& t = _targetStack.back();
    if (_boundFramebuffer != t.framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        _boundFramebuffer = t.framebuffer;
    }
    if (_viewport[0] != t.vx || _viewport[1] != t.vy || _viewport[2] != t.vw || _viewport[3] != t.vh) {
        glViewport(t.vx, t.vy, t.vw, t.vh);
        _viewport[0] = t.vx;
        _viewport[1] = t.vy;
        _viewport[2] = t.vw;
        _viewport[3] = t.vh;
    }
}

unsigned Renderer::currentFramebuffer() const {
    if (!_targetStack.empty()) return _targetStack.back().framebuffer;
    GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->defaultFramebuffer() : 0;
}

const Mat4& Renderer::currentProjection() const {
    if (!_targetStack.empty()) return _targetStack.back().projection;
    return Director::getInstance()->getMatrix(MatrixStackType::Projection);
}

// Whether the triangles of indices [start, start + count) fall wholly outside the scissor box in force
// (none when the scissor test is off): the draw would change no pixel.
bool Renderer::outsideScissor(uint32_t start, uint32_t count) const {
    // GL is asked each time because callbacks may change the scissor. The vertices are taken
    // through the index range, as a merged batch need not be one block of vertices.
    if (glIsEnabled(GL_SCISSOR_TEST) != GL_TRUE) return false;
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    const TargetState& t = _targetStack.back();
    const PixelBox pixels =
        pixelBoxOf(t.projection, t.vx, t.vy, t.vw, t.vh, count,
                   [&](uint32_t k) -> const Vec3& { return _vertices[_indices[start + k]].vertices; });
    return !pixels.meets(PixelBox{box[0], box[1], box[0] + box[2], box[1] + box[3]});
}

// Whatever a step may have drawn into a render target: it is no longer known clear.
void Renderer::targetDrawnInto() {
    if (Texture2D* texture = _targetStack.back().texture) texture->setTargetClear(false);
}

// Issues one batch, changing only the GL state that differs from the cached one. nearest must hold
// for every draw of the batch, as the filter belongs to the texture and cannot vary within a call.
void Renderer::drawRange(const DrawItem& item, uint32_t start, uint32_t count, bool nearest) {
    ensureTarget();
    if (_drawOnlyVisible && outsideScissor(start, count)) {
        ++_skippedDraws;
        leftOutUnseen(item.texture);
        return;
    }
    if (!_attributesReady) setupVertexAttributes();
    GLProgram* program = item.state->getGLProgram();
    if (program != _currentProgram) {
        glUseProgram(program->getProgram());
        _currentProgram = program;
    }
    const TargetState& t = _targetStack.back();
    // A program used on the screen with stamp 5, then in a render texture with 6, then on the
    // screen again finds 6 against 5 and gets the matrix anew. Both matrix uniforms receive the
    // projection, since the vertices are already in world space.
    if (program->appliedProjection != t.version) {
        if (program->builtInPMatrix() >= 0)
            glUniformMatrix4fv(program->builtInPMatrix(), 1, GL_FALSE, t.projection.m);
        if (program->builtInMVPMatrix() >= 0)
            glUniformMatrix4fv(program->builtInMVPMatrix(), 1, GL_FALSE, t.projection.m);
        program->appliedProjection = t.version;
    }
    // The address alone is not enough: a snapshot may be freed after a render and a new one placed
    // at the same address. The render's number tells them apart.
    if (item.uniforms && (program->appliedUniforms != item.uniforms.get() ||
                          program->appliedUniformsSerial != _renderSerial)) {
        GLProgramState::applyUniforms(*item.uniforms);
        program->appliedUniforms = item.uniforms.get();
        program->appliedUniformsSerial = _renderSerial;
    }
    if (item.texture->isRemakeable()) _drawnRemakeable.push_back(item.texture);
    unsigned tex = item.texture->getName();
    if (tex != _boundTexture) {
        glBindTexture(GL_TEXTURE_2D, tex);
        _boundTexture = tex;
    }
    item.texture->setSampledNearest(nearest);
    if (nearest) ++_nearestBatches;
    if (_countingPixels) countPixels(start, count);
    // With the switch off, everything is drawn blended, and the pictures stay the same: noBlend is
    // set only where blending would give the source itself.
    const bool blend = !item.noBlend || !_opaqueWithoutBlending;
    setBlending(blend);
    if (!blend) ++_unblendedBatches;
    if (blend && item.blend != _currentBlend) {
        glBlendFunc(item.blend.src, item.blend.dst);
        _currentBlend = item.blend;
    }
    if (_recording) record(item, start, count, blend, nearest);
    // The last argument is a byte offset into the bound index buffer: start 6 means 24. Indices
    // are 32-bit, which OpenGL ES 2.0 offers only through the extension OES_element_index_uint.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(start) * sizeof(uint32_t)));
    ++_drawnBatches;
    ++_frameBatches;
}

// Keeps a copy of the batch as GL was about to draw it, with the indices resolved into plain
// triangles. The copies outlast the queue and are cleared when the next execute() starts.
void Renderer::record(const DrawItem& item, uint32_t start, uint32_t count, bool blended, bool nearest) {
    const TargetState& t = _targetStack.back();
    RecordedDraw d;
    d.framebuffer = t.framebuffer;
    d.viewport[0] = t.vx;
    d.viewport[1] = t.vy;
    d.viewport[2] = t.vw;
    d.viewport[3] = t.vh;
    d.projection = t.projection;
    d.texture = item.texture->getName();
    d.blend = item.blend;
    d.blended = blended;
    d.nearest = nearest;
    d.scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (d.scissor) glGetIntegerv(GL_SCISSOR_BOX, d.scissorBox);
    d.vertices.reserve(count);
    for (uint32_t i = start; i < start + count; ++i)
        d.vertices.push_back(_vertices[_indices[i]]);
    _recorded.push_back(std::move(d));
}

void Renderer::execute() {
    GLView* view = Director::getInstance()->getOpenGLView();
    _drawnBatches = 0;
    _unblendedBatches = 0;
    _nearestBatches = 0;
    _drawnPixels = 0;
    _recorded.clear();
    _drawnVertices = static_cast<unsigned>(_vertices.size());
    invalidateState();
    if (!_vbo) {
        GLuint b[2] = {0, 0};
        glGenBuffers(2, b);
        _vbo = b[0];
        _ibo = b[1];
    }
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // All vertices and indices of the render are uploaded once, before the first step, so a step
    // only names its index range.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(V3F_C4B_T2F)),
                 _vertices.empty() ? nullptr : _vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(uint32_t)),
                 _indices.empty() ? nullptr : _indices.data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    _blending = 1;
    glActiveTexture(GL_TEXTURE0);
    // What is bound now (others may have bound something since the last render).
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Reading back the real framebuffer and viewport refills what invalidateState() wiped, which
    // saves a bind when the right target is already bound.
    _boundFramebuffer = static_cast<unsigned>(bound);
    glGetIntegerv(GL_VIEWPORT, _viewport);

    _targetStack.assign(1, screenTarget());

    for (size_t i = 0; i < _ops.size(); ++i) {
        const Op& op = _ops[i];
        switch (op.kind) {
        case Kind::Draw: {
            const DrawItem& item = _draws[op.index];
            uint32_t count = op.indexCount;
            const size_t first = i;
            // Merge the following draws of the same material (their indices follow on).
            while (i + 1 < _ops.size() && _ops[i + 1].kind == Kind::Draw) {
                if (!sameMaterial(_draws[_ops[i + 1].index], item)) break;
                count += _ops[i + 1].indexCount;
                ++i;
            }
            // A render target left clear so far gives a source of 0: its draws change nothing.
            if (_drawOnlyVisible && !item.kept && item.texture->isTargetClear() &&
                clearTextureKeepsTarget(item.state->getGLProgram(), item.blend)) {
                _skippedDraws += static_cast<unsigned>(i - first + 1);
                break;
            }
            bool nearest = true;
            for (size_t k = first; nearest && k <= i; ++k)
                nearest = samplesNearest(_draws[_ops[k].index]);
            drawRange(item, op.indexStart, count, nearest);
            targetDrawnInto();
            break;
        }
        case Kind::Command:
            ensureTarget();
            setBlending(true); // commands draw with blending on, as before any draw
            op.command->execute();
            // A command may leave any GL state behind, so nothing cached is believed afterwards.
            invalidateState();
            targetDrawnInto();
            break;
        case Kind::Callback:
            ensureTarget();
            setBlending(true);
            _callbacks[op.index]();
            // A callback queued with keepsBindings promises to leave program, texture, buffers,
            // blend function, framebuffer and viewport alone; breaking that promise leaves the
            // cache wrong for the next draw.
            if (!_callbackKeepsBindings[op.index]) invalidateState();
            targetDrawnInto();
            break;
        case Kind::Clear: {
            ensureTarget();
            const ClearItem& c = _clears[op.index];
            GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
            // glClear obeys the scissor box and the write masks, so the scissor is lifted for the
            // call and the masks are opened, or only part of the target would be cleared. The
            // masks stay open afterwards.
            if (scissor) glDisable(GL_SCISSOR_TEST);
            if (c.mask & GL_COLOR_BUFFER_BIT) {
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glClearColor(c.color.r, c.color.g, c.color.b, c.color.a);
                if (Texture2D* texture = _targetStack.back().texture)
                    texture->setTargetClear(c.color.r == 0 && c.color.g == 0 && c.color.b == 0 &&
                                            c.color.a == 0);
            }
            if (c.mask & GL_DEPTH_BUFFER_BIT) {
                glDepthMask(GL_TRUE);
                glClearDepthf(c.depth);
            }
            if (c.mask & GL_STENCIL_BUFFER_BIT) {
                glStencilMask(0xFF);
                glClearStencil(c.stencil);
            }
            glClear(c.mask);
            if (scissor) glEnable(GL_SCISSOR_TEST);
            break;
        }
        case Kind::PushTarget: {
            const Target& t = _targets[op.index];
            TargetState s;
            s.framebuffer = t.framebuffer;
            s.vx = s.vy = 0;
            s.vw = t.width;
            s.vh = t.height;
            s.projection = t.projection;
            s.version = ++g_projectionVersion;
            // The new entry remembers the tests of the target outside it. They are switched off
            // because that target's scissor box and stencil do not apply here, and PopTarget reads
            // them from this entry before removing it.
            s.scissorWasEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
            if (s.scissorWasEnabled) glDisable(GL_SCISSOR_TEST);
            s.stencilWasEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
            s.pixelsWide = static_cast<float>(t.width);
            s.pixelsHigh = static_cast<float>(t.height);
            s.texture = t.texture;
            if (s.stencilWasEnabled) glDisable(GL_STENCIL_TEST);
            _targetStack.push_back(s);
            view->pushScissorMapping(1, 1, 0, 0);
            break;
        }
        case Kind::PopTarget:
            if (_targetStack.size() > 1) {
                if (_targetStack.back().scissorWasEnabled) glEnable(GL_SCISSOR_TEST);
                if (_targetStack.back().stencilWasEnabled) glEnable(GL_STENCIL_TEST);
                _targetStack.pop_back();
                view->popScissorMapping();
            }
            break;
        case Kind::Group:
            break;
        }
    }
    // Targets pushed without a matching pop, as when render() closed their groups, still give back
    // their scissor mapping so that the view's stack stays even.
    while (_targetStack.size() > 1) {
        _targetStack.pop_back();
        view->popScissorMapping();
    }
    setBlending(true); // left on for whoever draws next
    // The screen is bound again lazily: by the next draw to it, the next frame or whoever binds it.
    // Consecutive passes into one render texture thus never switch framebuffers.
    _targetStack.clear();
}

// ---- frame start ----

bool Renderer::boundsSince(size_t firstVertex, Rect* bounds) const {
    // firstVertex is a vertex count noted earlier; the box covers what was queued since then, in
    // world coordinates and without z. If nothing was added, the answer is false and *bounds is
    // left alone. Draws dropped while queueing add nothing.
    if (firstVertex >= _vertices.size()) return false;
    float minX = _vertices[firstVertex].vertices.x, maxX = minX;
    float minY = _vertices[firstVertex].vertices.y, maxY = minY;
    for (size_t i = firstVertex + 1; i < _vertices.size(); ++i) {
        const Vec3& v = _vertices[i].vertices;
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    *bounds = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

// Clears the screen for a new frame and restarts the per-frame batch count, which runs on over
// several renders. It calls GL directly without updating the cached state, which execute() wipes
// at its start.
void Renderer::beginFrame() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !view->isOpenGLReady()) return;
    ++_frameSerial;
    _frameBatches = 0;
    view->bindDefaultFramebuffer();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClearDepthf(1);
    glClearStencil(0);
    // The masks must be open before glClear, which leaves out any channel or buffer whose writes
    // are masked.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

} // namespace engine
