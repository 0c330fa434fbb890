// The desktop program's command line.
#include "app/CommandLine.h"

#include <charconv>
#include <optional>

namespace crease::app {

namespace {

// Succeeds only when the whole string is one number that fits T. from_chars skips no spaces and
// takes no leading plus, and "12x" fails because parsing stops at the x, short of the end. By then
// `out` already holds 12, so callers must drop it on false.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

}  // namespace

// The --headless forms are listed here although ParseCommandLine would refuse that option as
// unknown: DesktopMain looks for it first and hands such runs to the headless driver.
const char* UsageText() {
    return "usage: crease [--prefs PATH] [--seed N] [--level-file FILE] [--offline] [--record FILE] "
           "[--watch]\n"
           "              [--screenshot FILE [--frames N]] [--script FILE] [--bench-frames N]\n"
           "              [--size WxH] [--hidden] [--no-vsync] [--gl core|es] [--samples N]\n"
           "       crease --headless [--prefs PATH] [--seed N] [--level-file FILE] [--offline]\n"
           "              [--record FILE] < commands\n"
           "       crease --headless --replay FILE [--prefs PATH] [--level-file FILE]\n";
}

// Works in one pass from left to right and stops at the first bad option. A repeated option
// overwrites its earlier value, and --help does not end the pass, so a bad option after it still
// fails. `args` must not include the program's name. `error` may be null and is left alone on
// success.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error) {
    CommandLine c;
    auto fail = [&](const std::string& what) -> std::optional<CommandLine> {
        if (error) *error = what;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--seed=7" as well as "--seed 7", as the headless driver takes them.
        std::string a = args[i];
        // Kept apart from an empty string: "--seed=" has an attached, empty value, while "--seed"
        // takes the next argument.
        std::optional<std::string> attached;
        // Only the first equals sign splits, so "--prefs=a=b" gives the path "a=b".
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            attached = a.substr(eq + 1);
            a.resize(eq);
        }
        bool valueTaken = false;
        // Advancing `i` here keeps the loop from reading the value as an option. The next argument
        // is taken whatever it looks like, so "--prefs --hidden" names a file "--hidden".
        auto value = [&](std::string& out) {
            valueTaken = true;
            if (attached) {
                out = *attached;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--hidden") {
            c.hidden = true;
        } else if (a == "--offline") {
            c.offline = true;
        } else if (a == "--watch") {
            c.watch = true;
        } else if (a == "--no-vsync") {
            c.vsync = false;
        } else if (a == "--prefs") {
            // An empty path is refused because an empty string in CommandLine means the option was
            // not given.
            if (!value(c.prefsPath) || c.prefsPath.empty()) return fail("--prefs needs a file");
        } else if (a == "--level-file") {
            if (!value(c.levelFile) || c.levelFile.empty()) return fail("--level-file needs a file");
        } else if (a == "--record") {
            if (!value(c.recordPath) || c.recordPath.empty()) return fail("--record needs a file");
        } else if (a == "--screenshot") {
            if (!value(c.screenshot) || c.screenshot.empty()) return fail("--screenshot needs a file");
        } else if (a == "--script") {
            if (!value(c.script) || c.script.empty()) return fail("--script needs a file");
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, c.seed))
                return fail("--seed needs a whole number from 0 to 4294967295");
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber(v, c.frames) || c.frames < 1)
                return fail("--frames needs a number of at least 1");
            // The default is also 1, so the number alone cannot show that --frames was given.
            c.framesGiven = true;
        } else if (a == "--bench-frames") {
            if (!value(v) || !ParseNumber(v, c.benchFrames) || c.benchFrames < 1)
                return fail("--bench-frames needs a number of at least 1");
        } else if (a == "--size") {
            auto x = v.npos;
            if (value(v)) x = v.find('x');
            // npos covers both a missing value and one without an x, and must be tested first,
            // since npos + 1 wraps to 0. "800x600" splits at 3 into 800 and 600; "800x600x2" fails
            // on the height "600x2".
            if (x == v.npos || !ParseNumber(v.substr(0, x), c.width) ||
                !ParseNumber(v.substr(x + 1), c.height) || c.width < 64 || c.height < 64 || c.width > 16384 ||
                c.height > 16384)
                return fail("--size needs WIDTHxHEIGHT, each from 64 to 16384");
            c.sizeGiven = true;
        } else if (a == "--samples") {
            if (!value(v) || !ParseNumber(v, c.samples) || c.samples < 0 || c.samples > 16)
                return fail("--samples needs a number from 0 (no multisampling) to 16");
        } else if (a == "--gl") {
            if (!value(c.gl) || (c.gl != "core" && c.gl != "es")) return fail("--gl needs core or es");
        } else {
            // Quotes the argument as typed, since `a` has lost any attached value.
            return fail("unknown option " + args[i]);
        }
        // Known only once a branch has run: "--hidden=1" sets the flag, then fails here and the
        // result is dropped.
        if (attached && !valueTaken) return fail(a + " takes no value");
    }
    // Checks between options wait until all are read, so their order does not matter.
    if (!c.screenshot.empty() && !c.script.empty())
        return fail("--screenshot and --script do not go together; use the script's screenshot command");
    if (c.framesGiven && c.screenshot.empty() && c.benchFrames == 0)
        return fail("--frames goes with --screenshot");
    return c;
}

}  // namespace crease::app
