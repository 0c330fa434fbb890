// Application services: the checks in front of the platform, the pause listeners and the current
// instance.
#include "engine/app/Application.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Schemes that would run code or read local files if a system handler took them; a game has no
// reason to open them, so not even the allow-list lets them through.
constexpr std::array<std::string_view, 4> NeverOpened{"file", "javascript", "data", "vbscript"};

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a byte
// above 0x7f becomes where char is signed.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A letter followed by letters, digits, '+', '-' or '.'.
bool IsSchemeName(std::string_view name) {
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// Space is 0x20, so the first test takes it together with the control characters below it; 0x7f is
// DEL. Bytes from 0x80 up pass, so UTF-8 text is not caught.
bool IsControlOrSpace(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
}

// Log lines stay on one line whatever a caller passes in.
std::string Printable(std::string_view text) {
    std::string shown(text);
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return IsControlOrSpace(c) && c != ' '; }, '?');
    return shown;
}

// Built on the first call rather than at program start, so code that runs during static
// initialization can use it too.
std::unique_ptr<Application>& CurrentSlot() {
    static std::unique_ptr<Application> current;
    return current;
}

}  // namespace

// The platform is never null after construction, which is why the accessors in the header
// dereference it without a check.
Application::Application(std::unique_ptr<Platform> platformToUse)
    : platform(platformToUse ? std::move(platformToUse) : std::make_unique<HeadlessPlatform>()),
      productName("Crease"),
      version(CREASE_VERSION) {}

Application::~Application() = default;

Application& Application::Current() {
    auto& current = CurrentSlot();
    if (!current) current = std::make_unique<Application>();
    return *current;
}

// Installing an instance destroys the previous one and the platform it owns, so references from
// Current() or GetPlatform() must not be kept across this call.
void Application::SetCurrent(std::unique_ptr<Application> application) {
    CurrentSlot() = application ? std::move(application) : std::make_unique<Application>();
}

void Application::SetAllowedAppSchemes(const std::vector<std::string>& schemes) {
    // Each call replaces the whole list; schemes from an earlier call do not carry over.
    allowedAppSchemes.clear();
    for (const std::string& scheme : schemes) {
        const std::string name = Lower(scheme);
        if (!IsSchemeName(name)) {
            Log::Warning("Ignored app-link scheme \"" + Printable(scheme) + "\": it is not a scheme name");
            continue;
        }
        if (std::find(NeverOpened.begin(), NeverOpened.end(), name) != NeverOpened.end()) {
            Log::Warning("Ignored app-link scheme \"" + name + "\": links of that kind are never opened");
            continue;
        }
        // Web links take their own branch in CanOpenURL before the list is consulted, so an entry
        // here would change nothing.
        if (name == "http" || name == "https") continue;
        if (std::find(allowedAppSchemes.begin(), allowedAppSchemes.end(), name) == allowedAppSchemes.end()) {
            allowedAppSchemes.push_back(name);
        }
    }
}

bool Application::CanOpenURL(std::string_view url, std::string* problem) const {
    auto refuse = [problem](const char* why) {
        if (problem != nullptr) *problem = why;
        return false;
    };
    if (url.empty()) return refuse("the link is empty");
    if (std::any_of(url.begin(), url.end(), IsControlOrSpace)) {
        return refuse("the link contains a space or a control character");
    }
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || !IsSchemeName(url.substr(0, colon))) {
        return refuse("the link has no scheme");
    }
    const std::string scheme = Lower(url.substr(0, colon));
    // With "fb:" the colon is the last character and rest is simply empty, which the app-link
    // branch refuses.
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        // "//" then an authority that names a host; a bare "https:" or "https:///x" goes nowhere.
        if (rest.substr(0, 2) != "//") return refuse("a web link must name a host");
        std::string_view authority = rest.substr(2);
        // Without a path, query or fragment, find_first_of gives npos and the whole remainder
        // stays.
        authority = authority.substr(0, authority.find_first_of("/?#"));
        const auto at = authority.rfind('@');
        if (at != std::string_view::npos) authority.remove_prefix(at + 1);
        if (authority.empty() || authority[0] == ':') return refuse("a web link must name a host");
        return true;
    }
    if (std::find(allowedAppSchemes.begin(), allowedAppSchemes.end(), scheme) != allowedAppSchemes.end()) {
        if (rest.empty()) return refuse("the app link has nothing after its scheme");
        return true;
    }
    return refuse("only http, https and allowed app links are opened");
}

bool Application::OpenURL(const std::string& url) {
    std::string problem;
    if (!CanOpenURL(url, &problem)) {
        Log::Warning("Refused to open \"" + Printable(url) + "\": " + problem);
        return false;
    }
    if (!platform->OpenURL(url)) {
        // No Printable here: CanOpenURL has already turned away links with control characters.
        Log::Warning("Could not open \"" + url + "\"");
        return false;
    }
    return true;
}

int Application::AddPauseListener(PauseListener listener) {
    if (!listener) {
        Log::Warning("Ignored an empty pause listener");
        return 0;
    }
    // Ids start at 1, so the 0 returned for an empty listener never matches an entry.
    const int id = nextListenerId++;
    pauseListeners.emplace_back(id, std::move(listener));
    return id;
}

void Application::RemovePauseListener(int id) {
    std::erase_if(pauseListeners, [id](const auto& entry) { return entry.first == id; });
}

void Application::NotifyPause(bool pausedNow) {
    // Set before the listeners run, so one that asks Paused() sees the new state.
    paused = pausedNow;
    // Iterating the member itself would break when a listener adds or removes entries, as that can
    // move them. A listener removed during the raise is still called this once.
    const auto snapshot = pauseListeners;
    for (const auto& [id, listener] : snapshot) listener(pausedNow);
}

}  // namespace engine
