// The names of a web request's outcomes, shared by the desktop and the browser requests.
#include "engine/net/WebRequest.h"

namespace engine {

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
    return "InProgress";
}

}  // namespace engine
