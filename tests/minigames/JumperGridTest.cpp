// The jumper's rows on the shipped templates: one table of row rules over seeded runs (the first row,
// the outer columns, the gift row and the empty rows after it, false platforms, the first run's plain
// platforms, obstacles from level 5 from both sides), obstacle templates by score, the platform kinds
// that open for the next run, and a long endless climb along the path that never meets a hole or a
// false platform and keeps every position near the origin.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "JumperFixture.h"
#include "engine/scene/Transform.h"

namespace {

using engine::GameObject;

// Makes the jumper's rows one call at a time on a controller without a running page and checks
// them against the rules for columns, platform kinds, gifts and obstacles. Two counters run side
// by side: gridTotalIndex is the row number the rules go by, while gridIndex gives the ring slot
// and the height. GenerateRow moves both on, so a test reads the row number and pathX before the
// call and finds the new row at gridIndex - 1 after it. The long climb also plays the part of the
// pet and the camera by hand, since no page does so.
class JumperGrid : public jumpertest::JumperFixture {
protected:
    // Takes a ring slot, not a row number, and gives the filled cells from left to right with
    // their columns; empty cells are left out.
    static std::vector<std::pair<int, JumperPlatformV2*>> Row(JumperControllerV2* c, int slot) {
        std::vector<std::pair<int, JumperPlatformV2*>> row;
        for (int i = 0; i < c->gridWidth; ++i)
            if (JumperPlatformV2* p = c->Cell(slot, i)) row.emplace_back(i, p);
        return row;
    }
};

TEST_F(JumperGrid, RowsFollowTheirRules) {
    struct Case {
        const char* name;
        int level, introduced, checkpoint, rows;
    };
    // A checkpoint of 0 means a run without a gift row. The two gift cases go ten rows beyond
    // theirs, so the empty stretch is covered too.
    const std::vector<Case> cases = {
        {"first run, gift at 30", 0, 0, 30, 40},
        {"all kinds, gift at 60", 3, 3, 60, 70},
        {"before level 5", 4, 3, 0, 160},
        {"endless from level 13", 13, 3, 0, 160},
    };
    for (const Case& k : cases) {
        for (std::uint64_t s = 1; s <= 3; ++s) {
            SCOPED_TRACE(std::string(k.name) + ", seed " + std::to_string(s));
            // Replaces the fixture's seed, so the three runs differ from one another yet repeat
            // exactly.
            engine::Random::SeedShared(s);
            JumperControllerV2* c = Bare(k.level, k.introduced, k.checkpoint);
            std::set<int> outerRows, sides;
            std::size_t obstacles = 0;
            for (int n = 0; n < k.rows; ++n) {
                const int T = c->gridTotalIndex, path = c->pathX;
                c->GenerateRow();
                const auto row = Row(c, c->RingSlot(c->gridIndex - 1));
                // With the gift at 30, row 30 itself is still made and row 31 is the first one
                // past it.
                const bool past = k.checkpoint > 0 && T > k.checkpoint;
                if (past) {
                    // Nothing is made past the gift (the slot's older platforms stay where they were).
                    for (const auto& [col, p] : row)
                        EXPECT_LT(p->transform()->position().y, c->platformSpacing * float(c->gridIndex - 1)) << "row " << T;
                    continue;
                }
                bool pathFound = false;
                for (const auto& [col, p] : row) {
                    // The pet starts in column 3, so the first row can be reached at 2 or 4.
                    if (T == 1) EXPECT_TRUE(col == 2 || col == 4) << col;
                    if (T < 50) EXPECT_TRUE(col != 0 && col != 6) << "row " << T;
                    else if (col == 0 || col == 6) outerRows.insert(T);
                    // Holds in both directions: the path column is marked, and no other platform
                    // in the row is.
                    EXPECT_EQ(p->isCorrectPath, col == path);
                    if (col == path) pathFound = true;
                    // Kind numbers follow the order in which the kinds open, so with 1 introduced
                    // a row may hold kinds 0 and 1 but not 2 or 3.
                    EXPECT_LE(Kind(p), k.introduced);
                    if (Kind(p) == 3) {
                        EXPECT_FALSE(p->isCorrectPath) << "row " << T;
                        EXPECT_EQ(p->coin.Get(), nullptr);
                    }
                    EXPECT_FLOAT_EQ(p->transform()->position().x, c->GridX(col));
                    EXPECT_FLOAT_EQ(p->transform()->position().y, c->platformSpacing * float(c->gridIndex - 1));
                }
                EXPECT_TRUE(pathFound) << "row " << T;
                if (T == 1) EXPECT_TRUE(path == 2 || path == 4);
                if (T == k.checkpoint) {
                    ASSERT_EQ(row.size(), 1u) << "the gift row holds the path platform alone";
                    EXPECT_EQ(Kind(row[0].second), 0);
                    EXPECT_NE(row[0].second->gift.Get(), nullptr);
                    EXPECT_EQ(row[0].second->coin.Get(), nullptr);
                } else {
                    for (const auto& [col, p] : row) EXPECT_EQ(p->gift.Get(), nullptr);
                }
                // A longer list means that this call added an obstacle, and the newest is at the
                // back. Since gridIndex already points at the next row, its height is halfway
                // between the row just made and that one.
                if (c->spawnedObstacles.size() > obstacles) {
                    const float x = c->spawnedObstacles.back()->transform()->position().x;
                    EXPECT_TRUE(x == c->leftObstacleSpawn || x == c->rightObstacleSpawn) << x;
                    sides.insert(x < 0 ? -1 : 1);
                    EXPECT_FLOAT_EQ(c->spawnedObstacles.back()->transform()->position().y,
                                    c->platformSpacing * float(c->gridIndex) - c->platformSpacing * 0.5f);
                }
                obstacles = c->spawnedObstacles.size();
                if (n % 10 == 9) Step();
            }
            if (k.level < 5) {
                EXPECT_TRUE(sides.empty()) << "no obstacle before level 5";
            } else {
                EXPECT_EQ(sides.size(), 2u) << "from both sides";
            }
            // The runs without a gift are 160 rows long; a gift at 30 ends its run before row 50
            // is reached.
            if (k.checkpoint == 0) EXPECT_FALSE(outerRows.empty()) << "from row 50 the outer columns are used";
            // The controller goes before the next seed makes its own.
            GameObject::Destroy(c->gameObject());
            Step();
        }
    }
}

TEST_F(JumperGrid, ObstacleTemplatesFollowTheScore) {
    JumperControllerV2* c = Bare(5, 3, 0);
    const std::vector<std::pair<int, const char*>> cases = {{0, "Obstacle1"}, {59, "Obstacle1"}, {60, "Obstacle2"}, {89, "Obstacle2"}, {90, "Obstacle3"}, {169, "Obstacle3"}, {170, "Obstacle4"}};
    for (const auto& [score, name] : cases) {
        // The score lags the row counter by 7, so score 59 is row 66 and 60 is row 67. The pairs
        // 59/60, 89/90 and 169/170 stand on either side of a change of template.
        c->gridTotalIndex = score + 7;
        EXPECT_EQ(c->GetObstaclePath(), std::string("Prefab/Jumper/") + name) << score;
    }
}

TEST_F(JumperGrid, PlatformKindsReachedInARunOpenForTheNextRun) {
    struct Case {
        int introduced, row, opens;
    };
    for (const Case& k : std::vector<Case>{{0, 26, 1}, {1, 46, 2}, {2, 66, 3}}) {
        SCOPED_TRACE(k.row);
        SavedData::SetInt(JumperControllerV2::kPlatformsKey, k.introduced);
        JumperControllerV2* c = Bare(0, k.introduced, 0);
        while (c->gridTotalIndex < k.row) c->GenerateRow();
        // The counter has reached the row but the row is not made yet, so the store must still
        // hold the old value.
        EXPECT_EQ(SavedData::GetInt(JumperControllerV2::kPlatformsKey, -1), k.introduced);
        c->GenerateRow(); // row k.row
        EXPECT_EQ(SavedData::GetInt(JumperControllerV2::kPlatformsKey, -1), k.opens);
        EXPECT_EQ(c->introducedPlatforms, k.introduced) << "the running game keeps what it loaded";
        // Thirty more rows take a run from row 26 to 56, past 46 where the second kind would open
        // for a run that had loaded 1.
        for (int i = 0; i < 30; ++i) c->GenerateRow();
        EXPECT_EQ(SavedData::GetInt(JumperControllerV2::kPlatformsKey, -1), k.opens) << "one kind a run";
        GameObject::Destroy(c->gameObject());
        Step();
    }
}

TEST_F(JumperGrid, AnEndlessClimbAlongThePathStaysWalkableAndNearTheOrigin) {
    JumperControllerV2* c = Bare(13, 3, 0);
    std::map<int, int> pathOf; // row number -> its path column
    // The path column is noted under the total row number, which keeps growing while heights and
    // ring rows are shifted back.
    auto generate = [&] {
        pathOf[c->gridTotalIndex] = c->pathX;
        c->GenerateRow();
    };
    // With a grid height of 10 this makes six rows ahead of the pet, and the loop keeps that lead.
    for (int i = 0; i < c->gridHeight - 4; ++i) generate();
    const float limit = 3 * c->repositionDistance;
    int previous = 3;
    for (int k = 1; k <= 2000; ++k) {
        // One jump: the pet goes a row up, and the jump makes the next row.
        ++c->animalY;
        generate();
        const int col = pathOf[k];
        // One jump moves one column sideways, so a difference of 0 or 2 would leave the pet
        // without a landing.
        ASSERT_EQ(std::abs(col - previous), 1) << "row " << k;
        previous = col;
        // Looked up by animalY rather than k: after a shift the two differ, and the height check
        // below ties animalY to the platform's real position.
        JumperPlatformV2* p = c->Cell(c->RingSlot(c->animalY), col);
        ASSERT_NE(p, nullptr) << "row " << k;
        ASSERT_TRUE(p->isCorrectPath);
        ASSERT_FALSE(p->isFake) << "row " << k;
        ASSERT_NEAR(p->transform()->position().y, c->platformSpacing * float(c->animalY), 1e-3) << "row " << k;
        // The highest point is kept with max, as the height does not fall during a climb;
        // RepositionUpdate is then called by hand in place of the page's frame.
        c->jumperY = std::max(c->jumperY, c->platformSpacing * float(c->animalY) + c->jumperCamOffset);
        c->RepositionUpdate();
        // Goes through the whole ring, so a platform missed by a shift would show up here: the
        // limit is 3 times 60, or 180.
        for (int s = 0; s < c->gridHeight; ++s)
            for (const auto& [i, q] : Row(c, s)) ASSERT_LT(std::fabs(q->transform()->position().y), limit);
        for (const auto& h : c->spawnedObstacles)
            if (const JumperObstacle* o = h.Get()) ASSERT_LT(std::fabs(o->transform()->position().y), limit);
        if (k % 20 == 0) Step();
    }
    // Proves that the shifts did take place; without them the limit checks would say little about
    // long runs.
    EXPECT_GT(c->chunkIndex, 150);
    EXPECT_LE(c->spawnedObstacles.size(), 12u) << "obstacles below the kept rows go";
}

} // namespace
