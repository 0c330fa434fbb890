// The `crease-solve` command: arguments, one line of output per level file (plain or JSON), errors on
// standard error, and the exit status. Kept out of main() so that tests can run it in-process too.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/lib/Solver.h"

namespace crease {

class SolverCommand {
  public:
    // Runs the command with its arguments (without the program name) and returns the exit status:
    // 0 when every file was read and answered, 1 when a file could not be read or parsed or its
    // search reached one of its limits (--max-states, --max-memory, --max-seconds), 2 for unusable
    // options. A file without an answer
    // gets its message on standard error, and in JSON mode also a JsonErrorLine on standard output;
    // the other files are still answered.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // "FILE: solvable in N folds: X,Z DIR; X,Z DIR" or "FILE: unsolvable". A board that already has
    // one tile reads "FILE: solvable in 0 folds:" (nothing after the colon, no trailing blank).
    static std::string PlainLine(const std::string& file, const SolveResult& result);

    // {"file": ..., "solvable": ..., "folds": ..., "solution": [...], "states": ..., "ms": ...}
    static std::string JsonLine(const std::string& file, const SolveResult& result, double ms);
    // {"file": ..., "error": ...}
    static std::string JsonErrorLine(const std::string& file, const std::string& error);

    static constexpr const char* Usage =
        "usage: crease-solve [--json] [--max-states N] [--max-memory MIB] [--max-seconds S] FILE...";
    // What --help prints: the usage and the limits with their defaults.
    static std::string Help();
};

}  // namespace crease
