// A web GET that runs on a background thread and is polled from the game's main thread. The frame
// never waits on the network: IsDone() is a single atomic read, and everything else is only read
// once it returns true.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

enum class WebRequestResult {
    InProgress,       // not finished yet
    Success,          // the server answered with a status below 400
    ConnectionError,  // refused, name lookup, TLS, a dropped connection, shut down before the answer
    ProtocolError,    // the server answered with a status of 400 or above
    Timeout,          // no complete answer within the time-out
    TooLarge,         // the body passed the size limit; Text() holds the part up to the limit
    BadUrl,           // not an http or https address; nothing was sent
};

const char* WebRequestResultName(WebRequestResult result);

struct WebRequestOptions {
    static constexpr std::chrono::milliseconds DefaultTimeout{10000};
    static constexpr std::size_t DefaultMaxBodyBytes = 1024 * 1024;

    // The whole exchange, from the name lookup to the last byte of the body. Must be positive: an
    // unbounded wait would let a silent server hold a request for ever.
    std::chrono::milliseconds timeout = DefaultTimeout;
    std::size_t maxBodyBytes = DefaultMaxBodyBytes;
    // A PEM file whose certificates are trusted instead of the system's, for a host the game pins
    // or a test server. Certificate and host-name checks stay on either way.
    std::string trustedCertificatesFile;

    // These options with a time-out that can be used: a time-out that is not positive is replaced
    // by the default, with a warning.
    WebRequestOptions WithUsableTimeout() const;
};

class WebRequest {
  public:
    // Starts a GET and returns at once. A URL that is not http or https comes back already done
    // with BadUrl. Dropping the returned handle abandons the request.
    static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions opts = {});

    // Stops the background thread, cancelling every request still running (they finish as
    // ConnectionError). Runs by itself at exit; the next Get starts a fresh thread.
    static void Shutdown();

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Cheap enough to ask every frame.
    bool IsDone() const;

    // The accessors below read InProgress, 0 and empty texts until IsDone() is true.
    WebRequestResult Result() const;
    // The HTTP status of the last response, 0 when no response came.
    long ResponseCode() const;
    const std::string& Text() const;
    // Empty on success; otherwise a sentence saying what went wrong and with which address.
    const std::string& Error() const;
    const std::string& Url() const { return url; }

    // Shared with the background thread; public only so that the source file's worker can name it.
    struct State;

  private:
    explicit WebRequest(std::string requestUrl);

    std::string url;
    std::shared_ptr<State> state;
};

}  // namespace engine
