#pragma once
// What the partner promotion screens share: a GET started and awaited frame by frame inside a step-wise
// task, a picture decoded from what it brought, and the close button shown after a delay. Main thread.
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class Texture2D;
}

namespace promotion {

// Starts a GET of `url`; `timeoutSeconds` 0 sets none. The addresses come from the partner's and the
// host's answers, so only http and https are asked for: anything else (a "file:" address would read this
// machine's files) gives none, with a log line.
engine::HttpOperationPtr Get(const std::string& url, double timeoutSeconds = 0, engine::HttpHeaders headers = {});
// Awaited in a task that keeps `operation` alive: holds until the transfer is done (at once for none).
engine::WaitUntil Done(const engine::HttpOperationPtr& operation);
// What came back; for none a failed answer (status 0, a network error).
const engine::HttpResponse& Response(const engine::HttpOperationPtr& operation);
// The picture in the body, or none when the body does not decode as one.
std::shared_ptr<engine::Texture2D> DecodePicture(const engine::HttpResponse& response);

// The screens' close buttons: hidden now, shown again `seconds` later (a task of the screen, so it ends
// with it).
engine::Task ShowAfter(engine::ObjectHandle button, float seconds);

} // namespace promotion
