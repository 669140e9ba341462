/*
 * Simulates short-lived particles around an object. Step ages, moves and removes the live ones
 * first and then emits new ones while playing, carrying fractions of a particle in emitDebt
 * between frames. Existing particles therefore keep moving after Stop, and a non-looping effect
 * ends itself only when its time is up and none are left.
 */
#include "engine/anim/ParticleEffect.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace eng {

ENG_REGISTER_COMPONENT(ParticleEffect);

void ParticleEffect::Play()
{
    // Calling Play on a running effect does not restart its cycle.
    if (!playing) {
        time = 0;
        emitDebt = 0;
    }
    playing = true;
}

void ParticleEffect::Stop(bool clear)
{
    playing = false;
    time = 0;
    if (clear) {
        particles.clear();
    }
}

void ParticleEffect::Emit()
{
    // At the limit the particle is dropped, yet Step has already paid its debt, so no burst
    // follows when room appears.
    if (static_cast<int>(particles.size()) >= maxParticles) {
        return;
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    float angle = unit(random) * 2 * Pi;
    // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
    // radius, which encloses a quarter of the area.
    float distance = std::sqrt(unit(random)) * radius;
    Particle p;
    p.offset = {std::cos(angle) * distance, std::sin(angle) * distance};
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // Lifetimes vary from 0.6 to 1 times the maximum, and sizes from 0.5 to 1.5 times startSize.
    p.lifetime = maxLifetime * (0.6f + 0.4f * unit(random));
    p.size = startSize * (0.5f + unit(random));
    particles.push_back(p);
}

void ParticleEffect::Step(float dt)
{
    for (Particle& p : particles) {
        p.age += dt;
        p.offset = p.offset + p.velocity * dt;
    }
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing) {
        return;
    }
    float emitTime = dt;
    if (!looping) {
        // Only the part of the frame inside the duration emits: at 0.95 of 1 second, a 0.1 second
        // frame counts as 0.05.
        emitTime = std::max(0.0f, std::min(dt, duration - time));
    }
    time += dt;
    // At rate 20, frames of 0.02 seconds add 0.4 each, so the third reaches 1.2, emits one
    // particle and keeps 0.2.
    emitDebt += emitTime * rate;
    while (emitDebt >= 1) {
        emitDebt -= 1;
        Emit();
    }
    if (looping) {
        if (duration > 0 && time >= duration) {
            time = std::fmod(time, duration);
        }
    } else if (time >= duration && particles.empty()) {
        playing = false;
        time = 0;
    }
}

void ParticleEffect::OnCreate()
{
    // The seed lies between 1 and 2147483646, the valid nonzero states of minstd_rand; the same
    // object id repeats the same sequence.
    random.seed(static_cast<std::minstd_rand::result_type>(GetObject().Id() % 2147483646u + 1));
    if (App* app = GetObject().GetApp()) {
        app->AddLateFrameHook(Ref<Component>(this), [this] {
            if (IsActiveAndEnabled()) {
                Step(Time::DeltaTime());
            }
        });
    }
}

void ParticleEffect::OnShow()
{
    if (playOnAwake) {
        // Stopping first clears `playing`, so Play resets the time and the emission debt.
        Stop(true);
        Play();
    }
}

void ParticleEffect::ReadProperties(Properties& properties)
{
    properties.Read("duration", duration);
    properties.Read("looping", looping);
    properties.Read("maxLifetime", maxLifetime);
    properties.Read("playOnAwake", playOnAwake);
    properties.Read("rate", rate);
    properties.Read("maxParticles", maxParticles);
    properties.Read("radius", radius);
    properties.Read("speed", speed);
    properties.Read("startSize", startSize);
    properties.Read("sprite", sprite);
    properties.Read("color", color);
    if (duration < 0 || maxLifetime < 0 || rate < 0 || maxParticles < 0) {
        throw Properties::Error("durations, rate and particle count must not be negative");
    }
}

} // namespace eng
