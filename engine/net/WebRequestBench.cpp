// What a frame pays for watching a web request: IsDone() polled while the request hangs on a
// loopback listener that accepts the connection and never answers.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "engine/net/WebRequest.h"

namespace engine {
namespace {

void BM_WebRequestIsDoneWhileHanging(benchmark::State& state) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::listen(listener, 4) != 0) {
        state.SkipWithError("no loopback listener");
        if (listener >= 0) ::close(listener);
        return;
    }
    WebRequestOptions patient;
    patient.timeout = std::chrono::hours(1);
    auto request =
        WebRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/", patient);

    for (auto _ : state) {
        benchmark::DoNotOptimize(request->IsDone());
    }
    if (request->IsDone()) state.SkipWithError("the request finished although the server never answers");
    request.reset();
    ::close(listener);
}
BENCHMARK(BM_WebRequestIsDoneWhileHanging);

// What the main thread pays to start a request (address check, hand-over, wake-up) and to drop it
// again before it is answered.
void BM_WebRequestStartAndAbandon(benchmark::State& state) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::listen(listener, 1024) != 0) {
        state.SkipWithError("no loopback listener");
        if (listener >= 0) ::close(listener);
        return;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    for (auto _ : state) {
        auto request = WebRequest::Get(url);
        benchmark::DoNotOptimize(request->IsDone());
    }
    ::close(listener);
}
BENCHMARK(BM_WebRequestStartAndAbandon);

}  // namespace
}  // namespace engine
