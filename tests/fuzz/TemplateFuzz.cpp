// Object templates and scene documents, instantiated in a live engine and run for a few frames.
#include "FuzzSupport.h"
#include "LiveEngine.h"
#include "engine/json/Json.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"

// Feeds one text to two readers in turn, first as a single object, then as a whole scene. The
// engine behind them is shared by every input of the process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    auto& live = fuzz::LiveEngine::Get();
    const std::string_view text = fuzz::Text(data, size);
    if (auto made = engine::ObjectTemplate::Parse(text, "fuzz")) {
        if (engine::GameObject* object = made->Instantiate()) {
            live.Frames();
            engine::GameObject::Destroy(object);
        }
    }
    if (auto document = engine::ParseJson(text)) {
        if (auto builder = engine::ObjectTemplate::SceneFromDocument(*document, "FuzzScene")) {
            live.engine().RegisterScene("FuzzScene", builder);
            live.engine().LoadScene("FuzzScene", engine::LoadSceneMode::Single);
        }
    }
    // Runs even when nothing parsed; otherwise these frames carry out the deferred Destroy above
    // and the scene's start.
    live.Frames();
    return 0;
}
