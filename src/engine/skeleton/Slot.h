#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// A slot of one skeleton: what it shows now and in which colour. Owned by its skeleton.
class Slot {
public:
    explicit Slot(const SlotData& data) : m_data(&data), color(data.color) {}

    const SlotData& data() const { return *m_data; }
    const std::string& name() const { return m_data->name; }
    int index() const { return m_data->index; }
    int boneIndex() const { return m_data->bone; }

    // Shared with the skin that holds it; none shows nothing.
    const std::shared_ptr<Attachment>& attachment() const { return m_attachment; }
    void SetAttachment(std::shared_ptr<Attachment> attachment) { m_attachment = std::move(attachment); }

private:
    const SlotData* m_data; // lives in the skeleton's shared data
    std::shared_ptr<Attachment> m_attachment;

public:
    Color color;
};

} // namespace engine
