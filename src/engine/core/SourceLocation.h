#pragma once
// Where a call was written, filled in at the call site like std::source_location. Our own because
// Clang 14 with the system's standard library has no std::source_location; the builtins it uses are
// in every compiler the project builds with.
namespace engine {

struct SourceLocation {
    const char* file = "";
    unsigned line = 0;

    static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return SourceLocation{file, line};
    }
    constexpr const char* file_name() const { return file; }
    constexpr unsigned line_number() const { return line; }
};

} // namespace engine
