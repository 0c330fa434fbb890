// Web requests against servers on the loopback interface that the tests start themselves: a
// cpp-httplib server with canned answers, a listener that accepts nothing, and a closed port.
#include "engine/net/WebRequest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Equal to WebRequestOptions::DefaultMaxBodyBytes. The body-limit test fetches with default
// options, so the two values have to change together.
constexpr std::size_t MiB = 1024 * 1024;

// Polls as the game does, a few milliseconds apart, with a generous bound so a fault shows up as a
// failure rather than a hung test.
bool WaitUntilDone(const WebRequest& request, std::chrono::seconds limit = 30s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The deadline is looked at only after IsDone() has returned false, so a request that finishes
    // during the last sleep still counts as done.
    while (!request.IsDone()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A TCP socket on 127.0.0.1 with a port picked by the system. Listening but never accepting gives
// a server that takes the connection and then never answers.
class LoopbackSocket {
  public:
    // With `listening` false the port is bound but refuses connections. Tests then call Close()
    // and keep the number as an address where nothing answers.
    explicit LoopbackSocket(bool listening) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        // On failure the port stays 0, and the destructor still closes the descriptor if one was
        // opened.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        // Port 0 asked the system to choose, so the number is known only after reading the bound
        // address back. It arrives in network byte order.
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // The kernel completes handshakes for queued connections by itself, so a client sees
        // itself connected although nobody has called accept().
        if (listening) ::listen(fd, 16);
    }
    ~LoopbackSocket() { Close(); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    // Resetting fd to -1 makes a second call harmless. Tests close early and the destructor closes
    // again; without the reset that second close could hit an unrelated descriptor that had been
    // given the same number.
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // Whether a client connected within `wait`.
    bool HasPendingConnection(std::chrono::milliseconds wait) const {
        // A listening socket polls readable once a connection is queued. Polling leaves it in the
        // queue, so ClientHangsUpWithin() can still accept it afterwards. A result of 0 (nothing
        // came) or -1 (error) gives false.
        pollfd entry{fd, POLLIN, 0};
        return ::poll(&entry, 1, static_cast<int>(wait.count())) == 1;
    }
    // Takes the waiting connection and reads until the client hangs up; false if it does not hang up
    // within `wait`.
    bool ClientHangsUpWithin(std::chrono::milliseconds wait) const {
        // accept() blocks when nothing is queued, and `wait` does not cover it, so call
        // HasPendingConnection() first.
        const int client = ::accept(fd, nullptr, nullptr);
        if (client < 0) return false;
        const auto end = std::chrono::steady_clock::now() + wait;
        bool closed = false;
        while (!closed && std::chrono::steady_clock::now() < end) {
            pollfd entry{client, POLLIN, 0};
            // Polling in slices of 50 ms gets the deadline checked again even when the client
            // stays silent; the wait can overrun by about one slice.
            if (::poll(&entry, 1, 50) != 1) continue;
            char buffer[512];
            // Positive counts are request bytes, which are thrown away. 0 is an orderly close and
            // a negative value covers a reset connection; both count as hanging up.
            closed = ::recv(client, buffer, sizeof buffer, 0) <= 0;
        }
        ::close(client);
        return closed;
    }
    std::string Url(const std::string& scheme = "http", const std::string& path = "/") const {
        return scheme + "://127.0.0.1:" + std::to_string(port) + path;
    }

    int port = 0;

  private:
    int fd = -1;
};

// Gives each test its own server on its own port. Routes are registered first, then the port is
// bound, then a thread serves until TearDown() stops it. Tests mostly go through Fetch(), which
// starts a request and waits for its end.
class WebRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Tests that look at the last log line need a log without entries from earlier tests.
        Log::Clear();
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello, crease", "text/plain");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("it broke", "text/plain");
        });
        // The parentheses capture the digits as matches[1], while matches[0] is the whole path:
        // /echo/7 is answered with "echo 7". Different answers let a test notice mixed-up bodies.
        server.Get(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("echo " + req.matches[1].str(), "text/plain");
        });
        server.Get("/exactly-limit", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(MiB, 'a'), "application/octet-stream");
        });
        // One byte more than /exactly-limit, and a different letter, so a body cut one byte too
        // late would show in the comparison.
        server.Get("/over-limit", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(MiB, 'a') + "b", "application/octet-stream");
        });
        server.Get("/redirect",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server.Get("/redirect-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/x");
        });
        // Answers only when released or after five seconds, whichever comes first, so a time-out
        // test never keeps the server from stopping.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(slowMutex);
            // The predicate is tested before sleeping, so a release that came earlier is not
            // missed, and a spurious wake-up does not send the answer early.
            slowReleased.wait_for(lock, 5s, [this] { return slowRelease; });
            res.set_content("late", "text/plain");
        });
        // Binding happens before the thread starts so that Url() has a real port from here on; a
        // failed bind gives a value that is not positive.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // listen_after_bind() blocks until stop(), hence the separate thread. Setup then waits
        // until the server reports that it is running, so no test begins before that.
        serverThread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }

    void TearDown() override {
        {
            // Setting the flag under the mutex closes the gap between the handler's check and its
            // sleep, where a notification would otherwise be lost. The scope ends before
            // notify_all(), so the woken handler finds the mutex free.
            std::lock_guard lock(slowMutex);
            slowRelease = true;
        }
        slowReleased.notify_all();
        // Closes the connections libcurl keeps for reuse, which the server would otherwise wait out
        // for its whole keep-alive time before it stops.
        WebRequest::Shutdown();
        server.stop();
        // The thread has to be joined before the fixture goes away: its handlers use members of
        // this object, and destroying a joinable std::thread ends the process.
        serverThread.join();
        Log::SetEcho(true);
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    std::shared_ptr<WebRequest> Fetch(const std::string& path, WebRequestOptions opts = {}) {
        auto request = WebRequest::Get(Url(path), opts);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. An unfinished request is therefore returned too, and the caller's
        // checks then see InProgress.
        EXPECT_TRUE(WaitUntilDone(*request)) << path;
        return request;
    }

    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    std::mutex slowMutex;
    std::condition_variable slowReleased;
    // Guarded by slowMutex. It goes from false to true once, in TearDown(); the next test gets a
    // new fixture object and starts at false again.
    bool slowRelease = false;
};

// One row of the answer table: the path to fetch and what the finished request must report for it.
struct AnswerCase {
    const char* path;
    WebRequestResult result;
    long code;
    const char* text;
};

// The /redirect row expects 200 and the body of /hello, so code and text describe the last
// response rather than the redirect itself. /empty shows that a success may come without a body.
TEST_F(WebRequestTest, AnswersGiveTheirResultCodeAndBody) {
    const AnswerCase cases[] = {
        {"/hello", WebRequestResult::Success, 200, "hello, crease"},
        {"/empty", WebRequestResult::Success, 204, ""},
        {"/missing", WebRequestResult::ProtocolError, 404, "no such page"},
        {"/broken", WebRequestResult::ProtocolError, 500, "it broke"},
        {"/redirect", WebRequestResult::Success, 200, "hello, crease"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = Fetch(c.path);
        EXPECT_EQ(request->Result(), c.result)
            << WebRequestResultName(request->Result()) << ": " << request->Error();
        EXPECT_EQ(request->ResponseCode(), c.code);
        EXPECT_EQ(request->Text(), c.text);
        if (c.result == WebRequestResult::Success) {
            EXPECT_EQ(request->Error(), "");
        } else {
            // The message has to contain the status as digits, for example "404" for /missing.
            EXPECT_NE(request->Error().find(std::to_string(c.code)), std::string::npos) << request->Error();
        }
    }
}

// All 24 requests are started before the first wait, so they can overlap. Indices 3, 7, 11, 15, 19
// and 23 ask for /missing; the other 18 each expect their own number back, so an answer delivered
// to the wrong handle fails the comparison.
TEST_F(WebRequestTest, ManyRequestsAtOnceKeepTheirOwnAnswers) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 24; ++i) {
        requests.push_back(WebRequest::Get(Url(i % 4 == 3 ? "/missing" : "/echo/" + std::to_string(i))));
    }
    for (int i = 0; i < 24; ++i) {
        ASSERT_TRUE(WaitUntilDone(*requests[i]));
        if (i % 4 == 3) {
            EXPECT_EQ(requests[i]->Result(), WebRequestResult::ProtocolError);
            EXPECT_EQ(requests[i]->ResponseCode(), 404);
        } else {
            EXPECT_EQ(requests[i]->Result(), WebRequestResult::Success) << requests[i]->Error();
            EXPECT_EQ(requests[i]->Text(), "echo " + std::to_string(i));
        }
    }
}

// The limit is inclusive: 1048576 bytes succeed and 1048577 do not. After a cut the status stays
// 200, the text keeps the first 1048576 bytes and the message names the limit.
TEST_F(WebRequestTest, BodyLimitCutsOffAndReportsTooLarge) {
    auto exact = Fetch("/exactly-limit");
    EXPECT_EQ(exact->Result(), WebRequestResult::Success) << exact->Error();
    EXPECT_EQ(exact->Text().size(), MiB);

    auto over = Fetch("/over-limit");
    EXPECT_EQ(over->Result(), WebRequestResult::TooLarge) << over->Error();
    EXPECT_EQ(over->ResponseCode(), 200);
    EXPECT_EQ(over->Text(), std::string(MiB, 'a'));
    EXPECT_NE(over->Error().find("1048576"), std::string::npos) << over->Error();

    WebRequestOptions small;
    // "hello, crease" has 13 bytes, of which the first 5 remain.
    small.maxBodyBytes = 5;
    auto cut = Fetch("/hello", small);
    EXPECT_EQ(cut->Result(), WebRequestResult::TooLarge);
    EXPECT_EQ(cut->Text(), "hello");
}

TEST_F(WebRequestTest, SlowAnswerPastTheTimeOutIsTimeout) {
    WebRequestOptions opts;
    // Far below the five seconds /slow may hold its answer, so the time-out comes first.
    opts.timeout = 300ms;
    auto request = Fetch("/slow", opts);
    EXPECT_EQ(request->Result(), WebRequestResult::Timeout) << request->Error();
    EXPECT_EQ(request->Text(), "");
    EXPECT_NE(request->Error().find("300 ms"), std::string::npos) << request->Error();
}

TEST_F(WebRequestTest, TimeOutThatIsNotPositiveFallsBackToTheDefault) {
    WebRequestOptions opts;
    // Used as given, 0 ms would leave no time for an answer; success shows the default took its
    // place. The text checked below is the warning from WithUsableTimeout().
    opts.timeout = 0ms;
    auto request = Fetch("/hello", opts);
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Warning);
    EXPECT_NE(Log::Lines().back().text.find("not positive"), std::string::npos);
}

// The requested address is ordinary http and passes the first check; only the redirect target has
// a refused scheme. BadUrl thus arrives through the normal wait, not straight from Get().
TEST_F(WebRequestTest, RedirectToAnotherSchemeIsNotFollowed) {
    auto request = Fetch("/redirect-ftp");
    EXPECT_EQ(request->Result(), WebRequestResult::BadUrl) << request->Error();
    EXPECT_EQ(request->Text(), "");
}

TEST_F(WebRequestTest, AbandonedRequestIsDroppedAndLaterOnesStillWork) {
    LoopbackSocket silent(true);
    WebRequestOptions patient;
    // An hour rules out the time-out as the cause of the hang-up, leaving the dropped handle.
    patient.timeout = std::chrono::hours(1);
    auto hanging = WebRequest::Get(silent.Url(), patient);
    // Makes sure the request is really under way before it is dropped, and that the accept() in
    // ClientHangsUpWithin() has a connection to take.
    ASSERT_TRUE(silent.HasPendingConnection(10s));
    // Nothing is readable before the end.
    EXPECT_FALSE(hanging->IsDone());
    EXPECT_EQ(hanging->Result(), WebRequestResult::InProgress);
    EXPECT_EQ(hanging->ResponseCode(), 0);
    hanging.reset();
    EXPECT_TRUE(silent.ClientHangsUpWithin(10s));

    // Abandoning one request must leave the background thread able to serve the next.
    auto next = Fetch("/hello");
    EXPECT_EQ(next->Result(), WebRequestResult::Success) << next->Error();
}

// The fixture's server speaks plain HTTP, so the TLS handshake fails before any response exists to
// supply a status or body.
TEST_F(WebRequestTest, HttpsToAPlainServerIsConnectionError) {
    auto request = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/hello");
    ASSERT_TRUE(WaitUntilDone(*request));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError) << request->Error();
    EXPECT_EQ(request->Text(), "");
}

// A TLS server on the loopback interface with a self-signed certificate for 127.0.0.1.
class WebRequestTlsTest : public ::testing::Test {
  protected:
    // Built from the source directory set at compile time, so the tests find the files from any
    // working directory.
    static std::string TestFile(const char* name) {
        return std::string(CREASE_SOURCE_DIR) + "/engine/net/testdata/" + name;
    }

    void SetUp() override {
        server = std::make_unique<httplib::SSLServer>(TestFile("loopback-cert.pem").c_str(),
                                                      TestFile("loopback-key.pem").c_str());
        // Stops here when the certificate or key could not be loaded, rather than failing later in
        // the requests.
        ASSERT_TRUE(server->is_valid());
        server->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello over tls", "text/plain");
        });
        port = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        WebRequest::Shutdown();
        // Both guards matter when SetUp() ended early at an assertion: the thread may not have
        // been started, and joining it then would throw.
        if (server) server->stop();
        if (serverThread.joinable()) serverThread.join();
    }

    std::unique_ptr<httplib::SSLServer> server;
    std::thread serverThread;
    int port = 0;
};

// One server is asked three times, and only trust or host name changes between requests. Checking
// the message text as well tells the two refusals apart, since both give ConnectionError.
TEST_F(WebRequestTlsTest, UntrustedCertificateIsRefusedAndATrustedOneAccepted) {
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/hello";
    auto untrusted = WebRequest::Get(url);
    ASSERT_TRUE(WaitUntilDone(*untrusted));
    EXPECT_EQ(untrusted->Result(), WebRequestResult::ConnectionError);
    EXPECT_NE(untrusted->Error().find("certificate"), std::string::npos) << untrusted->Error();
    EXPECT_EQ(untrusted->Text(), "");

    WebRequestOptions pinned;
    // A self-signed certificate is its own issuer, so the file the server presents also serves as
    // the trusted one.
    pinned.trustedCertificatesFile = TestFile("loopback-cert.pem");
    auto trusted = WebRequest::Get(url, pinned);
    ASSERT_TRUE(WaitUntilDone(*trusted));
    EXPECT_EQ(trusted->Result(), WebRequestResult::Success) << trusted->Error();
    EXPECT_EQ(trusted->Text(), "hello over tls");

    // The certificate names 127.0.0.1 only, so the same server reached as "localhost" (which libcurl
    // resolves to the loopback interface itself) fails the host-name check although it is trusted.
    auto otherName = WebRequest::Get("https://localhost:" + std::to_string(port) + "/hello", pinned);
    ASSERT_TRUE(WaitUntilDone(*otherName));
    EXPECT_EQ(otherName->Result(), WebRequestResult::ConnectionError);
    EXPECT_NE(otherName->Error().find("host name"), std::string::npos) << otherName->Error();
}

TEST(WebRequestConnection, RefusedPortIsConnectionError) {
    // Binding and then closing yields a port number that was free a moment ago, so a connection to
    // it is refused.
    LoopbackSocket closed(false);
    const std::string url = closed.Url();
    closed.Close();
    auto request = WebRequest::Get(url);
    ASSERT_TRUE(WaitUntilDone(*request));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_NE(request->Error().find(url), std::string::npos) << request->Error();
}

TEST(WebRequestConnection, ShutdownCancelsAHangingRequestAndLaterRequestsStillWork) {
    LoopbackSocket silent(true);
    WebRequestOptions patient;
    patient.timeout = std::chrono::hours(1);
    auto hanging = WebRequest::Get(silent.Url(), patient);
    ASSERT_TRUE(silent.HasPendingConnection(10s));
    WebRequest::Shutdown();
    // No waiting here: once Shutdown() has returned, the cancelled request must already be
    // readable.
    ASSERT_TRUE(hanging->IsDone());
    EXPECT_EQ(hanging->Result(), WebRequestResult::ConnectionError);
    EXPECT_NE(hanging->Error().find("shut down"), std::string::npos) << hanging->Error();

    LoopbackSocket closed(false);
    const std::string url = closed.Url();
    closed.Close();
    auto after = WebRequest::Get(url);
    ASSERT_TRUE(WaitUntilDone(*after));
    EXPECT_EQ(after->Result(), WebRequestResult::ConnectionError);
    // The second failure must come from the closed port. A message about shutting down would mean
    // that the earlier stop still affected new requests.
    EXPECT_EQ(after->Error().find("shut down"), std::string::npos) << after->Error();
}

// The process leaves while a request hangs on a server that never answers: exit must neither wait
// for the request's hour-long time-out nor leak (the sanitizer build checks leaks at exit). The
// alarm turns a hang into a failed exit status instead of a stuck test run.
TEST(WebRequestConnectionDeathTest, ExitWhileARequestHangsIsClean) {
    // This style runs the child as a fresh execution of the test binary instead of continuing from
    // a bare fork, which copies only the calling thread and can leave locks held by others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit() does not destroy the block's local variables, so the handle is still held and
    // the request still running when the exit handlers start. The child reports 3 if no connection
    // arrived. SIGALRM at its default action kills it after five seconds, which ExitedWithCode(0)
    // rejects as well.
    EXPECT_EXIT(
        {
            LoopbackSocket silent(true);
            WebRequestOptions patient;
            patient.timeout = std::chrono::hours(1);
            auto hanging = WebRequest::Get(silent.Url(), patient);
            if (!silent.HasPendingConnection(10s)) std::_Exit(3);
            std::signal(SIGALRM, SIG_DFL);
            ::alarm(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

class WebRequestBadUrl : public ::testing::TestWithParam<std::string> {};

// Each refused address names a port where a listener waits, so any traffic would show up there.
TEST_P(WebRequestBadUrl, IsRefusedBeforeAnyNetworkActivity) {
    Log::SetEcho(false);
    Log::Clear();
    LoopbackSocket listener(true);
    std::string url = GetParam();
    const auto marker = url.find("PORT");
    // Addresses without the placeholder are used unchanged; 4 is the length of "PORT".
    if (marker != std::string::npos) url.replace(marker, 4, std::to_string(listener.port));

    auto request = WebRequest::Get(url);
    // Checked without polling, since a refused address has to be finished when Get() returns.
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), WebRequestResult::BadUrl);
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_EQ(request->Text(), "");
    // The message must quote the address exactly as passed, after the port was filled in.
    EXPECT_NE(request->Error().find("Refused web request to \"" + url + "\""), std::string::npos)
        << request->Error();
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Warning);
    // Absence can only be shown by waiting, so every case that gets here spends up to 50 ms on it.
    EXPECT_FALSE(listener.HasPendingConnection(50ms));
    Log::SetEcho(true);
}

// Covers other schemes, missing hosts, a space in the path, missing slashes or scheme, and port
// 99999, which is above the highest possible 65535.
INSTANTIATE_TEST_SUITE_P(WebRequestAddresses, WebRequestBadUrl,
                         ::testing::Values("ftp://127.0.0.1:PORT/x", "file:///etc/passwd", "not a url", "",
                                           "gopher://127.0.0.1:PORT/", "http://", "https:///no-host",
                                           "javascript:alert(1)", "http://127.0.0.1:PORT/a b",
                                           "http:127.0.0.1:PORT/", "127.0.0.1:PORT/hello",
                                           "http://127.0.0.1:99999/"));

}  // namespace
}  // namespace engine
