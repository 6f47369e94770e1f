/*
 * Fills an emitter's settings from a property list or a dictionary, simulates its particles frame
 * by frame and turns the living ones into textured quads. Initialisation must succeed first, since
 * it sets the capacity and schedules the updates. Each update emits new particles while the system
 * is active, then ages, moves or removes the ones in the shared particle array; drawing only reads
 * that array. Positions are kept relative to the emitter, with a separate start point recorded at
 * birth that drawing uses to compensate for later movement of the node.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/actions/Action.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

const char* const kTag = "particle";
// Refuses absurd particle counts from a file.
constexpr int kMaxParticles = 100000;

// A uniform random number in [-1, 1).
float randomMinus1To1() {
    return static_cast<float>(drand48() * 2.0 - 1.0);
}

// The default applies only when the key is absent; a value that is present goes through asFloat
// whatever its type.
float number(const ValueMap& d, const char* key, float def) {
    auto it = d.find(key);
    return it == d.end() ? def : it->second.asFloat();
}

// A missing key and an empty value both give an empty string, so callers treat them alike.
std::string text(const ValueMap& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : it->second.asString();
}

// [r, g, b, a] reals from 0 to 1.
Color4F color(const ValueMap& d, const char* key, const Color4F& def) {
    auto it = d.find(key);
    if (it == d.end()) return def;
    const ValueVector& v = it->second.asValueVector();
    // An array of any other length is dropped whole in favour of the default, not padded.
    if (v.size() != 4) return def;
    return Color4F(v[0].asFloat(), v[1].asFloat(), v[2].asFloat(), v[3].asFloat());
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Keeps the trailing slash so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and a bare "fire.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* fu = FileUtils::getInstance();
    if (plistFile.empty() || !fu->isFileExist(plistFile)) {
        logMessage(LogLevel::Error, kTag, "Particle file not found: %s", plistFile.c_str());
        return false;
    }
    ValueMap dict = fu->getValueMapFromFile(plistFile);
    // An empty map is taken as a parse failure, so a valid file with no entries is refused here as
    // well.
    if (dict.empty()) {
        logMessage(LogLevel::Error, kTag, "Malformed particle file: %s", plistFile.c_str());
        return false;
    }
    // Set before the dictionary is read, because the messages logged there name this file.
    _file = plistFile;
    return initWithDictionary(dict, folderOf(fu->fullPathForFilename(plistFile)));
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& dirname) {
    const char* source = _file.empty() ? "(dictionary)" : _file.c_str();
    float maxParticles = number(d, "maxParticles", 0);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too. A
    // missing key reads as 0 and is refused; 20.7 passes and is cut to 20 below.
    if (!(maxParticles >= 1 && maxParticles <= kMaxParticles)) {
        logMessage(LogLevel::Error, kTag, "Malformed particle file %s: maxParticles must be 1 to %d", source,
                   kMaxParticles);
        return false;
    }
    // Comes before the settings are read because it derives an emission rate from the current
    // life; the rate computed further down must be the one that remains.
    if (!initWithTotalParticles(static_cast<int>(maxParticles))) return false;

    // Plain numbers: key, member, default.
    static const struct {
        const char* key;
        float ParticleSystem::*field;
        float def;
    } kNumbers[] = {
        {"duration", &ParticleSystem::_duration, DURATION_INFINITY},
        {"life", &ParticleSystem::_life, 1},
        {"lifeVariance", &ParticleSystem::_lifeVar, 0},
        {"angle", &ParticleSystem::_angle, 90},
        {"angleVariance", &ParticleSystem::_angleVar, 0},
        {"speed", &ParticleSystem::_speed, 0},
        {"speedVariance", &ParticleSystem::_speedVar, 0},
        {"radialAccel", &ParticleSystem::_radialAccel, 0},
        {"radialAccelVariance", &ParticleSystem::_radialAccelVar, 0},
        {"tangentialAccel", &ParticleSystem::_tangentialAccel, 0},
        {"tangentialAccelVariance", &ParticleSystem::_tangentialAccelVar, 0},
        {"startRadius", &ParticleSystem::_startRadius, 0},
        {"startRadiusVariance", &ParticleSystem::_startRadiusVar, 0},
        {"endRadius", &ParticleSystem::_endRadius, START_RADIUS_EQUAL_TO_END_RADIUS},
        {"endRadiusVariance", &ParticleSystem::_endRadiusVar, 0},
        {"rotatePerSecond", &ParticleSystem::_rotatePerSecond, 0},
        {"rotatePerSecondVariance", &ParticleSystem::_rotatePerSecondVar, 0},
        {"startSize", &ParticleSystem::_startSize, 8},
        {"startSizeVariance", &ParticleSystem::_startSizeVar, 0},
        {"endSize", &ParticleSystem::_endSize, START_SIZE_EQUAL_TO_END_SIZE},
        {"endSizeVariance", &ParticleSystem::_endSizeVar, 0},
        {"startSpin", &ParticleSystem::_startSpin, 0},
        {"startSpinVariance", &ParticleSystem::_startSpinVar, 0},
        {"endSpinVariance", &ParticleSystem::_endSpinVar, 0},
    };
    // Every field in the table is written, so a key missing from the dictionary puts the table's
    // default in place of any earlier value.
    for (const auto& n : kNumbers)
        this->*n.field = number(d, n.key, n.def);
    _life = std::max(0.0f, _life);
    // Without an explicit rate, the capacity is spread over one mean lifetime: 50 particles living
    // 2 seconds give 25 per second, which keeps the system about full. A life of 0 gives rate 0,
    // avoiding the division, and then nothing is emitted.
    _emissionRate = number(d, "emissionRate", _life > 0 ? _totalParticles / _life : 0);
    // The default is the start spin just read by the loop, so a file that gives only a start spin
    // keeps its particles at a steady angle, apart from the variances.
    _endSpin = number(d, "endSpin", _startSpin);
    _gravity = Vec2(number(d, "gravityX", 0), number(d, "gravityY", 0));
    _startColor = color(d, "startColor", Color4F(1, 1, 1, 1));
    _startColorVar = color(d, "startColorVariance", Color4F(0, 0, 0, 0));
    // Falls back to the start colour, so the order of these reads matters.
    _endColor = color(d, "endColor", _startColor);
    _endColorVar = color(d, "endColorVariance", Color4F(0, 0, 0, 0));
    std::string mode = text(d, "emitterMode");
    if (mode == "radius")
        _emitterMode = Mode::RADIUS;
    else if (mode.empty() || mode == "gravity")
        _emitterMode = Mode::GRAVITY;
    else
        logMessage(LogLevel::Warn, kTag, "Particle file %s: unknown emitterMode %s, gravity used", source,
                   mode.c_str());
    _sourcePosition = Vec2(number(d, "sourcePositionX", 0), number(d, "sourcePositionY", 0));
    _posVar = Vec2(number(d, "positionVarianceX", 0), number(d, "positionVarianceY", 0));
    std::string type = text(d, "positionType");
    if (type == "relative")
        _positionType = PositionType::RELATIVE;
    else if (type == "grouped")
        _positionType = PositionType::GROUPED;
    else if (type.empty() || type == "free")
        _positionType = PositionType::FREE;
    else
        logMessage(LogLevel::Warn, kTag, "Particle file %s: unknown positionType %s, free used", source,
                   type.c_str());
    // Both factors are needed; if only one is present it is ignored and the blend follows the
    // texture.
    if (d.count("blendSource") && d.count("blendDestination")) {
        _blendFunc = {static_cast<unsigned>(number(d, "blendSource", 1)),
                      static_cast<unsigned>(number(d, "blendDestination", gl::ONE_MINUS_SRC_ALPHA))};
        // Must be set before setTexture is called below, or that call would replace the file's
        // blend function.
        _blendFromFile = true;
    }
    std::string textureName = text(d, "texture");
    if (!textureName.empty()) {
        FileUtils* fu = FileUtils::getInstance();
        std::string path = dirname + textureName;
        // The file's own folder is tried first, then the name by itself through the normal file
        // lookup.
        if (dirname.empty() || !fu->isFileExist(path)) path = textureName;
        TextureCache* cache = Director::getInstance()->getTextureCache();
        Texture2D* texture = cache && fu->isFileExist(path) ? cache->addImage(path) : nullptr;
        // A texture that fails to load is not fatal: initialisation still succeeds.
        if (texture)
            setTexture(texture);
        else
            logMessage(LogLevel::Warn, kTag,
                       "Particle file %s: texture %s cannot be loaded; plain squares are drawn", source,
                       textureName.c_str());
    }
    return true;
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    if (numberOfParticles < 1 || !Node::init()) return false;
    _totalParticles = numberOfParticles;
    // Reserving the full capacity up front means emission does not reallocate the array unless the
    // total is raised later.
    _particles.reserve(static_cast<size_t>(numberOfParticles));
    _emissionRate = _life > 0 ? numberOfParticles / _life : 0;
    _active = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    scheduleUpdate();
    return true;
}

// The total is kept at 1 or more. Lowering it drops particles from the end of the array at once,
// and these need not be the oldest or newest, because removal reorders the array. The emission
// rate is left as it was.
void ParticleSystem::setTotalParticles(int total) {
    _totalParticles = std::max(1, total);
    if (static_cast<int>(_particles.size()) > _totalParticles)
        _particles.resize(static_cast<size_t>(_totalParticles));
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture != _texture) {
        _texture = texture;
    }
    // Runs even when the texture is unchanged, so a blend set through setBlendFunc is replaced by
    // the next call here unless the file supplied one. With no texture, the premultiplied blend is
    // chosen.
    if (!_blendFromFile)
        _blendFunc = !_texture || _texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                    : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    // Drops the unspent emission time.
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// Gives the emitter's origin in the space where a particle should stay put: world space for free,
// the parent's space for relative. Grouped particles need no such anchor, and drawing ignores
// their start point.
Vec2 ParticleSystem::currentStartPos() const {
    switch (_positionType) {
    case PositionType::FREE:
        return convertToWorldSpace(Vec2::ZERO);
    case PositionType::RELATIVE:
        return _position;
    case PositionType::GROUPED:
        break;
    }
    return Vec2::ZERO;
}

bool ParticleSystem::addParticle() {
    // The capacity test is made here as well as in the update loop, so the array cannot outgrow
    // the total through this method.
    if (isFull()) return false;
    _particles.emplace_back();
    initParticle(_particles.back());
    return true;
}

// Draws a particle's initial values as base plus variance times a random factor, then stores
// per-second rates of change so that update needs only additions. Size 8 shrinking to 0 over 2
// seconds, for example, gives a deltaSize of -4.
void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::max(0.0f, _life + _lifeVar * randomMinus1To1());
    // Only a divisor for the rates below. It keeps a zero lifetime from dividing by zero;
    // timeToLive itself stays 0, so the next update removes such a particle before its rates are
    // applied.
    float life = std::max(p.timeToLive, FLT_EPSILON);
    p.pos.x = _sourcePosition.x + _posVar.x * randomMinus1To1();
    p.pos.y = _sourcePosition.y + _posVar.y * randomMinus1To1();

    Color4F start(clamp01(_startColor.r + _startColorVar.r * randomMinus1To1()),
                  clamp01(_startColor.g + _startColorVar.g * randomMinus1To1()),
                  clamp01(_startColor.b + _startColorVar.b * randomMinus1To1()),
                  clamp01(_startColor.a + _startColorVar.a * randomMinus1To1()));
    Color4F end(clamp01(_endColor.r + _endColorVar.r * randomMinus1To1()),
                clamp01(_endColor.g + _endColorVar.g * randomMinus1To1()),
                clamp01(_endColor.b + _endColorVar.b * randomMinus1To1()),
                clamp01(_endColor.a + _endColorVar.a * randomMinus1To1()));
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);

    float startSize = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
    p.size = startSize;
    // The marker value -1 is compared exactly and means constant size; the end size variance is
    // then not used.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / life;
    }
    float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
    float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;
    // Recorded once at birth, so moving the emitter later does not alter it.
    p.startPos = currentStartPos();

    float angle = degreesToRadians(_angle + _angleVar * randomMinus1To1());
    if (_emitterMode == Mode::GRAVITY) {
        float speed = _speed + _speedVar * randomMinus1To1();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();
    } else {
        float startRadius = _startRadius + _startRadiusVar * randomMinus1To1();
        // The marker makes the particle circle at its own randomised start radius rather than at
        // the base one.
        float endRadius = _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                              ? startRadius
                              : _endRadius + _endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        // Despite the field's name, the stored value is in radians per second, matching the angle
        // it is added to.
        p.degreesPerSecond = degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * randomMinus1To1());
    }
}

void ParticleSystem::update(float dt) {
    if (_active && _emissionRate > 0) {
        float rate = 1.0f / _emissionRate;
        // Time is not banked while the system is full; otherwise, a burst would follow as soon as
        // places became free.
        if (!isFull()) _emitCounter += dt;
        // Emits as many particles as the banked time pays for and carries the rest over. At 10 per
        // second a frame of 0.25 s emits two and leaves about 0.05 s for the next frame.
        while (!isFull() && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }
    // Particles emitted just above are included, so they age and move by the full dt in their
    // first frame.
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, making removal constant time at the cost of order.
            // The index is not advanced, because the particle moved into this slot has yet to be
            // updated.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_emitterMode == Mode::GRAVITY) {
            Vec2 radial;
            // At the emitter's origin there is no outward direction, so radial stays zero and only
            // gravity accelerates the particle.
            if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos.getNormalized();
            // The outward direction turned 90 degrees counter-clockwise: at position (3, 4) radial
            // is (0.6, 0.8) and tangential is (-0.8, 0.6).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
            // Velocity is updated before position, so this frame's acceleration already affects
            // this frame's movement.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius each time, so the scatter given to pos
            // at birth does not last in this mode.
            p.pos = Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius) + _sourcePosition;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // A long frame can overshoot the end size; the floor prevents a negative one.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Needs an inactive system, so an endless emitter gets here only after stopSystem. Being the
    // last step matters, as nothing after it touches the particles or the node.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        // Removing may drop the last reference; keep this alive until the frame ends.
        retain();
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
        autorelease();
    }
}

// ---- quads ----

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    // The nothrow form yields null when memory runs out, hence the test of p before initialising.
    auto* p = new (std::nothrow) ParticleSystemQuad();
    return autoreleaseCreated(p, p && p->initWithFile(plistFile));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    auto* p = new (std::nothrow) ParticleSystemQuad();
    return autoreleaseCreated(p, p && p->initWithTotalParticles(numberOfParticles));
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    auto* p = new (std::nothrow) ParticleSystemQuad();
    // With an empty folder, a texture is looked up by its name alone.
    return autoreleaseCreated(p, p && p->initWithDictionary(dictionary, ""));
}

// Builds one quad per living particle in node space and hands them to the renderer together with
// the node's transform.
void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (_particles.empty()) return;
    // The program state is fetched on the first draw that has particles and kept; if none can be
    // had, nothing is drawn this frame and the next draw tries again.
    if (!_glProgramState) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        if (!_glProgramState) return;
    }
    float maxS = _texture ? _texture->getMaxS() : 1, maxT = _texture ? _texture->getMaxT() : 1;
    // A source factor of ONE means the blend does not multiply by alpha, so the vertex colours
    // must carry it already.
    bool premultiply = _blendFunc.src == gl::ONE;
    float nodeAlpha = _displayedOpacity / 255.0f;
    float nodeR = _displayedColor.r / 255.0f, nodeG = _displayedColor.g / 255.0f,
          nodeB = _displayedColor.b / 255.0f;

    // Free and relative particles stay where they were emitted: map their start point into today's node
    // space.
    Mat4 toNode;
    // The emitter's present origin in node space. Subtracting it from a transformed start point
    // leaves just the displacement since birth: if an unrotated, unscaled emitter has moved 10 to
    // the right, older particles shift by -10 in x.
    Vec2 reference;
    if (_positionType == PositionType::FREE) {
        toNode = getWorldToNodeTransform();
        reference = toNode.transformPoint(convertToWorldSpace(Vec2::ZERO));
    } else if (_positionType == PositionType::RELATIVE) {
        toNode = getParentToNodeTransform();
        reference = toNode.transformPoint(_position);
    }

    // The buffer is a member so its capacity is reused from frame to frame; quad i belongs to
    // particle i.
    _quads.resize(_particles.size());
    for (size_t i = 0; i < _particles.size(); ++i) {
        const Particle& p = _particles[i];
        Vec2 centre = p.pos;
        if (_positionType != PositionType::GROUPED) centre += toNode.transformPoint(p.startPos) - reference;
        float half = p.size / 2;
        // Negated because spins run clockwise while the rotation formula below turns
        // counter-clockwise.
        float rad = -degreesToRadians(p.rotation);
        float c = std::cos(rad), s = std::sin(rad);
        auto corner = [&](float x, float y) {
            return Vec3(centre.x + x * c - y * s, centre.y + x * s + y * c, 0);
        };
        // Colours are clamped again here, since the last step of a fade can pass 0 or 1 and the
        // cast to a byte needs a value in range.
        float a = clamp01(p.color.a) * nodeAlpha;
        float k = premultiply ? a : 1.0f;
        // With red 1, alpha 0.5 and an opaque white node, red becomes 127 when premultiplied and
        // 255 otherwise; the cast truncates.
        Color4B col(static_cast<uint8_t>(clamp01(p.color.r) * nodeR * k * 255),
                    static_cast<uint8_t>(clamp01(p.color.g) * nodeG * k * 255),
                    static_cast<uint8_t>(clamp01(p.color.b) * nodeB * k * 255),
                    static_cast<uint8_t>(a * 255));
        V3F_C4B_T2F_Quad& q = _quads[i];
        // The bottom corners take maxT and the top ones 0, because the texture's first row is the
        // top of the picture.
        q.bl = {corner(-half, -half), col, {0, maxT}};
        q.br = {corner(half, -half), col, {maxS, maxT}};
        q.tl = {corner(-half, half), col, {0, 0}};
        q.tr = {corner(half, half), col, {maxS, 0}};
    }
    RenderMaterial material;
    material.texture = _texture;
    material.programState = _glProgramState;
    material.blend = _blendFunc;
    renderer->addQuads(material, _quads.data(), _quads.size(), transform, _globalZOrder);
}

} // namespace engine
