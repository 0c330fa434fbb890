// The store's utilities.
#include "store/Core.h"

#include <chrono>

namespace crease {

// Supplies the system clock as Unix time and a fixed table of suffixes for large numbers.
std::int32_t Core::CurrentTime() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::int32_t>(seconds.count());
}

const std::map<long long, std::string>& Core::abbrevations() {
    // Built on the first call; later calls return a reference to the same table.
    static const std::map<long long, std::string> table{{1000, "K"}, {1000000, "M"}, {1000000000, "B"}};
    return table;
}

}  // namespace crease
