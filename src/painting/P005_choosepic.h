#pragma once
// The picture chooser ("p005_choosepic"): a horizontal strip of the line pictures of the category
// "linepic". Each cell shows the picture's thumbnail from the last time it was completed, over the
// board's thumbnail, or the picture's own icon when it never was. Tapping an open cell stores the
// picture's name and opens the drawing page a second later; heart-priced pictures are bought through the
// page base first. The strip runs to its end and back when the page opens, and then one visible cell
// bounces every 6 s. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "shell/PBase.h"

namespace engine {
class Camera;
class FieldTable;
class Image;
class ScrollRect;
class Sprite;
class Texture;
} // namespace engine

// One cell of the strip.
class DrawItem : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefab/Drawpic/DrawItem";
    static constexpr float kShownHeight = 197;

    static const engine::FieldTable& Fields();

    engine::ComponentHandle<engine::Image> PaintBG;
    engine::ComponentHandle<engine::Image> PaintShow;
    std::string IconName;

    // Fills the cell from the item row of key: its name, and its saved thumbnails or its own icon.
    void SetItem(const std::string& key);
    // The saved picture path + name + ".png" under the folder of painted pictures, as a sprite whose pivot
    // is its lower left corner; none when it is missing or unreadable.
    static std::shared_ptr<engine::Sprite> GetSavedData(const std::string& path, const std::string& name);
    // Stores the picture's name, bounces the cell and opens the drawing page after 1 s.
    void clickItem(UnlockType type, engine::GameObject* go);
};

// Stretches its object (a quad of 1 x 1 units) over the camera's view: the view's full height and at
// least its full width, keeping the picture's shape where the view is narrower.
class ColoringBackground : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    std::shared_ptr<engine::Texture> tex;
    engine::ComponentHandle<engine::Camera> gameCam;

protected:
    void Update() override;
};

class P005_choosepic : public PBase {
public:
    static constexpr const char* kCategory = "linepic";
    static constexpr float kBounceEvery = 6;

    static const engine::FieldTable& Fields();
    static inline engine::ComponentHandle<P005_choosepic> instance;

    std::vector<engine::ObjectHandle> _itemList;
    bool canDoAni = false;
    engine::ObjectHandle Content;
    engine::ComponentHandle<engine::ScrollRect> ItemScrollView;
    engine::ComponentHandle<engine::Camera> _maincamera;

    PageNumber GetPageNum() const override { return PageNumber::P005; }

    void SetScrollRoll();
    bool IsView(engine::Vector3 worldPos) const;
    // Bounces one cell in view; false when none is.
    bool BounceOne();

protected:
    void SuperAwake() override;
    void SuperStart() override;
    void SuperDestroy() override;

private:
    engine::Task RepeatPlayAni();
    engine::Sequence m_roll;
};
