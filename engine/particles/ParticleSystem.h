#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/renderer/RenderTypes.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class Texture2D;

// An emitter of particles, simulated on the node's update (random numbers from the 48-bit generator,
// drand48). Angles are degrees counter-clockwise from the x axis; spins are degrees clockwise, as node
// rotations. Sizes are in points. A finite system stops emitting when its duration has passed and, when
// auto-remove is on, removes itself from its parent once its last particle has died.
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    // Free: particles stay where they were emitted in the world; relative: they stay in the parent's space;
    // grouped: they move with the emitter.
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };
    static constexpr float DURATION_INFINITY = -1;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;

    struct Particle {
        Vec2 pos;
        Vec2 startPos;
        Color4F color;
        Color4F deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    ~ParticleSystem() override;

    // Reads a particle file (an XML property list, keys in docs/asset-formats.md). False (logged) when the
    // file is missing, malformed or truncated.
    virtual bool initWithFile(const std::string& plistFile);
    // dirname: where a texture named by the dictionary is looked up first.
    virtual bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname);
    virtual bool initWithTotalParticles(int numberOfParticles);

    void update(float dt) override;

    // Ends emission; living particles run out.
    void stopSystem();
    // Starts again from nothing.
    void resetSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return static_cast<int>(_particles.size()) >= _totalParticles; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& getParticles() const { return _particles; }
    int getTotalParticles() const { return _totalParticles; }
    void setTotalParticles(int total);
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    const std::string& getFile() const { return _file; }

    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    float getElapsed() const { return _elapsed; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& p) { _sourcePosition = p; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& v) { _posVar = v; }

    float getLife() const { return _life; }
    void setLife(float v) { _life = v; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float v) { _lifeVar = v; }
    float getAngle() const { return _angle; }
    void setAngle(float v) { _angle = v; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float v) { _angleVar = v; }

    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& g) { _gravity = g; }
    float getSpeed() const { return _speed; }
    void setSpeed(float v) { _speed = v; }
    float getSpeedVar() const { return _speedVar; }
    void setSpeedVar(float v) { _speedVar = v; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccel(float v) { _radialAccel = v; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    void setRadialAccelVar(float v) { _radialAccelVar = v; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccel(float v) { _tangentialAccel = v; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setTangentialAccelVar(float v) { _tangentialAccelVar = v; }

    float getStartRadius() const { return _startRadius; }
    void setStartRadius(float v) { _startRadius = v; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    void setStartRadiusVar(float v) { _startRadiusVar = v; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadius(float v) { _endRadius = v; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    void setEndRadiusVar(float v) { _endRadiusVar = v; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecond(float v) { _rotatePerSecond = v; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    void setRotatePerSecondVar(float v) { _rotatePerSecondVar = v; }

    float getStartSize() const { return _startSize; }
    void setStartSize(float v) { _startSize = v; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float v) { _startSizeVar = v; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float v) { _endSize = v; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float v) { _endSizeVar = v; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float v) { _startSpin = v; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float v) { _startSpinVar = v; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float v) { _endSpin = v; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float v) { _endSpinVar = v; }

    Texture2D* getTexture() const { return _texture; }
    // The whole texture is a particle's picture; the blend function follows its premultiplication unless the
    // file gave one.
    virtual void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }

protected:
    ParticleSystem() = default;
    bool addParticle();
    void initParticle(Particle& p);
    Vec2 currentStartPos() const;

    std::string _file;
    std::vector<Particle> _particles;
    int _totalParticles = 0;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0;
    float _emitCounter = 0;

    float _duration = DURATION_INFINITY;
    float _emissionRate = 0;
    Mode _emitterMode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    Vec2 _sourcePosition, _posVar;
    float _life = 1, _lifeVar = 0;
    float _angle = 90, _angleVar = 0;
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0;
    float _radialAccel = 0, _radialAccelVar = 0;
    float _tangentialAccel = 0, _tangentialAccelVar = 0;
    float _startRadius = 0, _startRadiusVar = 0;
    float _endRadius = START_RADIUS_EQUAL_TO_END_RADIUS, _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;
    float _startSize = 8, _startSizeVar = 0;
    float _endSize = START_SIZE_EQUAL_TO_END_SIZE, _endSizeVar = 0;
    Color4F _startColor, _startColorVar{0, 0, 0, 0};
    Color4F _endColor, _endColorVar{0, 0, 0, 0};
    float _startSpin = 0, _startSpinVar = 0;
    float _endSpin = 0, _endSpinVar = 0;

    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _blendFromFile = false;
};

// A particle system drawn as one textured quad per particle.
class ParticleSystemQuad : public ParticleSystem {
public:
    // None (logged) when the file cannot be read.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);
    static ParticleSystemQuad* create(const ValueMap& dictionary);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    ParticleSystemQuad() = default;
    std::vector<V3F_C4B_T2F_Quad> _quads;
};

} // namespace engine
