// What the desktop and the browser requests share: the names of a request's outcomes and the
// check of its options.
#include "engine/net/WebRequest.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

// Works on a copy, so the caller's options stay as they were and the body limit and certificate
// file pass through unchanged. A time-out of 0 ms or -5 ms comes back as 10000 ms, while 1 ms is
// kept.
WebRequestOptions WebRequestOptions::WithUsableTimeout() const {
    WebRequestOptions usable = *this;
    if (timeout.count() <= 0) {
        Log::Warning("Web request time-out of " + std::to_string(timeout.count()) +
                     " ms is not positive; using " + std::to_string(DefaultTimeout.count()) + " ms");
        usable.timeout = DefaultTimeout;
    }
    return usable;
}

const char* WebRequestResultName(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress:
            return "InProgress";
        case WebRequestResult::Success:
            return "Success";
        case WebRequestResult::ConnectionError:
            return "ConnectionError";
        case WebRequestResult::ProtocolError:
            return "ProtocolError";
        case WebRequestResult::Timeout:
            return "Timeout";
        case WebRequestResult::TooLarge:
            return "TooLarge";
        case WebRequestResult::BadUrl:
            return "BadUrl";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. Without a default
    // label, compilers can warn about an outcome added later.
    return "InProgress";
}

}  // namespace engine
