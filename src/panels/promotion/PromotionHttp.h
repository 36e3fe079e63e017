#pragma once
// The partner promotion screens' plain transfers: a GET started and awaited frame by frame inside a
// step-wise task, and a picture decoded from what it brought. Main thread.
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/task/Task.h"

namespace engine {
class Texture2D;
}

namespace promotion {

// Starts a GET of `url`; `timeoutSeconds` 0 sets none.
engine::HttpOperationPtr Get(const std::string& url, double timeoutSeconds = 0, engine::HttpHeaders headers = {});
// Awaited in a task that keeps `operation` alive: holds until the transfer is done.
engine::WaitUntil Done(const engine::HttpOperationPtr& operation);
// The picture in the body, or none when the body does not decode as one.
std::shared_ptr<engine::Texture2D> DecodePicture(const engine::HttpResponse& response);

} // namespace promotion
