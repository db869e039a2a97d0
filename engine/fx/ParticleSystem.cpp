#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/time/Time.h"

SF_ENUM(engine::ParticleShape, {"Sphere", engine::ParticleShape::Sphere},
        {"Hemisphere", engine::ParticleShape::Hemisphere}, {"Cone", engine::ParticleShape::Cone});

namespace engine {

namespace {
// More cycle restarts than this in one frame (a tiny duration) are folded together.
constexpr int MaxCyclesPerFrame = 64;
// Beyond this the list still grows as it fills (about 13 KB of particles reserved at most).
constexpr int MaxReservedParticles = 256;

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void ParticleSystem::Awake() {
    const auto seed = _randomSeed != 0 ? _randomSeed : static_cast<std::uint32_t>(InstanceId() * 2654435761u);
    _rng = seed != 0 ? seed : 1u;  // xorshift never leaves zero
    // Room for the most particles the system may hold, made while the scene or pool is built:
    // otherwise the list grows during play, in the frames that first reach a new count.
    _particles.reserve(static_cast<std::size_t>(std::clamp(_maxParticles, 0, MaxReservedParticles)));
}

void ParticleSystem::OnEnable() {
    if (_playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop(ParticleStopBehavior::StopEmittingAndClear);
    _time = 0.0f;
}

void ParticleSystem::Play() {
    // An inactive system would never be simulated, so it would never stop.
    if (_playing || !IsActiveAndEnabled()) return;
    _playing = true;
    _emitting = true;
    _time = 0.0f;
    _emitCarry = 0.0f;
    Emit(_burstCount);
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    _playing = false;
    _emitting = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Update() {
    if (IsAlive()) Simulate(Time::DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f)) return;
    // Age and move the live particles; the dead leave, the order of the others is kept.
    size_t kept = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity.y -= _gravity * dt;
        p.position += p.velocity * dt;
        const float t = p.age / p.lifetime;
        p.size = _startSize * (1.0f + (_endSizeScale - 1.0f) * t);
        p.color = Multiply(_startColor, Lerp(Color::White(), _endTint, t));
        _particles[kept++] = p;
    }
    _particles.resize(kept);

    if (_emitting) {
        if (_looping && _duration > 0.0f) {
            float remaining = dt;
            for (int cycles = 0; remaining > 0.0f; ++cycles) {
                const float step = std::min(remaining, _duration - _time);
                _emitCarry += _emissionRate * step;
                _time += step;
                remaining -= step;
                if (_time < _duration) break;
                _time = 0.0f;
                Emit(_burstCount);
                if (cycles >= MaxCyclesPerFrame) {
                    _time = std::fmod(remaining, _duration);
                    break;
                }
            }
        } else if (_looping) {
            // No cycles to count: a steady stream.
            _emitCarry += _emissionRate * dt;
            _time += dt;
        } else {
            const float window = std::max(0.0f, std::min(_time + dt, _duration) - _time);
            _emitCarry += _emissionRate * window;
            _time += dt;
            if (_time >= _duration) _emitting = false;
        }
        const int due = static_cast<int>(std::floor(_emitCarry));
        _emitCarry -= static_cast<float>(due);
        Emit(due);
    } else if (_playing) {
        _time += dt;
    }
    if (_playing && !_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < _maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    const Transform& t = GetTransform();
    const Quaternion rotation = t.Rotation();
    const Vector3 localDir = RandomDirection();
    Particle p;
    // Uniform in the ball: the radius grows with the cube root.
    const float r = _shapeRadius * std::cbrt(Random01());
    p.position = t.Position() + rotation * (localDir * r);
    const float speed = _startSpeed * (1.0f - std::clamp(_speedJitter, 0.0f, 1.0f) * Random01());
    p.velocity = rotation * localDir * speed;
    p.lifetime = _startLifetime > 0.0f ? _startLifetime : 1e-4f;
    p.size = _startSize;
    p.color = _startColor;
    _particles.push_back(p);
}

float ParticleSystem::Random01() {
    // xorshift32: the same sequence on every platform and standard library.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

Vector3 ParticleSystem::RandomDirection() {
    const float phi = glm::two_pi<float>() * Random01();
    float y = 2.0f * Random01() - 1.0f;  // uniform on the sphere
    switch (_shape) {
        case ParticleShape::Sphere:
            break;
        case ParticleShape::Hemisphere:
            y = std::abs(y);
            break;
        case ParticleShape::Cone: {
            const float minY = std::cos(glm::radians(std::clamp(_shapeAngle, 0.0f, 180.0f)));
            y = 1.0f - (1.0f - minY) * (1.0f - y) * 0.5f;
            break;
        }
    }
    const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
    return {ring * std::cos(phi), y, ring * std::sin(phi)};
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& type) {
    type.Field("_duration", &ParticleSystem::_duration)
        .Field("_looping", &ParticleSystem::_looping)
        .Field("_playOnAwake", &ParticleSystem::_playOnAwake)
        .Field("_emissionRate", &ParticleSystem::_emissionRate)
        .Field("_burstCount", &ParticleSystem::_burstCount)
        .Field("_startLifetime", &ParticleSystem::_startLifetime)
        .Field("_startSpeed", &ParticleSystem::_startSpeed)
        .Field("_speedJitter", &ParticleSystem::_speedJitter)
        .Field("_startSize", &ParticleSystem::_startSize)
        .Field("_endSizeScale", &ParticleSystem::_endSizeScale)
        .Field("_startColor", &ParticleSystem::_startColor)
        .Field("_endTint", &ParticleSystem::_endTint)
        .Field("_gravity", &ParticleSystem::_gravity)
        .Field("_shape", &ParticleSystem::_shape)
        .Field("_shapeRadius", &ParticleSystem::_shapeRadius)
        .Field("_shapeAngle", &ParticleSystem::_shapeAngle)
        .Field("_maxParticles", &ParticleSystem::_maxParticles)
        .Field("_randomSeed", &ParticleSystem::_randomSeed);
}

SF_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem", Component);

}  // namespace engine
