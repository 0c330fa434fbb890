// The main thread's cost of a game frame while the first run's region check waits on a server
// that takes the connection and never answers, against the same frame with no request at all.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/app/RecordingHaptics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "flow/GameContent.h"
#include "flow/GameScenes.h"
#include "flow/RunState.h"

namespace crease {
namespace {

// Listens on 127.0.0.1 and never accepts: the request hangs until its time-out.
class SilentServer {
  public:
    // The address keeps port 0, so the system picks a free port, and getsockname reads back which
    // one. The system completes connections to a listening socket by itself, so a client connects
    // although accept is never called, then waits for an answer.
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::listen(fd, 4);
        port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd); }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(port); }

  private:
    int fd = -1;
    int port = 0;
};

// The benchmark library may call this several times while it settles on an iteration count, so
// each call installs its own services and takes them down again at the end.
void BM_GameFrame(benchmark::State& state, bool pendingRequest) {
    SilentServer server;
    engine::Log::SetEcho(false);
    engine::Application::SetCurrent(
        std::make_unique<engine::Application>(std::make_unique<engine::HeadlessPlatform>()));
    // Offline, the region check sends no request, which gives the baseline; both cases otherwise
    // run the same scenes.
    engine::Application::Current().SetOffline(!pendingRequest);
    engine::Haptics::SetCurrent(std::make_unique<engine::RecordingHaptics>());
    // The check starts only while no EEACheck value is stored, and a store in memory also keeps
    // the run away from saved preferences.
    engine::PreferenceStore::Current().OpenInMemory();
    engine::Screen::SetResolution(540, 960);
    ResetRunState();
    {
        auto runtime = std::make_unique<engine::Runtime>();
        auto content = GameContent::Load();
        content->privacy->regionCheckHost = server.Host();
        // Set on the record directly, past the 60 second limit of the file parser. 600 is also the
        // most that EEACheck accepts, so the request stays pending while the ticks are timed.
        content->privacy->regionCheckTimeout = 600.0f;
        std::shared_ptr<const GameContent> c = content;
        runtime->world().RegisterScene("Startup", [c](engine::World& w) { BuildStartupScene(w, c); });
        runtime->world().RegisterScene("Game", [c](engine::World& w) { BuildGameScene(w, c); });
        runtime->world().LoadSceneNow(0);
        // Start and the sending of the request happen in these frames, outside the timed loop.
        runtime->RunFrames(10);
        for (auto _ : state) runtime->Tick(1.0f / 60.0f);
    }
    // The block above has already destroyed the runtime, so its behaviours are gone before the
    // services they use.
    engine::WebRequest::Shutdown();
    ResetRunState();
    engine::Haptics::ResetCurrent();
    engine::Application::ResetCurrent();
    engine::AudioSystem::ResetCurrent();
    engine::Log::Clear();
}

// The last argument is pendingRequest; the difference between the two results is the cost of the
// waiting request.
BENCHMARK_CAPTURE(BM_GameFrame, region_check_pending, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameFrame, no_request, false)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace crease
