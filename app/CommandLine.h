// The desktop program's command line.
//
//   crease [--prefs PATH] [--seed N] [--level-file FILE]       play in a window
//   crease --headless [...]         no window, GPU or sound: the game's headless driver
//   crease --screenshot FILE [--frames N]   renders N frames (default 1), writes the last as a PNG
//   crease --script FILE            runs the headless driver's commands in the window, drawn
//                                   (plus `screenshot FILE`); without --prefs its saves go to a
//                                   temporary file of its own, as headless
//   crease --bench-frames N         runs the script (if any) unmeasured, then N frames, and prints
//                                   what they cost, fold frames apart
//   --size WxH   the window's size (default: where the player last left it, else a portrait window
//                of at most 90 % of the display's usable height; 540x960 for runs that are not
//                played)                                 --hidden    no visible window
//   --no-vsync   do not wait for the display              --gl core|es   force a context kind
//   --samples N  multisampled edges (default 4, 0 for none; without them where the driver has none)
// An option's value may also be attached: --seed=7.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace crease::app {

struct CommandLine {
    bool help = false;
    std::string prefsPath;
    std::uint32_t seed = 1;
    std::string levelFile;
    std::string recordPath;
    bool watch = false;
    std::string screenshot;
    int frames = 1;
    bool framesGiven = false;
    std::string script;
    int benchFrames = 0;
    int width = 540, height = 960;
    bool sizeGiven = false;
    bool hidden = false;
    bool vsync = true;
    bool offline = false;
    int samples = -1;  // multisampling: samples a pixel, 0 for none, -1 for the window's default
    std::string gl;    // "", "core" or "es"
};

// None, with `error` naming the bad option, when the command line cannot be used.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error);

const char* UsageText();

}  // namespace crease::app
