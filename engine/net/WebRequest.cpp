// Web requests on libcurl. One background thread drives every transfer through a curl multi handle
// and sleeps in curl_multi_poll; the main thread hands it work and wakes it with curl_multi_wakeup,
// so a new, abandoned or shut-down request is noticed at once rather than at the next poll tick.
#include "engine/net/WebRequest.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// Written by the background thread until `done` is set, then only read by the main thread; the
// release store on `done` publishes the fields.
struct WebRequest::State {
    std::string url;  // as validated, which is what is fetched
    WebRequestOptions options;
    std::atomic<bool> done{false};
    std::atomic<bool> abandoned{false};
    WebRequestResult result = WebRequestResult::InProgress;
    long responseCode = 0;
    std::string text;
    std::string error;

    void Finish(WebRequestResult outcome, long code, std::string body, std::string message) {
        result = outcome;
        responseCode = code;
        text = std::move(body);
        error = std::move(message);
        done.store(true, std::memory_order_release);
    }
};

namespace {

using State = WebRequest::State;

// libcurl is opened the first time the game makes a request, not when it starts: a run that never
// goes online (the headless driver, a game played offline) does not carry it and the dozens of
// libraries it pulls in.
struct CurlApi {
    bool loaded = false;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_global_cleanup) global_cleanup = nullptr;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_setopt) multi_setopt = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_strerror) url_strerror = nullptr;
};

const CurlApi& Curl() {
    static const CurlApi loadedApi = [] {
        CurlApi api;
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            Log::Error(std::string("web requests: libcurl cannot be loaded (") + dlerror() + ")");
            return api;
        }
        bool all = true;
        auto load = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            all = all && function != nullptr;
        };
        load(api.easy_cleanup, "curl_easy_cleanup");
        load(api.easy_getinfo, "curl_easy_getinfo");
        load(api.easy_init, "curl_easy_init");
        load(api.easy_setopt, "curl_easy_setopt");
        load(api.easy_strerror, "curl_easy_strerror");
        load(api.free, "curl_free");
        load(api.global_cleanup, "curl_global_cleanup");
        load(api.global_init, "curl_global_init");
        load(api.multi_add_handle, "curl_multi_add_handle");
        load(api.multi_cleanup, "curl_multi_cleanup");
        load(api.multi_info_read, "curl_multi_info_read");
        load(api.multi_init, "curl_multi_init");
        load(api.multi_perform, "curl_multi_perform");
        load(api.multi_poll, "curl_multi_poll");
        load(api.multi_remove_handle, "curl_multi_remove_handle");
        load(api.multi_setopt, "curl_multi_setopt");
        load(api.multi_wakeup, "curl_multi_wakeup");
        load(api.url, "curl_url");
        load(api.url_cleanup, "curl_url_cleanup");
        load(api.url_get, "curl_url_get");
        load(api.url_set, "curl_url_set");
        load(api.url_strerror, "curl_url_strerror");
        api.loaded = all;
        if (!all) Log::Error("web requests: the libcurl found lacks functions the game needs");
        return api;
    }();
    return loadedApi;
}

// Trivially destructible: read at exit while other statics are being torn down.
std::atomic<bool> curlInitialised{false};

bool InitialiseCurl() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = Curl().loaded && Curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        curlInitialised.store(ok);
    });
    return ok;
}

std::string Describe(const std::string& url) {
    return "GET " + url;
}

// One transfer in flight; owned by the worker, addressed by libcurl through the write callback.
struct Transfer {
    std::shared_ptr<State> state;
    CURL* easy = nullptr;
    std::string body;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const size_t room = transfer->state->options.maxBodyBytes - transfer->body.size();
    if (bytes > room) {
        // Keep what fits so the caller can still look at it, then make curl stop reading.
        transfer->body.append(data, room);
        transfer->tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

void FinishTransfer(Transfer& transfer, CURLcode code) {
    State& state = *transfer.state;
    long status = 0;
    Curl().easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    const std::string what = Describe(state.url);
    const std::string detail =
        transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : Curl().easy_strerror(code);

    if (transfer.tooLarge) {
        state.Finish(WebRequestResult::TooLarge, status, std::move(transfer.body),
                     what + ": the body is larger than " + std::to_string(state.options.maxBodyBytes) +
                         " bytes and was cut off there");
        return;
    }
    switch (code) {
        case CURLE_OK:
            if (status >= 400) {
                state.Finish(WebRequestResult::ProtocolError, status, std::move(transfer.body),
                             what + ": the server answered with HTTP status " + std::to_string(status));
            } else {
                state.Finish(WebRequestResult::Success, status, std::move(transfer.body), "");
            }
            return;
        case CURLE_OPERATION_TIMEDOUT:
            state.Finish(WebRequestResult::Timeout, status, std::move(transfer.body),
                         what + ": no complete answer within " +
                             std::to_string(state.options.timeout.count()) + " ms (" + detail + ")");
            return;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            // Only reachable through a redirect, since the first address was checked before sending.
            state.Finish(WebRequestResult::BadUrl, status, "",
                         what + ": redirected to an address that is not http or https (" + detail + ")");
            return;
        case CURLE_TOO_MANY_REDIRECTS:
            state.Finish(WebRequestResult::ProtocolError, status, std::move(transfer.body),
                         what + ": " + detail);
            return;
        default:
            state.Finish(WebRequestResult::ConnectionError, status, "", what + " failed: " + detail);
            return;
    }
}

class Worker {
  public:
    Worker() : multi(Curl().multi_init()) {
        if (multi == nullptr) return;
        // A burst of requests to one host queues behind a few reused connections instead of opening
        // a socket each, as browsers do.
        Curl().multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
        try {
            thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // Without a thread nothing would ever finish; Submit reports that instead of hanging.
            Curl().multi_cleanup(multi);
            multi = nullptr;
        }
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        if (multi != nullptr) {
            Curl().multi_wakeup(multi);
            thread.join();
            Curl().multi_cleanup(multi);
        }
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Submit(std::shared_ptr<State> state) {
        if (multi == nullptr) {
            state->Finish(WebRequestResult::ConnectionError, 0, "",
                          Describe(state->url) + " failed: libcurl could not start its background transfers");
            return;
        }
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(state));
        }
        Curl().multi_wakeup(multi);
    }

    void Wake() {
        if (multi != nullptr) Curl().multi_wakeup(multi);
    }

  private:
    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<State>> fresh;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                fresh.swap(incoming);
            }
            for (auto& state : fresh) Start(std::move(state));
            DropAbandoned();
            int running = 0;
            Curl().multi_perform(multi, &running);
            CollectFinished();
            // Sleeps until a socket is ready, curl's own next deadline, or a wake-up; the upper
            // bound only matters if a wake-up were ever lost.
            Curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        CancelAll();
    }

    void Start(std::shared_ptr<State> state) {
        if (state->abandoned.load()) return;
        auto transfer = std::make_unique<Transfer>();
        transfer->state = std::move(state);
        CURL* easy = Curl().easy_init();
        if (easy == nullptr) {
            transfer->state->Finish(WebRequestResult::ConnectionError, 0, "",
                                    Describe(transfer->state->url) + " failed: libcurl could not start it");
            return;
        }
        transfer->easy = easy;
        const State& s = *transfer->state;
        Curl().easy_setopt(easy, CURLOPT_URL, s.url.c_str());
        Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // Redirects may not lead anywhere the first address could not have gone.
        Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        // Signals belong to the game's main thread, not to a resolver on ours.
        Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(s.options.timeout.count()));
        Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!s.options.trustedCertificatesFile.empty()) {
            Curl().easy_setopt(easy, CURLOPT_CAINFO, s.options.trustedCertificatesFile.c_str());
            Curl().easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        }
        Curl().easy_setopt(easy, CURLOPT_USERAGENT, "Crease/" CREASE_VERSION);
        Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
        Curl().easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        if (Curl().multi_add_handle(multi, easy) != CURLM_OK) {
            transfer->state->Finish(WebRequestResult::ConnectionError, 0, "",
                                    Describe(s.url) + " failed: libcurl could not queue it");
            Curl().easy_cleanup(easy);
            return;
        }
        transfers.emplace(easy, std::move(transfer));
    }

    void Release(CURL* easy) {
        Curl().multi_remove_handle(multi, easy);
        Curl().easy_cleanup(easy);
        transfers.erase(easy);
    }

    void DropAbandoned() {
        std::vector<CURL*> dropped;
        for (auto& [easy, transfer] : transfers) {
            if (transfer->state->abandoned.load()) dropped.push_back(easy);
        }
        for (CURL* easy : dropped) Release(easy);
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* message = Curl().multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;
            auto found = transfers.find(easy);
            if (found == transfers.end()) continue;
            FinishTransfer(*found->second, code);
            Release(easy);
        }
    }

    void CancelAll() {
        std::vector<std::shared_ptr<State>> waiting;
        {
            std::lock_guard lock(mutex);
            waiting.swap(incoming);
        }
        for (auto& [easy, transfer] : transfers) waiting.push_back(transfer->state);
        while (!transfers.empty()) Release(transfers.begin()->first);
        for (auto& state : waiting) {
            state->Finish(WebRequestResult::ConnectionError, 0, "",
                          Describe(state->url) + " was cancelled: web requests were shut down");
        }
    }

    std::mutex mutex;  // guards `incoming` and `stopping`
    std::vector<std::shared_ptr<State>> incoming;
    bool stopping = false;

    CURLM* multi;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;  // background thread only
    std::thread thread;
};

// Trivially destructible, so it can be read even while other statics are being torn down.
std::atomic<bool> shutDownForGood{false};

struct Holder {
    std::mutex mutex;
    std::unique_ptr<Worker> worker;

    // At exit, stop the thread before libcurl goes away; a request that hangs is cancelled here
    // rather than waited for.
    ~Holder() {
        std::unique_ptr<Worker> last;
        {
            std::lock_guard lock(mutex);
            shutDownForGood.store(true);
            last = std::move(worker);
        }
        last.reset();
        if (curlInitialised.load()) Curl().global_cleanup();
    }
};

Holder& TheHolder() {
    static Holder holder;
    return holder;
}

// Accepts an absolute http or https address with a host, and gives it back as libcurl reads it.
bool CheckUrl(const std::string& url, std::string& normalised, std::string& problem) {
    if (url.empty()) {
        problem = "the address is empty";
        return false;
    }
    // libcurl forgives "https:///host" and "http:host"; a game's address should not need forgiving,
    // so the shape "scheme://host" is checked here first.
    const auto separator = url.find("://");
    if (separator == std::string::npos || separator + 3 >= url.size() || url[separator + 3] == '/') {
        problem = "it is not an absolute http or https address with a host";
        return false;
    }
    CURLU* parsed = Curl().url();
    if (parsed == nullptr) {
        problem = "libcurl could not parse addresses";
        return false;
    }
    bool ok = false;
    const CURLUcode code = Curl().url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    if (code != CURLUE_OK) {
        problem = std::string("it is not a valid address (") + Curl().url_strerror(code) + ")";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        char* whole = nullptr;
        Curl().url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        Curl().url_get(parsed, CURLUPART_HOST, &host, 0);
        Curl().url_get(parsed, CURLUPART_URL, &whole, 0);
        const std::string schemeText = scheme != nullptr ? scheme : "";
        if (schemeText != "http" && schemeText != "https") {
            problem = "only http and https addresses are allowed";
        } else if (host == nullptr || host[0] == '\0' || whole == nullptr) {
            problem = "the address has no host";
        } else {
            normalised = whole;
            ok = true;
        }
        Curl().free(scheme);
        Curl().free(host);
        Curl().free(whole);
    }
    Curl().url_cleanup(parsed);
    return ok;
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

    if (!InitialiseCurl()) {
        state.Finish(WebRequestResult::ConnectionError, 0, "",
                     Describe(request->url) + " failed: libcurl could not be initialised");
        return request;
    }
    std::string normalised;
    std::string problem;
    if (!CheckUrl(request->url, normalised, problem)) {
        const std::string message = "Refused web request to \"" + request->url + "\": " + problem;
        Log::Warning(message);
        state.Finish(WebRequestResult::BadUrl, 0, "", message);
        return request;
    }
    state.url = normalised;

    Holder& holder = TheHolder();
    std::lock_guard lock(holder.mutex);
    if (shutDownForGood.load()) {
        state.Finish(WebRequestResult::ConnectionError, 0, "",
                     Describe(state.url) + " failed: the program is shutting down");
        return request;
    }
    if (!holder.worker) holder.worker = std::make_unique<Worker>();
    holder.worker->Submit(request->state);
    return request;
}

void WebRequest::Shutdown() {
    if (shutDownForGood.load()) return;
    Holder& holder = TheHolder();
    std::unique_ptr<Worker> stopped;
    {
        std::lock_guard lock(holder.mutex);
        stopped = std::move(holder.worker);
    }
    // Joined outside the lock so that a request dropped meanwhile does not wait on it.
    stopped.reset();
}

WebRequest::~WebRequest() {
    if (state->done.load(std::memory_order_acquire)) return;
    state->abandoned.store(true);
    if (shutDownForGood.load()) return;
    Holder& holder = TheHolder();
    std::lock_guard lock(holder.mutex);
    if (holder.worker) holder.worker->Wake();
}

bool WebRequest::IsDone() const {
    return state->done.load(std::memory_order_acquire);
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
