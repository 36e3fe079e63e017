// PNG and JPEG decoding of downloaded and stored pictures.
#include "FuzzSupport.h"
#include "engine/render/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    engine::image::DecodedImage image;
    std::string error;
    (void)engine::image::Decode(data, size, image, &error);
    return 0;
}
