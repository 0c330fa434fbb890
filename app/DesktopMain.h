// The desktop program's entry: reads the command line and runs the game in a window, headless, or
// as a benchmark.
#pragma once

namespace crease::app {

int DesktopMain(int argc, char** argv);

}  // namespace crease::app
