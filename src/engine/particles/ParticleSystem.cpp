/*
 * Runs a particle effect as a component. LateUpdate hands the frame's time to Step, which ages and
 * moves the live particles, then works out which stretch of the cycle has passed and has
 * EmitBursts count the births and Emit create them. BuildQuads turns the same particle list into
 * geometry without changing it. Restart resets the delay, cycle time and rate carry together, and
 * Finish runs the stop action once a stopped system is empty, with m_finished holding it to one
 * run per play.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
// A cycle shorter than this would make one frame loop many times over.
constexpr double kMinDuration = 0.05;

// A constant range draws no random number, so turning a constant into a real range shifts every
// later draw for the same seed.
float Pick(Random& random, const ParticleRange& range) {
    return range.min == range.max ? range.min : random.Range(range.min, range.max);
}

// Undoes a scale axis by axis. An axis flattened to 0 gives 0, not an infinity that would stay in
// the particle's velocity.
Vector3 SafeDivide(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

} // namespace

const FieldTable& ParticleSystem::Fields() {
    using P = ParticleSystem;
    static const FieldTable t = FieldTable::Of<P>()
                                    .Add("main", &P::main)
                                    .Add("emission", &P::emission)
                                    .Add("shape", &P::shape)
                                    .Add("colorOverLifetime", &P::colorOverLifetime)
                                    .Add("sizeOverLifetime", &P::sizeOverLifetime)
                                    .Add("textureSheetAnimation", &P::textureSheetAnimation);
    return t;
}

// With children, each system found is called with false, so the calls go one level deep and every
// system decides for itself whether to resume or restart.
void ParticleSystem::Play(bool withChildren) {
    if (!withChildren) {
        if (m_state == State::Paused) m_state = State::Playing;
        else Restart();
        return;
    }
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) ps->Play(false);
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    if (withChildren) {
        for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) ps->Stop(false, clear);
        return;
    }
    // Unlike Paused, Stopped lets Step go on aging the particles that are left.
    m_state = State::Stopped;
    m_emitting = false;
    if (clear) m_particles.clear();
    // With nothing left alive the stop action runs at once; otherwise Step runs it when the last
    // particle dies. The flag keeps a second Stop from repeating it.
    if (m_particles.empty() && !m_finished) Finish();
}

void ParticleSystem::Pause(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) ps->Pause(false);
        return;
    }
    // A stopped system whose last particles are still fading is not frozen by this.
    if (m_state == State::Playing) m_state = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) ps->Clear(false);
        return;
    }
    // If the system has already stopped, the next Step finds it empty and runs the stop action.
    m_particles.clear();
}

void ParticleSystem::Simulate(float seconds) {
    // A paused system stays frozen here too, because Step returns early for it.
    if (seconds > 0) Step(seconds);
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // A hidden effect starts over when shown again, without running its stop action.
    m_state = State::Stopped;
    m_emitting = false;
    m_particles.clear();
    // Counts the stop action as done, so a later Stop or Step cannot run it for the play cut short
    // here.
    m_finished = true;
}

void ParticleSystem::LateUpdate() { Step(Time::deltaTime()); }

void ParticleSystem::Restart() {
    // Seeding comes before any draw, so a fixed seed repeats the start delay as well. The cast
    // through 32 bits turns a seed of -1 into 4294967295 instead of spreading its sign over 64
    // bits.
    m_random.Seed(main.randomSeed != 0 ? std::uint64_t(std::uint32_t(main.randomSeed)) : Random::Shared().NextU64());
    m_state = State::Playing;
    m_emitting = true;
    m_finished = false;
    m_delayLeft = std::max(0.0f, Pick(m_random, main.startDelay));
    m_cycleTime = 0;
    m_rateCarry = 0;
}

void ParticleSystem::Step(double dt) {
    if (m_state == State::Paused || dt <= 0) return;

    // Age and move what is alive first, so a particle born this step starts at age zero.
    const bool local = main.simulationSpace == ParticleSimulationSpace::Local;
    Vector3 gravity{0, -kGravity * main.gravityModifier, 0};
    // Local particles are rotated and scaled when drawn, so world gravity is put through the
    // inverse first. With a scale of 2 and a modifier of 1, the local pull is 4.905, which is
    // drawn as 9.81.
    if (local && main.gravityModifier != 0) {
        const Quaternion rot = transform()->rotation();
        const Vector3 renderScale = main.scalingMode == ParticleScalingMode::Shape ? Vector3{1, 1, 1} : scaleVector();
        gravity = SafeDivide(rot.inverse() * gravity, renderScale);
    }
    const float fdt = float(dt);
    for (Particle& p : m_particles) {
        p.age += fdt;
        // Velocity is updated before position: from rest, a 0.1 s step at 9.81 gives a speed of
        // 0.981 and a drop of 0.0981.
        p.velocity = p.velocity + gravity * fdt;
        p.position = p.position + p.velocity * fdt;
    }
    // The slack removes a particle whose summed float steps end a hair short of its lifetime,
    // instead of keeping it for one more frame.
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime - 1e-5f; });

    if (m_state == State::Playing && m_emitting) {
        double left = dt;
        if (m_delayLeft > 0) {
            m_delayLeft -= left;
            // The part of the step beyond the delay still emits: a delay of 0.3 in a step of 0.5
            // leaves 0.2.
            left = m_delayLeft < 0 ? -m_delayLeft : 0;
            if (m_delayLeft < 0) m_delayLeft = 0;
        }
        if (left > 0 && m_delayLeft <= 0) {
            const double duration = std::max(kMinDuration, double(main.duration));
            double from = m_cycleTime, to = m_cycleTime + left;
            // Splits the step at every cycle end it crosses. With duration 1, cycle time 0.9 and
            // 0.3 left, this emits for 0.9..1 and then, after the loop, for 0..0.2. A system that
            // does not loop emits up to its end and then stops emitting.
            while (to >= duration) {
                EmitBursts(from, duration);
                if (!main.looping) {
                    m_emitting = false;
                    to = duration;
                    break;
                }
                to -= duration;
                from = 0;
            }
            if (m_emitting) EmitBursts(from, to);
            m_cycleTime = to;
        }
    }

    // A system that ran out by itself becomes Stopped here, before the check below, so its stop
    // action runs in the same step.
    if (m_state == State::Playing && !m_emitting && m_particles.empty()) m_state = State::Stopped;
    if (m_state == State::Stopped && m_particles.empty() && !m_finished) Finish();
}

void ParticleSystem::EmitBursts(double from, double to) {
    if (!emission.enabled || to <= from) return;
    // Fractions carry over between steps: a rate of 10 over 0.25 s adds 2.5, of which 2 are born
    // now and 0.5 waits.
    m_rateCarry += double(std::max(0.0f, emission.rateOverTime)) * (to - from);
    // Frame times come on a microsecond grid, so a second of frames may sum a hair under one second.
    const int byRate = int(std::floor(m_rateCarry + 1e-3));
    // The allowance can round a carry of 0.9995 up to 1, which would leave a small negative
    // remainder without the clamp.
    m_rateCarry = std::max(0.0, m_rateCarry - byRate);
    int count = byRate;
    for (const ParticleBurst& b : emission.bursts) {
        const int cycles = std::max(1, b.cycles);
        for (int k = 0; k < cycles; ++k) {
            const double at = double(b.time) + k * double(std::max(0.0f, b.repeatInterval));
            // The start counts and the end does not, so a burst on the border between two steps
            // fires once. One placed exactly at the duration falls outside the cycle.
            if (at >= from && at < to) count += std::max(0, b.count);
        }
    }
    Emit(count);
}

void ParticleSystem::Emit(int count) {
    // The cap is on live particles, and the surplus is dropped, not postponed: with 990 of 1000
    // alive, a burst of 20 gives 10.
    const std::size_t room = std::size_t(std::max(0, main.maxParticles));
    const bool local = main.simulationSpace == ParticleSimulationSpace::Local;
    const Vector3 scale = scaleVector();
    const Quaternion rot = transform()->rotation();
    const Vector3 origin = transform()->position();
    for (int i = 0; i < count && m_particles.size() < room; ++i) {
        Vector3 pos, dir{0, 0, 1};
        if (shape.enabled) {
            const float r = std::max(0.0f, shape.radius);
            const float thickness = Mathf::Clamp01(shape.radiusThickness);
            // The square root spreads points evenly over a full disc, whose area grows with the
            // square of the radius: a draw of 0.25 lands at half the radius. Thickness 0 always
            // gives 1, the rim. This draw and the angle below are made for every shape, even those
            // that ignore them, so dropping one would change seeded effects.
            const float along = 1.0f - thickness + thickness * std::sqrt(m_random.Value());
            const float a = m_random.Range(0.0f, shape.arc) * Mathf::Deg2Rad;
            const Vector3 around{std::cos(a), std::sin(a), 0};
            switch (shape.shapeType) {
            case ParticleShapeType::Cone: {
                pos = around * (r * along);
                // Particles lean further out the nearer they start to the rim: at angle 25, one
                // born halfway out tilts 12.5 degrees. With radius 0 they all start at one point,
                // so a random share of the angle is used instead.
                const float tilt = shape.angle * Mathf::Deg2Rad * (r > 0 ? along : m_random.Value());
                dir = Vector3{around.x * std::sin(tilt), around.y * std::sin(tilt), std::cos(tilt)};
                break;
            }
            case ParticleShapeType::Sphere: {
                dir = m_random.InsideUnitSphere().normalized();
                if (dir.magnitude() == 0) dir = {0, 0, 1};
                // Cube root, because a ball's volume grows with the cube of its radius.
                pos = dir * (r * (1.0f - thickness + thickness * std::cbrt(m_random.Value())));
                break;
            }
            case ParticleShapeType::Circle:
                pos = around * (r * along);
                dir = around;
                break;
            case ParticleShapeType::Box:
                // A unit cube, sized by shape.scale below; the direction stays +Z.
                pos = {m_random.Range(-0.5f, 0.5f), m_random.Range(-0.5f, 0.5f), m_random.Range(-0.5f, 0.5f)};
                break;
            case ParticleShapeType::Edge:
                pos = {m_random.Range(-r, r), 0, 0};
                dir = {0, 1, 0};
                break;
            case ParticleShapeType::None:
                break;
            }
            // Scaling comes before the offset, so shape.scale does not stretch shape.position.
            pos = Vector3::Scale(pos, shape.scale) + shape.position;
        }
        Particle p;
        // The floor keeps BuildQuads from dividing the age by zero.
        p.lifetime = std::max(1e-3f, Pick(m_random, main.startLifetime));
        p.startSize = Pick(m_random, main.startSize);
        p.rotation = Pick(m_random, main.startRotation);
        p.startColor = main.startColor;
        p.startFrame = Pick(m_random, textureSheetAnimation.startFrame);
        const Vector3 velocity = dir * Pick(m_random, main.startSpeed);
        const bool shapeOnly = main.scalingMode == ParticleScalingMode::Shape;
        if (local) {
            // Hierarchy and Local scale the whole local frame when drawn; Shape scales the shape alone.
            p.position = shapeOnly ? Vector3::Scale(pos, scale) : pos;
            p.velocity = velocity;
        } else {
            // The object's rotation, scale and position are fixed into the particle at birth, so
            // moving the object later does not drag it along.
            p.position = origin + rot * Vector3::Scale(pos, scale);
            p.velocity = rot * (shapeOnly ? velocity : Vector3::Scale(velocity, scale));
        }
        m_particles.push_back(p);
    }
}

// Shape mode gets the world scale here as well; callers that must not scale the frame in that mode
// check for it themselves.
Vector3 ParticleSystem::scaleVector() const {
    return main.scalingMode == ParticleScalingMode::Local ? transform()->localScale() : transform()->lossyScale();
}

Vector3 ParticleSystem::sizeScale() const {
    switch (main.scalingMode) {
    case ParticleScalingMode::Hierarchy: return transform()->lossyScale();
    case ParticleScalingMode::Local: return transform()->localScale();
    case ParticleScalingMode::Shape: break;
    }
    return {1, 1, 1};
}

void ParticleSystem::Finish() {
    // Set before the action, so anything the action sets off that comes back to Stop or Step finds
    // it already run.
    m_finished = true;
    switch (main.stopAction) {
    case ParticleStopAction::Destroy: GameObject::Destroy(gameObject()); break;
    case ParticleStopAction::Disable: gameObject()->SetActive(false); break;
    case ParticleStopAction::None: break;
    }
}

void ParticleSystem::BuildQuads(const Vector3& origin, std::vector<Vertex>& vertices,
                                std::vector<std::uint32_t>& indices) const {
    if (m_particles.empty()) return;
    const bool local = main.simulationSpace == ParticleSimulationSpace::Local;
    // In Shape mode Emit has already scaled the stored positions, and doing it again here would
    // apply the scale twice.
    const Vector3 renderScale = main.scalingMode == ParticleScalingMode::Shape ? Vector3{1, 1, 1} : scaleVector();
    const Vector3 particleScale = sizeScale();
    const Quaternion rot = transform()->rotation();
    const Vector3 objectPos = transform()->position();
    const auto& sheet = textureSheetAnimation;
    const int tilesX = std::max(1, sheet.numTilesX), tilesY = std::max(1, sheet.numTilesY);
    const int frames = tilesX * tilesY;

    for (const Particle& p : m_particles) {
        const float t = Mathf::Clamp01(p.age / p.lifetime);
        const Vector3 centre = local ? objectPos + rot * Vector3::Scale(p.position, renderScale) : p.position;
        float size = p.startSize;
        if (sizeOverLifetime.enabled && !sizeOverLifetime.size.empty()) size *= sizeOverLifetime.size.Evaluate(t);
        Color color = p.startColor;
        if (colorOverLifetime.enabled) color = color * colorOverLifetime.color.Evaluate(t);
        // A mirrored object has a negative scale, which would reverse the corner order of the quad
        // without fabs.
        const float hx = 0.5f * size * std::fabs(particleScale.x), hy = 0.5f * size * std::fabs(particleScale.y);

        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (sheet.enabled && frames > 1) {
            const float f = sheet.frameOverTime.empty() ? t * float(frames * std::max(1, sheet.cycleCount))
                                                        : sheet.frameOverTime.Evaluate(t) * float(frames);
            // On a 2 x 2 sheet with one cycle, no curve and start frame 0, t = 0.6 gives 2.4 and
            // so frame 2: column 0, row 1, with u and v both 0..0.5.
            int frame = int(std::floor(f + p.startFrame)) % frames;
            // The remainder keeps the sign in C++, so frame -1 of 4 becomes 3.
            if (frame < 0) frame += frames;
            const int col = frame % tilesX, row = frame / tilesX; // row 0 is the top of the sheet
            u0 = float(col) / float(tilesX);
            u1 = float(col + 1) / float(tilesX);
            v1 = 1.0f - float(row) / float(tilesY);
            v0 = 1.0f - float(row + 1) / float(tilesY);
        }

        const float c = std::cos(p.rotation * Mathf::Deg2Rad), s = std::sin(p.rotation * Mathf::Deg2Rad);
        const Color32 c32 = Color32::From(color);
        // The buffers may already hold other quads, so indices count from the current end of
        // vertices.
        const auto base = std::uint32_t(vertices.size());
        // Corners run bottom left, bottom right, top right, top left, and the texture coordinates
        // below follow the same order.
        const float cx[4] = {-hx, hx, hx, -hx}, cy[4] = {-hy, -hy, hy, hy};
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        for (int k = 0; k < 4; ++k) {
            Vertex v;
            v.position = centre + Vector3{cx[k] * c - cy[k] * s, cx[k] * s + cy[k] * c, 0} - origin;
            v.uv = {us[k], vs[k]};
            v.color = c32;
            vertices.push_back(v);
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
    }
}

bool AllParticlesStopped(const GameObject& root) {
    for (const ParticleSystem* ps : root.GetComponentsInChildren<ParticleSystem>())
        if (!ps->isStopped()) return false;
    return true;
}

} // namespace engine
