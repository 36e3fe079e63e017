#pragma once
// The six brushes: each picks its pen shader from the painting resources, adds its own material set-up,
// prepares the pen material before every stamp and, where it differs from the base painter, lays its
// stamps its own way. Main thread only.
#include "painting/engine/TexturePainter.h"

namespace SkeletonPainter {

// Moves the colour in use toward the next colour of the list before every stamp (Line and Spray).
class ColourCycle {
public:
    void Restart() { m_colorfulIndex = 0, m_colorfulTime = 0; }
    void Step(engine::Color& inUse, const std::vector<engine::Color>& colors, float changeRate, float dt);
    int index() const { return m_colorfulIndex; }

private:
    int m_colorfulIndex = 0;
    float m_colorfulTime = 0;
};

class LinePainter : public TexturePainter {
public:
    void SetPenColors(std::vector<engine::Color> colors) override;
    const ColourCycle& cycle() const { return m_cycle; }

protected:
    void UpdateDrawingSate(engine::Material& mat, const engine::Rect& rect) override;
    void SetCurType() override;

private:
    ColourCycle m_cycle;
};

class SprayPainter : public TexturePainter {
public:
    void SetPenColors(std::vector<engine::Color> colors) override;

protected:
    void UpdateDrawingSate(engine::Material& mat, const engine::Rect& rect) override;
    void SetCurType() override;
    // One stamp on the current point per call; the stroke's list gains a spot once.
    void LerpDraw(const TextureRef& penTex, engine::Vector3 current, engine::Vector3 prev, bool drawOutside,
                  engine::Material& mat) override;

private:
    ColourCycle m_cycle;
    engine::Rect m_preRect{0, 0, 0, 0};
};

// The brushes whose particle mask is stamped with a pen of their own.
class MaskPenPainter : public TexturePainter {
public:
    const MaterialRef& MaskPen() const { return m_maskPen; }

protected:
    void InitMaskPen();
    // A tap's first stamp, only when it lands on the canvas itself.
    void ClickStampOnCanvas(engine::Vector3 screenPos, engine::Camera* camera, bool keepRect);
    MaterialRef m_maskPen;
};

class GlitterLinePainter : public MaskPenPainter {
public:
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera) override;
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera, bool drawOutside) override;

protected:
    void UpdateDrawingSate(engine::Material& mat, const engine::Rect& rect) override;
    void SetCurType() override;
};

class ScribblePainter : public MaskPenPainter {
public:
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera) override;
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera, bool drawOutside) override;
    void EndDraw() override { TexturePainter::EndDraw(); }

protected:
    void UpdateDrawingSate(engine::Material& mat, const engine::Rect& rect) override;
    void SetCurType() override;
};

class SequenceImagePainter : public MaskPenPainter {
public:
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera) override;
    float dragLength = 0;
    int preIndex = -1;

protected:
    void UpdateDrawingSate(engine::Material&, const engine::Rect&) override {}
    void SetCurType() override;
    void LerpDraw(const TextureRef& penTex, engine::Vector3 current, engine::Vector3 prev, bool drawOutside,
                  engine::Material& mat) override;

private:
    // A random image other than the last one; with a single image, that image.
    int NextIndex();
};

class BucketPainter : public TexturePainter {
public:
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera) override;
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera, bool drawOutside) override;

protected:
    void UpdateDrawingSate(engine::Material& mat, const engine::Rect& rect) override;
    void SetCurType() override;

private:
    void Fill();
};

} // namespace SkeletonPainter
