#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
    // Game code does not throw; if a routine does anyway, it ends here with a line in the log
    // instead of taking the frame loop down.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("a timed routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::Error("a timed routine ended with an exception");
    }
}

}  // namespace engine
