#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "engine/particles/ParticleModules.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

// One live particle. Position and velocity are in the simulation space: the object's unscaled
// local frame for Local, the world for World.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float rotation = 0; // degrees
    float startFrame = 0;
    Color startColor = Color::white();
};

// Emits, moves and ages particles after the frame's updates (LateUpdate, scaled time) and answers
// their quads for the renderer. Play/Stop/Pause/Clear reach the child systems too unless told
// otherwise. Random numbers come from the system's own seeded generator, so a run repeats exactly.
// Main thread; every operation is safe inside updates and callbacks.
class ParticleSystem : public Component {
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetimeModule colorOverLifetime;
    ParticleSizeOverLifetimeModule sizeOverLifetime;
    ParticleTextureSheetModule textureSheetAnimation;

    static const FieldTable& Fields();

    // Starts a new cycle (delay, bursts and emission from the beginning), also when already playing;
    // a paused system resumes where it was. Live particles stay.
    void Play(bool withChildren = true);
    // Ends emission; live particles finish their lives (or vanish with clear = true). The stop
    // action runs once the last one is gone.
    void Stop(bool withChildren = true, bool clear = false);
    // Freezes emission and particles until Play.
    void Pause(bool withChildren = true);
    // Removes every live particle; playing goes on.
    void Clear(bool withChildren = true);
    // Advances this system alone by `seconds` now (not its children), as a frame would.
    void Simulate(float seconds);

    bool isPlaying() const { return m_state == State::Playing; }
    bool isPaused() const { return m_state == State::Paused; }
    // Not playing, not paused and no particle left.
    bool isStopped() const { return m_state == State::Stopped && m_particles.empty(); }
    bool isEmitting() const { return m_state == State::Playing && m_emitting; }
    std::size_t particleCount() const { return m_particles.size(); }
    const std::vector<Particle>& particles() const { return m_particles; }
    // Seconds into the current cycle (after the start delay).
    float time() const { return float(m_cycleTime); }

    // Appends one quad per particle (4 vertices, 6 indices) in world space minus `origin`, facing
    // the view along z, with texture coordinates of its sheet frame. Safe anywhere.
    void BuildQuads(const Vector3& origin, std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    enum class State {
        Stopped,
        Playing,
        Paused
    };

    void Restart();
    void Step(double dt);
    void EmitBursts(double from, double to);
    void Emit(int count);
    Vector3 scaleVector() const; // scale applied to shape offsets and speeds
    Vector3 sizeScale() const; // scale applied to particle sizes
    void Finish();

    State m_state = State::Stopped;
    bool m_emitting = false;
    double m_delayLeft = 0;
    double m_cycleTime = 0;
    double m_rateCarry = 0;
    bool m_finished = true; // the stop action already ran for this play
    Random m_random;
    std::vector<Particle> m_particles;
};

// True when every particle system on `root` and its active descendants has stopped (none: true).
// Safe anywhere.
bool AllParticlesStopped(const GameObject& root);

} // namespace engine
