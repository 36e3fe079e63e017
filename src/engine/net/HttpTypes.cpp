/*
 * Looks headers up by a linear scan, comparing names byte by byte.
 */
#include "engine/net/HttpTypes.h"

#include <cctype>

namespace engine {

const std::string* FindHeader(const HttpHeaders& headers, std::string_view name) {
    for (const auto& h : headers) {
        // Equal lengths keep i inside both names in the loop below.
        if (h.name.size() == name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < name.size() && same; ++i) {
                // tolower accepts only unsigned char values or EOF, hence the casts.
                same = std::tolower(static_cast<unsigned char>(h.name[i])) ==
                    std::tolower(static_cast<unsigned char>(name[i]));
            }
            if (same) {
                return &h.value;
            }
        }
    }
    return nullptr;
}

} // namespace engine
