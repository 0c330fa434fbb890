// crease-headless: the game's headless driver on its own, linked without the window, GPU and sound
// libraries. `crease --headless` hands its whole command line over to it (HEADLESS.md), so that a
// headless run carries none of what it never uses.
#include <iostream>
#include <string>
#include <vector>

#include "tools/lib/HeadlessDriver.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return crease::RunHeadless(args, std::cin, std::cout, std::cerr);
}
