// crease --headless for node: the game's driver protocol on standard input and output, built for
// the web so that its output can be held against the native build's.
#include <iostream>
#include <string>
#include <vector>

#include "tools/lib/HeadlessDriver.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return crease::RunHeadless(args, std::cin, std::cout, std::cerr);
}
