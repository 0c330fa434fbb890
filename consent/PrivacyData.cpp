// The consent settings' JSON form.
#include "consent/PrivacyData.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "flow/DataFile.h"

namespace crease {

namespace {

bool IsWebAddress(const std::string& host) {
    for (std::string_view scheme : {"https://", "http://"})
        if (host.size() > scheme.size() && host.compare(0, scheme.size(), scheme) == 0) return true;
    return false;
}

}  // namespace

PrivacyDataLoad ParsePrivacyData(std::string_view text, std::string_view nameForErrors) {
    PrivacyDataLoad result;
    const std::string file(nameForErrors);
    // Resets the data to the defaults along with setting the error, so a caller that ignores the
    // error still gets a usable record and never a half-read one.
    auto fail = [&](const std::string& problem) {
        result.data = PrivacyData{};
        result.error = file + ": " + problem;
        return result;
    };
    // The last argument turns exceptions off: malformed text comes back as a discarded value and
    // is reported like every other problem.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object()) return fail("expected an object");
    // Fields the file leaves out keep their defaults, so an empty object loads without an error.
    PrivacyData d;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "regionCheckHost") {
            if (!v.is_string() || !IsWebAddress(v.get<std::string>()))
                return fail("\"regionCheckHost\": expected an http or https address");
            d.regionCheckHost = v.get<std::string>();
            // The path is the service's own; a host given with a trailing slash still works.
            while (!d.regionCheckHost.empty() && d.regionCheckHost.back() == '/')
                d.regionCheckHost.pop_back();
        } else if (key == "regionCheckTimeout") {
            if (!v.is_number()) return fail("\"regionCheckTimeout\": expected a number");
            const double s = v.get<double>();
            // Both ends are allowed: 0.5 and 60 pass, 0.4 and 61 do not. The check runs on the
            // double, before it is narrowed to float.
            if (!std::isfinite(s) || s < 0.5 || s > 60.0)
                return fail("\"regionCheckTimeout\": out of range (0.5 to 60 seconds)");
            d.regionCheckTimeout = static_cast<float>(s);
        } else if (key == "thanksStringIntro") {
            if (!v.is_string()) return fail("\"thanksStringIntro\": expected a text");
            d.thanksStringIntro = v.get<std::string>();
        } else if (key == "autoConsent") {
            if (!v.is_boolean()) return fail("\"autoConsent\": expected true or false");
            d.autoConsent = v.get<bool>();
        } else {
            // A misspelt name fails the whole file; skipping it would leave the default in force
            // with nobody told.
            return fail("unknown field \"" + key + "\"");
        }
    }
    result.data = std::move(d);
    return result;
}

// The lambda passes the loaded text to the same parser, so a file and a text given directly obey
// the same rules.
PrivacyDataLoad LoadPrivacyDataFile(const std::string& path) {
    return LoadDataFile<PrivacyDataLoad>(
        path, [](const std::string& text, const std::string& name) { return ParsePrivacyData(text, name); });
}

}  // namespace crease
