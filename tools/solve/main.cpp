// crease-solve: the shortest fold sequence for each level file given (see SolverCommand).
#include <iostream>
#include <string>
#include <vector>

#include "tools/lib/SolverCommand.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return crease::SolverCommand::Run(args, std::cout, std::cerr);
}
