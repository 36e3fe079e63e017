// The small readers of outside text: plists, Base64, HTTP dates, decryption and path checks. The first
// byte picks the reader, the rest is its input.
#include "FuzzSupport.h"
#include "engine/archive/ZipUnpack.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/CbcCipher.h"
#include "engine/crypto/Plist.h"
#include "engine/net/UrlText.h"
#include "engine/platform/PathContainment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    // Without a first byte there is no reader to pick, and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    const engine::ByteView bytes(data + 1, size - 1);
    // The remainder gives every byte value a reader: 13 picks case 1. Changing the count sends
    // saved inputs to other readers.
    switch (data[0] % 6) {
    case 0: (void)engine::ParsePlist(text); break;
    case 1:
        if (auto decoded = engine::Base64Decode(text)) {
            // Compares decoded bytes rather than text, since different spellings may decode to the
            // same bytes.
            if (engine::Base64Decode(engine::Base64Encode(*decoded)) != decoded) __builtin_trap(); // must round-trip
        }
        break;
    case 2: (void)engine::ParseHttpDate(text); break;
    case 3:
        (void)engine::CbcDecrypt(engine::CbcCipherKind::Aes, bytes, "0123456789abcdef", "fedcba9876543210");
        (void)engine::CbcDecrypt(engine::CbcCipherKind::TripleDes, bytes, "0123456789abcdef01234567", "01234567");
        (void)engine::CbcDecryptText(engine::CbcCipherKind::Aes, text, "0123456789abcdef", "fedcba9876543210");
        break;
    case 4:
        if (auto inside = engine::ContainedPath("/srv/root", text)) {
            const std::string s = inside->lexically_normal().string();
            // Normalising folds ".." first, so "/srv/root/../x" shows as "/srv/x". The closing
            // slash in the prefix keeps a sibling such as "/srv/root2" from passing.
            if (s != "/srv/root" && s.rfind("/srv/root/", 0) != 0) __builtin_trap(); // a name that got out
        }
        break;
    case 5:
        // A refused name yields no path and is a fine outcome; only accepted names are checked.
        if (auto relative = engine::SafeEntryPath(std::string(text))) {
            if (relative->is_absolute() || *relative->begin() == "..") __builtin_trap();
        }
        break;
    }
    return 0;
}
