// The jumper's ring of platform rows: a row made ahead of the pet at every jump, each with one platform
// on a path that moves one column per row, harder kinds and gaps beside it, coins on platforms, flying
// obstacles between rows from level 5 on, and the world shift that moves everything down by a fixed
// distance whenever the camera target passes it.
#include <algorithm>

#include "engine/core/Random.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "minigames/JumperControllerV2.h"
#include "content/ResourcesManager.h"
#include "engine/templates/ObjectTemplate.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"

using engine::GameObject;
using engine::Vector3;

// Adds h back because C++ keeps the sign of a remainder: with a height of 10, -3 gives -3, then 7.
// An index lowered by a whole gridHeight, as the world shift does, keeps its slot.
int JumperControllerV2::RingSlot(int index) const {
    const int h = std::max(gridHeight, 1);
    return ((index % h) + h) % h;
}

JumperPlatformV2* JumperControllerV2::Cell(int slot, int column) const {
    if (slot < 0 || std::size_t(slot) >= gridPlatforms.size()) return nullptr;
    const auto& row = gridPlatforms[std::size_t(slot)];
    if (column < 0 || std::size_t(column) >= row.size()) return nullptr;
    JumperPlatformV2* platform = row[std::size_t(column)].Get();
    // A false platform the pet broke through goes at the end of the frame; it is gone already.
    return platform && !platform->gameObject()->isDestroyed() ? platform : nullptr;
}

// Loads a template on the first use of its path, then copies it under the controller's object at a
// world position. A failed load leaves the entry empty, so the next call tries again; callers must
// expect null.
GameObject* JumperControllerV2::Spawn(const std::string& path, Vector3 position) {
    // Reading a template from its package costs far more than a copy; a row makes up to eight.
    auto& tmpl = m_templates[path];
    if (!tmpl) tmpl = ResourcesManager::LoadByRelativePath<engine::ObjectTemplate>(path);
    if (!tmpl) return nullptr;
    GameObject* clone = GameUtil::AddChild(gameObject(), tmpl->Instantiate(), true);
    if (clone) clone->transform()->SetPosition(position);
    return clone;
}

// ShiftWorldDown moves each entry in turn, so a duplicate would drop by twice the distance.
void JumperControllerV2::AddToReposition(GameObject* go) {
    if (go == nullptr) return;
    for (const auto& h : transformsToReposition)
        if (h.Get() == go) return;
    transformsToReposition.emplace_back(go);
}

void JumperControllerV2::RemoveFromReposition(GameObject* go) {
    std::erase_if(transformsToReposition, [go](const engine::ObjectHandle& h) { return h.Get() == go || h.Get() == nullptr; });
}

// Builds row T in slot r from the platforms of the row below, in slot p. G gives the height and
// falls back with each world shift, while T keeps counting for difficulty, the checkpoint and the
// reuse of slots.
void JumperControllerV2::GenerateRow() {
    engine::Random& random = engine::Random::Shared();
    const int T = gridTotalIndex;
    const int G = gridIndex;
    const int r = RingSlot(G);
    const int p = r == 0 ? gridHeight - 1 : r - 1;
    // Keeps the outer columns empty for T below 50: with seven columns, i runs from 1 to 5, later
    // from 0 to 6.
    const int m = T < 50 ? 1 : 0;
    const bool giftRow = checkpointIndex > 0 && T == checkpointIndex;
    if (gridPlatforms.size() != std::size_t(gridHeight))
        gridPlatforms.assign(std::size_t(gridHeight), std::vector<engine::ComponentHandle<JumperPlatformV2>>(std::size_t(gridWidth)));

    for (int i = m; i <= gridWidth - 1 - m; ++i) {
        auto& cell = gridPlatforms[std::size_t(r)][std::size_t(i)];
        if (T >= gridHeight) {
            if (JumperPlatformV2* old = cell.Get()) {
                if (r != gridHeight - 1) {
                    // The oldest kept row: obstacles below it go. A slot without any platform (past a
                    // gift) has no such row, and nothing is cleared on its account.
                    for (int c = 0; c < gridWidth; ++c)
                        if (JumperPlatformV2* next = Cell(r + 1, c)) {
                            CheckForObstacleDestroy(next->transform());
                            break;
                        }
                }
                GameObject::Destroy(old->gameObject());
            }
        }
        cell = {};
        if (checkpointIndex > 0 && T > checkpointIndex) break;

        // A platform needs a diagonal neighbour in the row below, as the path shifts one column
        // per row. Row 1 opens columns 2 and 4 without one.
        const bool candidate = (i < gridWidth - 1 && Cell(p, i + 1)) || (i > 0 && Cell(p, i - 1)) || (T == 1 && (i == 2 || i == 4));
        if (!candidate) continue;
        const bool onPath = i == pathX;
        int kind = 0;
        if (giftRow) {
            kind = 0;
        } else if (onPath) {
            if (T - 7 <= difficultyIncreaseThreshold) kind = random.Range(0, 4) != 0 ? 0 : random.Range(0, 3);
            else kind = random.Range(0, 3) != 0 ? 0 : random.Range(1, 3);
        } else {
            kind = random.Range(1, 4);
        }
        // Kinds not yet introduced fold into the highest one that is: a draw of 3 becomes 1 while
        // introducedPlatforms is 1.
        kind = std::min(kind, introducedPlatforms);
        if (giftRow && !onPath) continue;
        // The path column is exempt from gaps, since a hole there could leave the next path
        // platform without a neighbour below.
        if (!giftRow && !onPath && random.Range(0, 4) == 0) continue;
        if (std::size_t(kind) >= platfromItems.size()) continue;

        const Vector3 at{GridX(i), platformSpacing * float(G), 0};
        GameObject* go = Spawn(platfromItems[std::size_t(kind)].itemPrefabPath, at);
        JumperPlatformV2* platform = go ? go->GetComponent<JumperPlatformV2>() : nullptr;
        if (platform == nullptr) {
            // A clone without the component would sit in no cell, so neither the shift nor the
            // reuse of its slot would reach it.
            if (go) GameObject::Destroy(go);
            continue;
        }
        cell = platform;
        if (onPath) platform->isCorrectPath = true;
        if (giftRow && onPath) {
            if (GameObject* gift = Spawn(kGiftTemplate, {GridX(i), at.y + 1.2f, -0.25f}))
                platform->gift = gift->handle();
        } else if (kind != 3 && random.Value() < coinChance) {
            if (GameObject* coin = Spawn(kCoinTemplate, {GridX(i) + 0.05f, at.y + 0.8f, -1}))
                platform->coin = coin->handle();
        }
    }

    // Picks the next row's path column: a random side inside the margins, inward at an edge. With
    // seven columns and m = 1, column 1 leads to 2 and column 5 to 4.
    if (m < pathX && pathX < gridWidth - m - 1) pathX += random.Range(0, 2) == 0 ? 1 : -1;
    else if (pathX == m) pathX = m + 1;
    else pathX -= 1;

    ++gridIndex;
    ++gridTotalIndex;

    // Kinds reached in this run open for the next one; the running game keeps what it loaded.
    if (introducedPlatforms == 0 && T == 26 && SavedData::GetInt(kPlatformsKey, 0) == 0) SavedData::SetInt(kPlatformsKey, 1);
    if (introducedPlatforms == 1 && T == 46 && SavedData::GetInt(kPlatformsKey, 0) == 1) SavedData::SetInt(kPlatformsKey, 2);
    if (introducedPlatforms == 2 && T == 66 && SavedData::GetInt(kPlatformsKey, 0) == 2) SavedData::SetInt(kPlatformsKey, 3);

    if (jumperLevel < 5) return;
    // One draw settles both the spawn and its side. With a chance of 0.2, d is 0.8: a v of 0.85
    // enters from the right, 0.95 (above 0.9) from the left.
    const float v = random.Value();
    const float d = 1 - obstacleSpawnChance;
    if (!(v > d)) return;
    // gridIndex has already advanced, so this lies half a spacing above the new row: with a
    // spacing of 2 and G = 10, 2 * 11 - 1 = 21, between 20 and 22.
    const float y = platformSpacing * float(gridIndex) - platformSpacing * 0.5f;
    const bool fromLeft = v > d + (1 - d) * 0.5f;
    GameObject* go = Spawn(GetObstaclePath(), {fromLeft ? leftObstacleSpawn : rightObstacleSpawn, y, 98});
    JumperObstacle* obstacle = go ? go->GetComponent<JumperObstacle>() : nullptr;
    if (obstacle == nullptr) {
        if (go) GameObject::Destroy(go);
        return;
    }
    // Between -5 and 5 the template's speed class stays. It has to be settled before the
    // obstacle's Start, which reads it once for its tween.
    const float petX = animalTransform() ? animalTransform()->position().x : 0.0f;
    if (fromLeft) {
        if (petX > 5) obstacle->moveSpeed = JumperMoveSpeeds::Fast;
        else if (petX < -5) obstacle->moveSpeed = JumperMoveSpeeds::Slow;
    } else {
        if (petX < -5) obstacle->moveSpeed = JumperMoveSpeeds::Fast;
        else if (petX > 5) obstacle->moveSpeed = JumperMoveSpeeds::Slow;
    }
    AddToReposition(go);
    spawnedObstacles.emplace_back(obstacle);
}

// Scores up to 59 use the first item, 60 to 89 the second, 90 to 169 the third and 170 upward the
// fourth.
std::string JumperControllerV2::GetObstaclePath() const {
    const int S = score();
    const std::size_t index = S <= 59 ? 0 : S <= 89 ? 1
        : S <= 169                                  ? 2
                                                    : 3;
    return index < obstacleItems.size() ? obstacleItems[index].obstacleitemPath : std::string();
}

// Removes obstacles strictly below the platform. Erasing waits until the loop has ended, as it
// would invalidate the iteration, and also drops handles whose obstacle is already gone.
void JumperControllerV2::CheckForObstacleDestroy(engine::Transform* platformPos) {
    if (platformPos == nullptr) return;
    const float y = platformPos->position().y;
    for (const auto& h : spawnedObstacles) {
        JumperObstacle* obstacle = h.Get();
        if (obstacle == nullptr || obstacle->transform()->position().y >= y) continue;
        RemoveFromReposition(obstacle->gameObject());
        GameObject::Destroy(obstacle->gameObject());
    }
    std::erase_if(spawnedObstacles, [](const engine::ComponentHandle<JumperObstacle>& h) {
        const JumperObstacle* o = h.Get();
        return o == nullptr || o->gameObject()->isDestroyed();
    });
}

void JumperControllerV2::RepositionUpdate() {
    if (jumperY >= repositionDistance) ShiftWorldDown();
}

// Objects drop by repositionDistance but row numbers by gridHeight, so the distance has to equal
// gridHeight * platformSpacing. With 10 rows spaced 2 apart, row 12 at 24 lands on 4, the place of
// row 2.
void JumperControllerV2::ShiftWorldDown() {
    jumperY -= repositionDistance;
    const Vector3 down{0, -repositionDistance, 0};
    auto move = [&down](engine::Transform* t) {
        if (t) t->SetPosition(t->position() + down);
    };
    if (engine::Camera* cam = gameCamera.Get()) move(cam->transform());
    move(animalTransform());
    jumpStart = jumpStart + down;
    jumpEnd = jumpEnd + down;
    for (const auto& row : gridPlatforms)
        for (const auto& cell : row)
            if (JumperPlatformV2* platform = cell.Get()) move(platform->transform());
    // An object in this list must not also be a grid platform or a checkpoint marker, or it would
    // move twice.
    for (const auto& h : transformsToReposition)
        if (GameObject* go = h.Get(); go && !go->isDestroyed()) move(go->transform());
    for (const auto& marker : checkpoints)
        if (GameObject* go = marker.Get()) move(go->transform());
    // These two count rows, not distance. gridTotalIndex is left alone, and chunkIndex gains one
    // so that the background can add the lost height back.
    animalY -= gridHeight;
    gridIndex -= gridHeight;
    ++chunkIndex;
}
