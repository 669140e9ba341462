#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace eng {

// A burst of sparkles around its object: while playing it emits particles at a rate for its duration
// (again and again when looping); each particle lives maxLifetime seconds. The renderer draws the live
// particles; game code plays, stops and clears it and reads its duration.
//
// IsPlaying holds from Play until Stop, or for a non-looping effect until its duration has passed and its
// last particle has died. Stop ends emission at once and leaves the live particles to fade (Stop(true)
// also clears them). It steps in the App's late-frame step on game time.
class ParticleEffect : public Component {
public:
    struct Particle {
        Vec2 offset{}; // from the object's position, in its canvas or world units
        Vec2 velocity{};
        float age = 0;
        float lifetime = 1;
        float size = 10;
    };

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles.clear(); }
    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return playing && (looping || time < duration); }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing || !particles.empty(); }

    float Duration() const { return duration; }
    void SetDuration(float seconds) { duration = seconds; }
    bool Looping() const { return looping; }
    void SetLooping(bool value) { looping = value; }
    float MaxLifetime() const { return maxLifetime; }
    void SetMaxLifetime(float seconds) { maxLifetime = seconds; }
    bool PlayOnAwake() const { return playOnAwake; }
    // Seconds into the current cycle.
    float Time() const { return time; }

    const std::vector<Particle>& Particles() const { return particles; }
    const std::string& Sprite() const { return sprite; }
    Color GetColor() const { return color; }

    void Step(float deltaTime);

    void OnCreate() override;
    void OnShow() override;
    void ReadProperties(Properties& properties) override;

private:
    void Emit();

    float duration = 1;
    bool looping = false;
    float maxLifetime = 1;
    bool playOnAwake = false;
    float rate = 20;
    int maxParticles = 50;
    float radius = 20;
    float speed = 40;
    float startSize = 12;
    std::string sprite;
    Color color{1, 1, 0.6f, 1};

    bool playing = false;
    float time = 0;
    float emitDebt = 0;
    std::vector<Particle> particles;
    std::minstd_rand random;
};

} // namespace eng
