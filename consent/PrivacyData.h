// The consent screen's authored settings (assets/data/PrivacyData.json): where the region check
// goes, its time-out, the greeting's beginning and whether the flow is skipped with data use
// granted. Read into a scratch record and used only when all of it is sound; otherwise the
// defaults below stand and the error names the file and the field.
#pragma once

#include <string>
#include <string_view>

namespace crease {

struct PrivacyData {
    static constexpr const char* File = "data/PrivacyData.json";

    // Scheme and host of the region service; http or https only.
    std::string regionCheckHost = "https://adservice.google.com";
    // Seconds, from 0.5 to 60.
    float regionCheckTimeout = 10.0f;
    std::string thanksStringIntro = "Thanks for playing ";
    bool autoConsent = false;
};

struct PrivacyDataLoad {
    PrivacyData data;
    std::string error;  // "<file>: <problem>", empty when the file was used

    bool Ok() const { return error.empty(); }
};

PrivacyDataLoad ParsePrivacyData(std::string_view text, std::string_view nameForErrors);
PrivacyDataLoad LoadPrivacyDataFile(const std::string& path);

}  // namespace crease
