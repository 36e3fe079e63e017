#pragma once
// Standard JSON string escaping for texts the shell writes by hand (the save file, tracking events):
// a quote, a backslash and control characters are escaped, everything else (UTF-8 included) is kept, so
// plain texts come out unchanged.
#include <string>
#include <string_view>

namespace JsonText {

void AppendEscapedControl(std::string& out, unsigned char c);
void AppendEscaped(std::string& out, std::string_view text);
// QUOTE + escaped text + QUOTE.
std::string Quoted(std::string_view text);

} // namespace JsonText
