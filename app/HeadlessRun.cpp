// The headless run.
#include "app/HeadlessRun.h"

#include "app/ScriptInterpreter.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "flow/GameApp.h"

namespace crease::app {

// Launches the game without a window and ticks its world by the steps read from the command stream
// until one of them quits; screenshot requests are refused with a message.
bool HeadlessHost::SaveScreenshot(const std::string& path, std::string* error) {
    if (error)
        *error =
            "no screenshot of " + path + " in a headless run: there is no window (run without --headless)";
    return false;
}

void HeadlessHost::RunFrame(const FrameStep& step) {
    world.Tick(step.deltaSeconds);
}

int RunHeadless(const CommandLine& options, std::istream& commands) {
    // Declared before the host, so it is destroyed after it: the host keeps a reference to this
    // runtime's world.
    engine::Runtime runtime;
    engine::World& world = runtime.world();
    crease::LaunchOptions launch;
    launch.prefsPath = options.prefsPath;
    launch.seed = options.seed;
    launch.levelFile = options.levelFile;
    launch.headless = true;
    crease::LaunchGame(world, launch);

    HeadlessHost host(world);
    ScriptInterpreter script(commands);
    for (;;) {
        FrameStep step = script.Next(host, ScriptInterpreter::FrameSeconds);
        // Tested before the frame runs, so the quitting step does not tick the world.
        if (step.kind == FrameStep::Kind::Quit) break;
        host.RunFrame(step);
    }
    return 0;
}

}  // namespace crease::app
