#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

// Where new particles start and which way they fly, around the emitter's position and turned
// with its rotation.
enum class ParticleShape {
    Sphere,      // any direction, from within `_shapeRadius` of the centre
    Hemisphere,  // the half around the emitter's local +Y
    Cone,        // within `_shapeAngle` degrees of the local +Y
};

enum class ParticleStopBehavior {
    StopEmitting,          // live particles fly on until their lifetime ends
    StopEmittingAndClear,  // live particles vanish at once
};

// One live particle, in world space (particles do not follow the emitter once emitted).
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};  // world units per second
    float age = 0.0f;        // seconds since emission
    float lifetime = 1.0f;   // seconds it lives in all
    float size = 1.0f;       // current diameter in world units
    Color color;             // current colour
};

// A particle effect simulated on the game clock in Update.
//
// Play starts a cycle of `Duration` seconds, emitting `EmissionRate` particles per second plus
// `_burstCount` at its start. A looping system starts a new cycle at the end of each one and
// plays until stopped. A system that does not loop stops emitting at the end of its cycle and
// stops playing by itself once its last particle has died, that is at most Duration plus
// StartLifetime seconds after Play. While playing or while particles remain it simulates;
// deactivating its object clears it, and activating it again plays it when PlayOnAwake is set.
//
// Random choices come from the system's own generator, seeded from `_randomSeed` (0: from the
// object's id), so a run is reproducible.
class ParticleSystem : public Component {
public:
    static void Reflect(TypeBuilder<ParticleSystem>& type);

    // Starts playing from the beginning of a cycle; does nothing while already playing.
    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Removes every live particle (playing goes on).
    void Clear();
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);

    [[nodiscard]] bool IsPlaying() const { return _playing; }
    [[nodiscard]] bool IsEmitting() const { return _emitting; }
    // Playing, or particles still alive.
    [[nodiscard]] bool IsAlive() const { return _playing || !_particles.empty(); }
    // Seconds into the current cycle.
    [[nodiscard]] float PlaybackTime() const { return _time; }

    // The live particles, for drawing; valid until the next Update, Play, Emit or Clear.
    [[nodiscard]] std::span<const Particle> Particles() const { return _particles; }
    [[nodiscard]] int ParticleCount() const { return static_cast<int>(_particles.size()); }

    [[nodiscard]] float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    [[nodiscard]] bool Looping() const { return _looping; }
    void SetLooping(bool looping) { _looping = looping; }
    [[nodiscard]] bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    [[nodiscard]] float EmissionRate() const { return _emissionRate; }
    void SetEmissionRate(float perSecond) { _emissionRate = perSecond; }
    [[nodiscard]] int BurstCount() const { return _burstCount; }
    void SetBurstCount(int count) { _burstCount = count; }
    [[nodiscard]] float StartLifetime() const { return _startLifetime; }
    void SetStartLifetime(float seconds) { _startLifetime = seconds; }
    [[nodiscard]] float StartSpeed() const { return _startSpeed; }
    void SetStartSpeed(float unitsPerSecond) { _startSpeed = unitsPerSecond; }
    [[nodiscard]] float StartSize() const { return _startSize; }
    void SetStartSize(float size) { _startSize = size; }
    [[nodiscard]] const Color& StartColor() const { return _startColor; }
    void SetStartColor(const Color& color) { _startColor = color; }
    [[nodiscard]] ParticleShape Shape() const { return _shape; }
    void SetShape(ParticleShape shape) { _shape = shape; }
    // Degrees from the local +Y for ParticleShape::Cone.
    [[nodiscard]] float ShapeAngle() const { return _shapeAngle; }
    void SetShapeAngle(float degrees) { _shapeAngle = degrees; }
    [[nodiscard]] float Gravity() const { return _gravity; }
    void SetGravity(float unitsPerSecondSquared) { _gravity = unitsPerSecondSquared; }
    [[nodiscard]] int MaxParticles() const { return _maxParticles; }
    void SetMaxParticles(int count) { _maxParticles = count; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Simulate(float seconds);
    void EmitOne();
    [[nodiscard]] float Random01();
    [[nodiscard]] Vector3 RandomDirection();

    // Authored.
    float _duration = 5.0f;
    bool _looping = true;
    bool _playOnAwake = true;
    float _emissionRate = 10.0f;
    int _burstCount = 0;
    float _startLifetime = 5.0f;
    float _startSpeed = 5.0f;
    float _speedJitter = 0.0f;  // 0..1: a particle's speed is cut by up to this fraction
    float _startSize = 1.0f;
    float _endSizeScale = 1.0f;  // size at the end of life, times the start size
    Color _startColor;
    Color _endTint;  // multiplies the colour at the end of life (alpha 0 fades out)
    float _gravity = 0.0f;  // world units per second squared, pulling along -Y
    ParticleShape _shape = ParticleShape::Sphere;
    float _shapeRadius = 0.0f;
    float _shapeAngle = 25.0f;
    int _maxParticles = 1000;
    std::uint32_t _randomSeed = 0;

    // Run time.
    std::vector<Particle> _particles;
    float _time = 0.0f;
    float _emitCarry = 0.0f;  // fraction of a particle owed to the next frame
    std::uint32_t _rng = 1;
    bool _playing = false;
    bool _emitting = false;
};

}  // namespace engine

