// The front end's interpreter of driver scripts.
#include "app/ScriptInterpreter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Text.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UISystem.h"
#include "tools/lib/DriverSession.h"

namespace crease::app {

namespace {

// Runs a driver script, one command per line, and turns it into frames for the host. With a
// session, one call of Next plays the whole script and returns Quit. Without one, each call of
// Next returns one step, served in a fixed order: warm-up, then the pending gesture, then counted
// frames, and only when none is left the next line, which Execute runs. Because a picture has to
// be kept while its frame is drawn, NextCommandIsScreenshot looks ahead in the script, and
// ReadLine hands out those peeked lines before it touches the stream again.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool ParseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto r = engine::FromChars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// A minus sign parses, hence the check for `out >= 0`; "12.5" stops at the point and is refused,
// and a number too big for an int comes back as an error code, not wrapped.
bool ParseCount(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && out >= 0;
}

bool Meaningful(const std::string& line) {
    auto first = line.find_first_not_of(" \t\r");
    return first != std::string::npos && line[first] != '#';
}

}  // namespace

ScriptInterpreter::ScriptInterpreter(std::istream& in, Fallback f) : stream(&in), fallback(std::move(f)) {}

ScriptInterpreter::ScriptInterpreter(std::vector<std::string> lines, Fallback f) : fallback(std::move(f)) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    owned = std::make_unique<std::istringstream>(all);
    stream = owned.get();
}

ScriptInterpreter::ScriptInterpreter(std::istream& in, crease::DriverSession& s) : stream(&in), session(&s) {}

ScriptInterpreter::ScriptInterpreter(std::vector<std::string> lines, crease::DriverSession& s)
    : ScriptInterpreter(std::move(lines)) {
    session = &s;
}

int ScriptInterpreter::Errors() const {
    return errors + (session ? session->Errors() : 0);
}

// The line number moves here and not while peeking, so an error names the line being run even when
// later ones were already read.
bool ScriptInterpreter::ReadLine(std::string& line) {
    if (!lookahead.empty()) {
        line = std::move(lookahead.front());
        lookahead.erase(lookahead.begin());
        ++lineNumber;
        return true;
    }
    if (!std::getline(*stream, line)) return false;
    ++lineNumber;
    return true;
}

bool ScriptInterpreter::NextCommandIsScreenshot() {
    // Peek past blank lines and comments without consuming anything.
    std::size_t i = 0;
    // With "", "# note" and "screenshot a.png" ahead, `i` goes 0, 1, 2 and the answer is true,
    // while all three lines stay in `lookahead` for ReadLine. The end of the script answers false.
    while (true) {
        if (i == lookahead.size()) {
            std::string l;
            if (!std::getline(*stream, l)) return false;
            lookahead.push_back(std::move(l));
        }
        if (Meaningful(lookahead[i])) {
            auto w = Words(lookahead[i]);
            return !w.empty() && w[0] == "screenshot";
        }
        ++i;
    }
}

void ScriptInterpreter::Error(const std::string& what) {
    ++errors;
    std::fprintf(stderr, "error: line %d: %s\n", lineNumber, engine::EscapeControlCharacters(what).c_str());
}

void ScriptInterpreter::Gesture(std::vector<std::function<void()>> gestureSteps) {
    steps = std::move(gestureSteps);
    // After a finished gesture `nextStep` still stands at that gesture's length, so without this
    // the new one would lose its first steps.
    nextStep = 0;
}

void ScriptInterpreter::Swipe(engine::Vec2 from, engine::Vec2 delta) {
    // Down, two moves and the lift, a frame apart, like engine::Runtime::PerformSwipe.
    std::vector<std::function<void()>> s;
    s.push_back([from] {
        // The input system is looked up when the step runs, which can be frames after the gesture
        // was built.
        if (auto* in = engine::InputSystem::Current()) in->QueueFingerDown(SwipeFinger, from);
    });
    // Moves divide the way evenly: with four swipe frames they lie at 1/3 and 2/3 of `delta`, and
    // the lift at its end.
    for (int i = 1; i < engine::Runtime::SwipeFrames - 1; ++i) {
        engine::Vec2 at = from + delta * (static_cast<float>(i) / (engine::Runtime::SwipeFrames - 1));
        s.push_back([at] {
            if (auto* in = engine::InputSystem::Current()) in->QueueFingerMove(SwipeFinger, at);
        });
    }
    engine::Vec2 to = from + delta;
    s.push_back([to] {
        if (auto* in = engine::InputSystem::Current()) in->QueueFingerUp(SwipeFinger, to);
    });
    Gesture(std::move(s));
}

FrameStep ScriptInterpreter::RunSession(FrameHost& host) {
    // The session runs every frame itself through the host, so the whole script runs within this
    // one call; the loop only hears that it is over.
    // A screenshot right after a command is of the frame the window showed last: the session says
    // which of the command's frames may be that one, and only those keep their picture.
    auto captureBeforeScreenshot = [this, &host] {
        if (NextCommandIsScreenshot())
            host.CaptureFrames([this] { return session->FrameMayBeLast(); });
        else
            host.CaptureFrames(nullptr);
    };
    if (!sessionStarted) {
        sessionStarted = true;
        captureBeforeScreenshot();
        session->WarmUp();
        host.CaptureFrames(nullptr);
    }
    std::string line;
    while (!session->Stopped() && !host.QuitRequested() && ReadLine(line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = Words(line);
        if (!w.empty() && w[0] == "screenshot") {
            Screenshot(host, line);
            continue;
        }
        if (!w.empty() && w[0] == "key") {
            // The window's own keyboard, which the driver's commands do not reach; a frame takes
            // the key in.
            if (PushKey(line))
                line = "frames 1";
            else
                continue;
        }
        // Asked before the command runs, since its frames are already drawn by the time Execute
        // returns.
        captureBeforeScreenshot();
        bool goOn = session->Execute(line, lineNumber);
        host.CaptureFrames(nullptr);
        if (!goOn) break;
    }
    return FrameStep::Quit();
}

bool ScriptInterpreter::PushKey(const std::string& line) {
    std::vector<std::string> w = Words(line);
    if (w.size() != 2) {
        Error("usage: key NAME, such as key Tab or key Shift+Tab");
        return false;
    }
    std::string name = w[1];
    Uint16 mod = 0;
    // Passes repeat until one strips nothing, so the order of prefixes is free: "Ctrl+Shift+Tab"
    // loses Ctrl+ in the first pass and Shift+ in the second, leaving "Tab" with both bits set.
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, bit] : {std::pair{"Shift+", KMOD_LSHIFT}, std::pair{"Ctrl+", KMOD_LCTRL},
                                          std::pair{"Alt+", KMOD_LALT}}) {
            const std::string p = prefix;
            if (name.size() > p.size() && name.compare(0, p.size(), p) == 0) {
                mod = static_cast<Uint16>(mod | bit);
                name.erase(0, p.size());
                more = true;
            }
        }
    }
    const SDL_Keycode sym = SDL_GetKeyFromName(name.c_str());
    if (sym == SDLK_UNKNOWN) {
        Error("'" + name + "' is not a key name");
        return false;
    }
    // Down and up, as a key a player taps: the window reads them in the next frame.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        // The modifiers travel only inside the event; SDL's own keyboard state does not change, so
        // a reader has to take them from `keysym.mod`.
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    return true;
}

void ScriptInterpreter::Screenshot(FrameHost& host, const std::string& line) {
    // The path is the rest of the line after the ten letters of the command, so it may hold
    // spaces: "screenshot my shot.png" gives "my shot.png". With nothing but blanks left, both
    // erases end in an empty path.
    std::string path = line.substr(line.find("screenshot") + 10);
    path.erase(0, path.find_first_not_of(" \t"));
    path.erase(path.find_last_not_of(" \t\r") + 1);
    if (path.empty()) {
        Error("usage: screenshot FILE");
        return;
    }
    std::string error;
    if (!host.SaveScreenshot(path, &error)) Error(error);
}

FrameStep ScriptInterpreter::Next(FrameHost& host, double) {
    if (session) return RunSession(host);
    if (warmUp) {
        if (warmUpFrames < WarmUpLimit && !warmUp()) {
            ++warmUpFrames;
            return FrameStep::Tick(FrameSeconds);
        }
        // Cleared so later calls go straight to the script. One more frame is ticked, and it is
        // the one a screenshot at the start of the script gets.
        warmUp = nullptr;
        return FrameStep::Tick(FrameSeconds, NextCommandIsScreenshot());
    }
    for (;;) {
        if (nextStep < steps.size()) {
            steps[nextStep++]();
            // Only the gesture's last frame can directly precede a screenshot. The steps are
            // cleared after the call, as the function just run lives in that vector.
            bool last = nextStep == steps.size();
            if (last) steps.clear();
            return FrameStep::Tick(FrameSeconds, last && NextCommandIsScreenshot());
        }
        if (framesLeft > 0) {
            // Counted down first, so zero marks the last frame: "frames 3" leaves 2, 1, 0 and only
            // the third can be captured.
            --framesLeft;
            return FrameStep::Tick(FrameSeconds, framesLeft == 0 && NextCommandIsScreenshot());
        }
        std::string line;
        if (!ReadLine(line)) return FrameStep::Quit();
        if (!Meaningful(line)) continue;
        if (auto w = Words(line); w.size() == 1 && w[0] == "quit") return FrameStep::Quit();
        if (auto step = Execute(host, line)) return *step;
    }
}

// The line must hold at least one word, as `w[0]` names the command. A returned step ends this
// call of Next; nullopt, also the result of a reported error, lets the script go on.
std::optional<FrameStep> ScriptInterpreter::Execute(FrameHost& host, const std::string& line) {
    std::vector<std::string> w = Words(line);
    const std::string& cmd = w[0];
    engine::InputSystem* input = engine::InputSystem::Current();
    auto needArgs = [&](std::size_t n, const char* usage) {
        if (w.size() == n + 1) return true;
        Error(std::string("usage: ") + usage);
        return false;
    };
    auto point = [&](std::size_t at, engine::Vec2& p) {
        if (ParseFloat(w[at], p.x) && ParseFloat(w[at + 1], p.y)) return true;
        Error("'" + w[at] + " " + w[at + 1] + "' is not a screen point");
        return false;
    };

    if (cmd == "frames") {
        int n = 0;
        if (!needArgs(1, "frames N")) return std::nullopt;
        if (!ParseCount(w[1], n)) {
            Error("'" + w[1] + "' is not a number of frames");
            return std::nullopt;
        }
        framesLeft = n;
        return std::nullopt;
    }
    if (cmd == "seconds") {
        float s = 0;
        if (!needArgs(1, "seconds S")) return std::nullopt;
        if (!ParseFloat(w[1], s) || s < 0) {
            Error("'" + w[1] + "' is not a number of seconds");
            return std::nullopt;
        }
        // Whole frames until at least S seconds have passed; a hair of slack keeps 1 second at 60
        // frames rather than 61 when the division lands a rounding error above a whole number.
        framesLeft = static_cast<int>(std::ceil(s / FrameSeconds - 1e-4f));
        return std::nullopt;
    }
    if (cmd == "press" || cmd == "move" || cmd == "release") {
        engine::Vec2 p;
        if (!needArgs(2, (cmd + " SX SY").c_str()) || !point(1, p)) return std::nullopt;
        // These only queue input and tick nothing, so a press and a move on neighbouring lines
        // reach the same frame unless a frames line parts them.
        if (!input) return std::nullopt;
        if (cmd == "press") input->QueuePointerDown(p);
        if (cmd == "move") input->QueuePointerMove(p);
        if (cmd == "release") input->QueuePointerUp(p);
        return std::nullopt;
    }
    if (cmd == "swipe-screen") {
        engine::Vec2 from, delta;
        if (!needArgs(4, "swipe-screen SX SY DX DY") || !point(1, from) || !point(3, delta))
            return std::nullopt;
        Swipe(from, delta);
        // The gesture is pending now, so Next runs its first step and returns that frame without
        // reading another line.
        return Next(host, 0);
    }
    if (cmd == "swipe") {
        engine::Vec2 at;
        if (!needArgs(3, "swipe X Z DIR, with DIR one of Up, Down, Left, Right") || !point(1, at))
            return std::nullopt;
        const std::string& dir = w[3];
        // Screen y grows upwards, so Up is positive. An unknown word gives the zero vector, which
        // stands for the error below.
        engine::Vec2 delta = dir == "Up"      ? engine::Vec2{0, SwipePixels}
                             : dir == "Down"  ? engine::Vec2{0, -SwipePixels}
                             : dir == "Left"  ? engine::Vec2{-SwipePixels, 0}
                             : dir == "Right" ? engine::Vec2{SwipePixels, 0}
                                              : engine::Vec2{};
        if (delta == engine::Vec2{}) {
            Error("'" + dir + "' is no direction: Up, Down, Left or Right");
            return std::nullopt;
        }
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) {
            Error("swipe: there is no main camera to aim with");
            return std::nullopt;
        }
        // X and Z name a point on the plane y = 0. It is projected once, so the swipe keeps its
        // screen path if the camera moves meanwhile.
        engine::Vec3 screen = camera->WorldToScreenPoint({at.x, 0.0f, at.y});
        Swipe({screen.x, screen.y}, delta);
        return Next(host, 0);
    }
    if (cmd == "click" || cmd == "undo") {
        // Undo is a click on the element of that name; for click the rest of the line is the name,
        // so it may contain spaces.
        std::string name = cmd == "undo" ? "Undo" : line.substr(line.find("click") + 5);
        if (cmd == "undo" && !needArgs(0, "undo")) return std::nullopt;
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t\r") + 1);
        if (name.empty()) {
            Error("usage: click NAME");
            return std::nullopt;
        }
        auto centre = engine::UISystem::FindClickable(host.World(), name);
        if (!centre) {
            Error("no active UI element named '" + name + "'");
            return std::nullopt;
        }
        // Pressed in one frame, released in the next, like engine::Runtime::PerformTap.
        engine::Vec2 at = *centre;
        // Both steps hold a copy of the centre, so the release lands where the press did even if
        // the element has moved.
        Gesture({[at] {
                     if (auto* in = engine::InputSystem::Current()) in->QueuePointerDown(at);
                 },
                 [at] {
                     if (auto* in = engine::InputSystem::Current()) in->QueuePointerUp(at);
                 }});
        return Next(host, 0);
    }
    if (cmd == "key") {
        if (PushKey(line)) return Next(host, 0);
        return std::nullopt;
    }
    if (cmd == "screenshot") {
        Screenshot(host, line);
        return std::nullopt;
    }
    if (cmd == "dump" && w.size() == 2 && w[1] == "log") {
        for (const engine::LogLine& l : engine::Log::Lines())
            std::printf("log %s %s\n", engine::Log::LevelName(l.level), l.text.c_str());
        // A reader at the other end of a pipe gets the lines now, not when the buffer fills.
        std::fflush(stdout);
        return std::nullopt;
    }
    // Tried last, so it cannot replace a command handled above; true means it took the line.
    if (fallback && fallback(host, line)) return std::nullopt;
    Error("unknown command '" + line + "'");
    return std::nullopt;
}

}  // namespace crease::app
