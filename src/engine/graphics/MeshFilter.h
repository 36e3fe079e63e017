#pragma once
#include <memory>

#include "engine/scene/Component.h"

namespace engine {

class FieldTable;

class Mesh;

// Holds the mesh its object's MeshRenderer draws. Main thread.
class MeshFilter : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    // Shared with the caller (and with other filters).
    std::shared_ptr<Mesh> sharedMesh;
    // This filter's own copy, made on first call from the shared mesh (an empty mesh when none).
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);

private:
    bool m_ownsMesh = false;
};

} // namespace engine
