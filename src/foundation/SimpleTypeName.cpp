/*
 * Demangles a type's runtime name through the C++ ABI, keeps the raw name if that fails, and cuts
 * it down to the bare class name.
 */
#include "foundation/SimpleTypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::string SimpleTypeNameOf(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Drop template arguments, then every enclosing namespace or class.
    if (const auto angle = full.find('<'); angle != std::string::npos) full.erase(angle);
    // "a::B<c::D>" is "a::B" by now and becomes "B"; with the arguments still there, the last "::"
    // would be the one inside the brackets.
    if (const auto colons = full.rfind("::"); colons != std::string::npos) full.erase(0, colons + 2);
    return full;
}
