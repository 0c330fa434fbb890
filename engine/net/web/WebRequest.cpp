// Web requests in the browser, on emscripten's fetch (the page's own XMLHttpRequest). The browser
// runs the transfer and calls back on the main thread between frames, so no thread is involved:
// IsDone() reads a plain flag. The time-out is also checked when the game polls, so a request the
// browser leaves hanging still ends on time.
#include "engine/net/WebRequest.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

struct WebRequest::State {
    std::string url;
    WebRequestOptions options;
    std::chrono::steady_clock::time_point started;
    emscripten_fetch_t* fetch = nullptr;
    bool done = false;
    WebRequestResult result = WebRequestResult::InProgress;
    long responseCode = 0;
    std::string text;
    std::string error;

    void Finish(WebRequestResult outcome, long code, std::string body, std::string message) {
        result = outcome;
        responseCode = code;
        text = std::move(body);
        error = std::move(message);
        done = true;
    }
};

namespace {

using State = WebRequest::State;

std::string Describe(const std::string& url) {
    return "GET " + url;
}

// The transfers the browser still runs, so that Shutdown can cancel them; a callback finds its
// state through the fetch's user data, which holds a reference of its own.
std::unordered_set<std::shared_ptr<State>*>& Running() {
    static std::unordered_set<std::shared_ptr<State>*> running;
    return running;
}

// Forgets the fetch's tie to its state; the callback of a fetch with none does nothing.
void Detach(emscripten_fetch_t* fetch) {
    auto* holder = static_cast<std::shared_ptr<State>*>(fetch->userData);
    if (holder == nullptr) return;
    (*holder)->fetch = nullptr;
    Running().erase(holder);
    delete holder;
    fetch->userData = nullptr;
}

// Stops a transfer still in flight, without the error callback that closing it would make.
void Cancel(emscripten_fetch_t* fetch) {
    Detach(fetch);
    fetch->__attributes.onerror = nullptr;
    emscripten_fetch_close(fetch);
}

void OnFinished(emscripten_fetch_t* fetch) {
    auto* holder = static_cast<std::shared_ptr<State>*>(fetch->userData);
    // A fetch being closed from here calls back once more: nothing is left to do then.
    if (holder == nullptr) return;
    State& s = **holder;
    if (!s.done) {
        const long status = fetch->status;
        std::string body(fetch->data != nullptr ? fetch->data : "",
                         static_cast<std::size_t>(fetch->numBytes));
        if (status == 0 || status == 0xffff) {
            s.Finish(WebRequestResult::ConnectionError, 0, "",
                     Describe(s.url) + " failed: no answer (refused, unreachable or blocked by the browser)");
        } else if (status >= 400) {
            s.Finish(WebRequestResult::ProtocolError, status, std::move(body),
                     Describe(s.url) + " failed: the server answered " + std::to_string(status));
        } else if (body.size() > s.options.maxBodyBytes) {
            body.resize(s.options.maxBodyBytes);
            s.Finish(WebRequestResult::TooLarge, status, std::move(body),
                     Describe(s.url) + " failed: the answer is larger than " +
                         std::to_string(s.options.maxBodyBytes) + " bytes");
        } else {
            s.Finish(WebRequestResult::Success, status, std::move(body), "");
        }
    }
    Detach(fetch);
    emscripten_fetch_close(fetch);
}

// Accepts an absolute http or https address with a host and nothing a URL cannot hold.
bool CheckUrl(const std::string& url, std::string& problem) {
    if (url.empty()) {
        problem = "the address is empty";
        return false;
    }
    const auto separator = url.find("://");
    if (separator == std::string::npos || separator + 3 >= url.size() || url[separator + 3] == '/') {
        problem = "it is not an absolute http or https address with a host";
        return false;
    }
    std::string scheme = url.substr(0, separator);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") {
        problem = "only http and https addresses are allowed";
        return false;
    }
    for (unsigned char c : url) {
        if (c <= ' ' || c >= 0x7f) {
            problem = "it is not a valid address (it holds a blank or a control character)";
            return false;
        }
    }
    const std::size_t hostStart = separator + 3;
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority =
        url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (authority.empty() || authority[0] == ':') {
        problem = "the address has no host";
        return false;
    }
    return true;
}

}  // namespace

WebRequest::WebRequest(std::string requestUrl)
    : url(std::move(requestUrl)), state(std::make_shared<State>()) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions opts) {
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url)));
    State& state = *request->state;
    state.url = request->url;
    opts = opts.WithUsableTimeout();
    state.options = opts;
    // The browser trusts its own certificates; a pinned file means nothing to it.
    std::string problem;
    if (!CheckUrl(request->url, problem)) {
        const std::string message = "Refused web request to \"" + request->url + "\": " + problem;
        Log::Warning(message);
        state.Finish(WebRequestResult::BadUrl, 0, "", message);
        return request;
    }
    state.started = std::chrono::steady_clock::now();

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser's own limit is a backstop: IsDone reports the time-out as such a little earlier.
    attr.timeoutMSecs = static_cast<unsigned long>(opts.timeout.count()) + 500;
    attr.onsuccess = OnFinished;
    attr.onerror = OnFinished;
    auto* holder = new std::shared_ptr<State>(request->state);
    attr.userData = holder;
    Running().insert(holder);
    state.fetch = emscripten_fetch(&attr, state.url.c_str());
    if (state.fetch == nullptr) {
        Running().erase(holder);
        delete holder;
        state.Finish(WebRequestResult::ConnectionError, 0, "",
                     Describe(state.url) + " failed: the browser refused it");
    }
    return request;
}

void WebRequest::Shutdown() {
    std::vector<std::shared_ptr<State>*> running(Running().begin(), Running().end());
    for (auto* holder : running) {
        State& s = **holder;
        if (!s.done)
            s.Finish(WebRequestResult::ConnectionError, 0, "",
                     Describe(s.url) + " failed: cancelled, the program is shutting down");
        if (s.fetch != nullptr) Cancel(s.fetch);
    }
}

WebRequest::~WebRequest() {
    // Abandoned: the browser may stop the transfer; its callback has nothing left to tell.
    if (!state->done && state->fetch != nullptr) {
        state->done = true;
        Cancel(state->fetch);
    }
}

bool WebRequest::IsDone() const {
    State& s = *state;
    if (!s.done && s.fetch != nullptr && std::chrono::steady_clock::now() - s.started >= s.options.timeout) {
        s.Finish(WebRequestResult::Timeout, 0, "",
                 Describe(s.url) + " failed: no complete answer within " +
                     std::to_string(s.options.timeout.count()) + " ms");
        Cancel(s.fetch);
    }
    return s.done;
}

WebRequestResult WebRequest::Result() const {
    return IsDone() ? state->result : WebRequestResult::InProgress;
}

long WebRequest::ResponseCode() const {
    return IsDone() ? state->responseCode : 0;
}

const std::string& WebRequest::Text() const {
    static const std::string none;
    return IsDone() ? state->text : none;
}

const std::string& WebRequest::Error() const {
    static const std::string none;
    return IsDone() ? state->error : none;
}

}  // namespace engine
