// Text that came from outside (a file, a command line, a script) made safe to print: control bytes
// written as escapes, so that a terminal shows them instead of obeying them and a line-based output
// stays one line.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Every byte below 0x20 and 0x7f becomes "\xNN" (lower-case hex); everything else, bytes of UTF-8
// sequences included, is kept as it is.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace engine
