// `crease --headless`: the game without window, GPU or sound device, on the virtual clock, reading
// driver commands from a stream. SDL is never started. Until the game's own headless driver takes
// these runs over, the front end's script interpreter serves the engine-level commands.
#pragma once

#include <istream>

#include "app/CommandLine.h"
#include "app/FrameHook.h"

namespace engine {
class World;
}

namespace crease::app {

class HeadlessHost : public FrameHost {
  public:
    explicit HeadlessHost(engine::World& w) : world(w) {}
    engine::World& World() override { return world; }
    bool SaveScreenshot(const std::string& path, std::string* error) override;
    void RunFrame(const FrameStep& step) override;

  private:
    engine::World& world;
};

// The exit status: 0 unless the options were unusable.
int RunHeadless(const CommandLine& options, std::istream& commands);

}  // namespace crease::app
