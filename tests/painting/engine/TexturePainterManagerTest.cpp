/*
 * Tests the component that owns one canvas: it creates and swaps the brush on its object, keeps
 * the paint and mask textures across swaps, and holds the snapshots behind undo and redo.
 * Whole-canvas bucket fills serve as pictures, so a single pixel tells which one is showing. A
 * push stores the current picture behind the cursor, and undo and redo move that cursor through
 * the list. The particle setting is static and shared by all managers, so the fixture resets it
 * before and after each test.
 */
#include "painting/engine/TexturePainterManager.h"

#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/Resources.h"
#include "painting/Texture2DIO.h"
#include "painting/engine/BrushTypes.h"
#include "painting/engine/PaintingResources.h"
#include "PaintTestSupport.h"
#include "support/GameFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

namespace {

using engine::Color;
using engine::Color32;
using namespace SkeletonPainter;

std::shared_ptr<engine::Texture2D> Filled(int w, int h, Color32 c) {
    auto t = engine::Texture2D::Create(w, h);
    t->SetPixels32(std::vector<Color32>(std::size_t(w) * h, c));
    return t;
}

class TexturePainterManagerTest : public painttest::PaintFixture {
protected:
    void SetUp() override {
        PaintFixture::SetUp();
        // A skip inside the base SetUp only ends that function, so this one has to stop by itself.
        if (IsSkipped()) return;
        engine::Files::WriteText((dir / "RigParticleSetting.json").string(),
                                 R"({"pLight": 1.0, "pPhase": 0, "pFrequency": 1.5})");
        engine::Folders::SetResources(dir.Path());
        // Both stores have to be emptied, the Resources entry and the manager's static copy. If
        // either kept its content, a brush could receive an earlier test's setting instead of the
        // file just written.
        engine::Resources::Unload("RigParticleSetting");
        TexturePainterManager::ResetParticleSetting();
    }
    void TearDown() override {
        // Without this the static setting would live on into the next test. googletest calls
        // TearDown after a skipped SetUp as well, so the reset also runs when nothing was loaded.
        TexturePainterManager::ResetParticleSetting();
        Texture2DIO::Clear();
        PaintFixture::TearDown();
    }

    // The board has no brush yet. The first SetPType or InitPainterType call creates one with the
    // size and pen given here.
    TexturePainterManager* Board(engine::Vector2 size = {20, 10}) {
        auto* m = engine::GameObject::Create("Board")->AddComponent<TexturePainterManager>();
        m->SetCanvasSize(size);
        m->SetPenTexs({Filled(4, 4, {255, 255, 255, 255})});
        return m;
    }
    // Fills the canvas with a colour through a bucket stroke.
    static void Paint(TexturePainterManager& m, Color c) {
        // The bucket ignores where a click lands and works without a camera, so a zero point and a
        // null pointer are enough. Repeated calls keep the same brush, because the kind does not
        // change.
        m.SetPType(PaintTypes::Bucket);
        m.SetPenColors({c});
        m.ClickDraw({0, 0, 0}, nullptr);
    }
    static Color32 Pixel(const RenderTextureRef& rt) { return rendertest::ReadBack(rt)->GetPixel32(3, 3); }

    testsupport::TempDir dir{"painter_manager"};
};

TEST_F(TexturePainterManagerTest, HistoryWalksTheCursorAndReportsTheCounts) {
    auto* m = Board();
    const Color colours[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    const Color32 seen[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    int undo = -1, redo = -1;
    Paint(*m, colours[0]);
    m->PushRecording(undo, redo);
    m->PopUndoRecording(undo, redo);
    EXPECT_EQ(undo, 0);
    EXPECT_EQ(redo, 0) << "one snapshot: nothing to undo";
    for (int i = 1; i < 3; ++i) {
        Paint(*m, colours[i]);
        m->PushRecording(undo, redo);
    }
    EXPECT_EQ(undo, 2);
    struct Step {
        bool isUndo;
        int undo, redo;
        int shows;
    };
    // The cursor starts on the last of three snapshots. Undo counts those before it and redo those
    // after it, so each row adds up to 2. Rows three and six ask for a step past the end and must
    // leave the counts as they were.
    const Step steps[] = {{true, 1, 1, 1}, {true, 0, 2, 0}, {true, 0, 2, 0}, {false, 1, 1, 1}, {false, 2, 0, 2}, {false, 2, 0, 2}};
    for (const Step& s : steps) {
        Paint(*m, Color(1, 1, 1, 1)); // a restore must overwrite this; a refusal leaves it in place
        Paint(*m, colours[s.shows]);
        if (s.isUndo) {
            m->PopUndoRecording(undo, redo);
        } else {
            m->PopRedoRecording(undo, redo);
        }
        EXPECT_EQ(undo, s.undo);
        EXPECT_EQ(redo, s.redo);
        EXPECT_EQ(Pixel(m->Rt()), seen[s.shows]);
    }
}

TEST_F(TexturePainterManagerTest, LimitDropsTheOldestAndAPushAfterUndoAbandonsTheBranch) {
    auto* m = Board();
    // Seven pushes against a limit of 6 drop the oldest snapshot and leave the cursor at 5.
    m->recordingMaxNum = 6;
    int undo = 0, redo = 0;
    for (int i = 0; i < 7; ++i) {
        Paint(*m, Color(float(i) / 8, 0, 0, 1));
        m->PushRecording(undo, redo);
    }
    EXPECT_EQ(m->RenderCache().size(), 6u);
    EXPECT_EQ(undo, 5);
    EXPECT_EQ(redo, 0);
    m->PopUndoRecording(undo, redo);
    m->PopUndoRecording(undo, redo);
    EXPECT_EQ(undo, 3);
    Paint(*m, Color(0, 1, 0, 1));
    // The pointer has to be weak, since a shared one would itself keep the texture alive. back()
    // is the newer of the two undone snapshots.
    std::weak_ptr<engine::Texture2D> abandoned = m->RenderCache().back().Main;
    m->PushRecording(undo, redo);
    EXPECT_EQ(undo, 4);
    EXPECT_EQ(redo, 0);
    // With the cursor at 3, four snapshots stay, the two behind it go, and the new one makes five.
    EXPECT_EQ(m->RenderCache().size(), 5u);
    EXPECT_TRUE(abandoned.expired()) << "the undone snapshots' textures go";
    m->PopRedoRecording(undo, redo);
    EXPECT_EQ(undo, 4);
    EXPECT_EQ(redo, 0);

    // recordingMaxNum stays at its default here, and none of the nine snapshots is dropped.
    auto* unlimited = Board();
    for (int i = 0; i < 9; ++i) unlimited->PushRecording(undo, redo);
    EXPECT_EQ(unlimited->RenderCache().size(), 9u);
}

TEST_F(TexturePainterManagerTest, SnapshotsAreOpaqueWhenRestored) {
    auto* m = Board();
    Paint(*m, Color(1, 0, 0, 0.5f));
    int undo = 0, redo = 0;
    m->PushRecording(undo, redo);
    // A second snapshot is needed because undo is refused with only one, and then nothing would be
    // restored.
    m->PushRecording(undo, redo);
    m->PopUndoRecording(undo, redo);
    EXPECT_EQ(Pixel(m->Rt()).a, 255);
}

TEST_F(TexturePainterManagerTest, BrushSwitchesKeepThePictureAndTheSharedTextures) {
    auto* m = Board();
    EXPECT_EQ(m->Painter(), nullptr);
    m->ClickDraw({0, 0, 0}, nullptr); // no brush: nothing
    m->SetCanvasColor(Color(0, 0, 1, 1));
    auto* first = m->InitPainterType(PaintTypes::Line);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m->PType(), PaintTypes::None) << "InitPainterType records no kind";
    EXPECT_EQ(Pixel(m->Rt()), Color32(255, 255, 255, 255)) << "a colour written before the brush does not reach it";
    EXPECT_FLOAT_EQ(dynamic_cast<TexturePainter*>(first)->BrushScale(), 0.1f) << "the default 0.01 is clamped";
    // Held for comparison after the swaps: every new brush must go on with this same texture, or
    // the picture would be lost.
    const auto rt = m->Rt();
    Paint(*m, Color(1, 0, 0, 1));
    auto* bucket = m->Painter();
    m->SetPType(PaintTypes::Bucket);
    EXPECT_EQ(m->Painter(), bucket) << "the same kind keeps the brush";
    EXPECT_EQ(m->InitPainterType(PaintTypes::Bucket), bucket);
    m->SetPType(PaintTypes::Scribble);
    EXPECT_NE(dynamic_cast<ScribblePainter*>(m->Painter()), nullptr);
    EXPECT_EQ(m->Rt(), rt);
    EXPECT_EQ(Pixel(m->Rt()), Color32(255, 0, 0, 255));
    // A frame passes before the count, so that the replaced brushes have left the object and only
    // the Scribble one is found.
    Step();
    EXPECT_EQ(m->gameObject()->GetComponents<TexturePainter>().size(), 1u);
    ASSERT_NE(m->Painter()->ParticleSetting(), nullptr);
    EXPECT_FLOAT_EQ(m->Painter()->ParticleSetting()->pFrequency, 1.5f);

    // This has to come last, because it destroys the object that m sits on.
    m->SetPType(PaintTypes::None);
    EXPECT_TRUE(m->gameObject()->isDestroyed()) << "None takes the canvas away";
}

TEST_F(TexturePainterManagerTest, StoredPictureBeforeAnyBrushIsShownAndKept) {
    auto* m = Board();
    m->SetRtFromTex(nullptr, nullptr);
    EXPECT_EQ(m->Rt(), nullptr);
    // With no brush to own them, the manager makes the targets itself: the first picture fills the
    // paint texture, the second the mask. The Line brush created afterwards must adopt both
    // instead of clearing them.
    m->SetRtFromTex(Filled(20, 10, {0, 0, 255, 255}), Filled(20, 10, {255, 0, 0, 255}));
    ASSERT_NE(m->Rt(), nullptr);
    EXPECT_EQ(m->Rt()->width(), 20);
    m->SetPType(PaintTypes::Line);
    EXPECT_EQ(Pixel(m->Rt()), Color32(0, 0, 255, 255));
    EXPECT_EQ(Pixel(m->PMRt()), Color32(255, 0, 0, 255));
}

TEST_F(TexturePainterManagerTest, MissingParticleSettingIsLoggedAndBrushesGoOn) {
    failOnErrorLogs = false;
    // SetUp has already written this file, so it must go from the disk and from both stores before
    // a brush asks for it.
    std::filesystem::remove(dir / "RigParticleSetting.json");
    engine::Resources::Unload("RigParticleSetting");
    TexturePainterManager::ResetParticleSetting();
    auto* m = Board();
    m->SetPType(PaintTypes::Line);
    ASSERT_NE(m->Painter(), nullptr);
    EXPECT_EQ(m->Painter()->ParticleSetting(), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Resources 资源目录中无法找到 配置文件 -> RigParticleSetting"), 1);
}

} // namespace
