// Application services on the headless platform: which links get through to the platform, pause
// notifications, and the current instance.
#include "engine/app/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Each test runs against its own Application, installed as the current one over a
// HeadlessPlatform. That instance owns the platform; the fixture keeps only a raw pointer, to set
// device answers and read the opened links, and it is valid only while the instance stays
// installed.
class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The log is shared by the whole process, so lines from an earlier test would upset the
        // exact counts below.
        Log::Clear();
        auto owned = std::make_unique<HeadlessPlatform>();
        // Taken before the move, which leaves owned empty.
        platform = owned.get();
        Application::SetCurrent(std::make_unique<Application>(std::move(owned)));
        // All four names are accepted without a warning, so tests still start with an empty log.
        Application::Current().SetAllowedAppSchemes({"fb", "instagram", "market", "itms-apps"});
    }
    void TearDown() override {
        Application::ResetCurrent();
        Log::SetEcho(true);
    }

    std::size_t WarningCount() const {
        std::size_t count = 0;
        // The comparison adds 1 for a warning and 0 for any other level.
        for (const LogLine& line : Log::Lines()) count += line.level == LogLevel::Warning;
        return count;
    }

    HeadlessPlatform* platform = nullptr;
};

class ApplicationOpensLink : public ApplicationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ApplicationOpensLink, HandsItToThePlatformAsIs) {
    EXPECT_TRUE(Application::Current().OpenURL(GetParam()));
    EXPECT_EQ(platform->OpenedUrls(), std::vector<std::string>{GetParam()});
    EXPECT_EQ(WarningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ApplicationLinks, ApplicationOpensLink,
                         ::testing::Values("https://play.google.com/store/apps/details?id=com.example.crease",
                                           "http://example.com", "HTTPS://Example.com/Page#top",
                                           "https://user@example.com:8443/x", "fb://profile/1234567890",
                                           "instagram://user?username=crease",
                                           "market://details?id=com.example",
                                           "itms-apps://itunes.apple.com/app/id1", "FB://page/1"));

class ApplicationRefusesLink : public ApplicationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ApplicationRefusesLink, WithAWarningAndWithoutReachingThePlatform) {
    EXPECT_FALSE(Application::Current().OpenURL(GetParam()));
    EXPECT_TRUE(platform->OpenedUrls().empty());
    // Exactly one line: the refusal returns at once, so no second message about the platform
    // follows.
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines()[0].level, LogLevel::Warning);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(Log::Lines()[0].text.rfind("Refused to open \"", 0), 0u) << Log::Lines()[0].text;
    // Matters for the link with a line break in it, whose '\n' is logged as '?'.
    EXPECT_EQ(Log::Lines()[0].text.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ApplicationLinks, ApplicationRefusesLink,
                         ::testing::Values("javascript:alert(1)", "JavaScript:alert(1)", "file:///etc/passwd",
                                           "; rm -rf ~", "$(reboot)", "`id`", "example.com/page", "",
                                           "https:", "https://", "https:///path", "http://:80/",
                                           "http://user@/x", "https://example.com/a b",
                                           "https://example.com/\nrm", "tel:123",
                                           "mailto:someone@example.com", "fb:", "data:text/html,<b>x</b>",
                                           "1http://example.com"));

TEST_F(ApplicationTest, AllowListRefusesDangerousAndMalformedSchemes) {
    Application& app = Application::Current();
    app.SetAllowedAppSchemes({"FB", "file", "javascript", "not a scheme", "fb", "https", "x-app"});
    EXPECT_EQ(app.AllowedAppSchemes(), (std::vector<std::string>{"fb", "x-app"}));
    // One each for "file", "javascript" and "not a scheme". The second "fb" and "https" are
    // dropped silently. Counted before the OpenURL calls below, since their refusals warn as well.
    EXPECT_EQ(WarningCount(), 3u);
    EXPECT_FALSE(app.OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(app.OpenURL("instagram://user?username=crease"));  // replaced, no longer allowed
    EXPECT_TRUE(app.OpenURL("x-app://open"));
    EXPECT_TRUE(app.OpenURL("https://example.com"));  // web links need no entry
    EXPECT_EQ(platform->OpenedUrls(), (std::vector<std::string>{"x-app://open", "https://example.com"}));
}

// Passes the link to the base class but answers false, which brings OpenURL to its failure branch
// after the link has passed the checks.
class RefusingPlatform : public HeadlessPlatform {
  public:
    bool OpenURL(const std::string& url) override {
        HeadlessPlatform::OpenURL(url);
        return false;
    }
};

TEST_F(ApplicationTest, PlatformThatCannotOpenALinkIsReported) {
    // A separate instance that is never made current; its warnings still land in the shared log.
    Application app(std::make_unique<RefusingPlatform>());
    EXPECT_FALSE(app.OpenURL("https://example.com"));
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines()[0].text, "Could not open \"https://example.com\"");
}

TEST_F(ApplicationTest, PauseReachesListenersInOrderOverASnapshot) {
    Application& app = Application::Current();
    std::vector<std::string> calls;
    // Declared ahead of the listener because the lambda captures it by reference and reads it only
    // when called, after AddPauseListener has returned the id.
    int second = 0;
    app.AddPauseListener([&](bool paused) { calls.push_back(paused ? "first paused" : "first resumed"); });
    second = app.AddPauseListener([&](bool paused) {
        calls.push_back(paused ? "second paused" : "second resumed");
        // Removing itself and adding a listener mid-raise leaves this raise as it began.
        app.RemovePauseListener(second);
        // The running lambda has just been erased from the list, but the copy being called lives
        // in the snapshot, so its captures are still usable here.
        app.AddPauseListener([&](bool p) { calls.push_back(p ? "late paused" : "late resumed"); });
    });
    app.AddPauseListener([&](bool paused) { calls.push_back(paused ? "third paused" : "third resumed"); });

    app.NotifyPause(true);
    EXPECT_TRUE(app.Paused());
    EXPECT_EQ(calls, (std::vector<std::string>{"first paused", "second paused", "third paused"}));

    // The list now holds first, third and late, in that order, which is what the resume below must
    // show.
    calls.clear();
    app.NotifyPause(false);
    EXPECT_FALSE(app.Paused());
    EXPECT_EQ(calls, (std::vector<std::string>{"first resumed", "third resumed", "late resumed"}));
}

// Calling an empty std::function throws std::bad_function_call, so a stored one would make
// NotifyPause fail.
TEST_F(ApplicationTest, EmptyPauseListenerIsRefused) {
    EXPECT_EQ(Application::Current().AddPauseListener(nullptr), 0);
    EXPECT_EQ(WarningCount(), 1u);
    Application::Current().NotifyPause(true);  // must not call the empty function
}

TEST_F(ApplicationTest, DeviceAnswersComeFromThePlatform) {
    Application& app = Application::Current();
    // Changed after the Application was built: it keeps no copy of these answers and asks the
    // platform on every call.
    platform->SetInternetReachable(false);
    platform->SetSupportsVibration(true);
    platform->SetScreen(1080, 1920, 440.0f);
    EXPECT_FALSE(app.InternetReachable());
    EXPECT_TRUE(app.SupportsVibration());
    EXPECT_EQ(app.ScreenWidth(), 1080);
    EXPECT_EQ(app.ScreenHeight(), 1920);
    EXPECT_FLOAT_EQ(app.ScreenDpi(), 440.0f);
}

// Each call has one bad value, in turn width, height and dpi. Every one must warn and leave the
// screen at its default of 540 by 960 at 160 dpi.
TEST_F(ApplicationTest, HeadlessScreenRefusesSizesThatAreNotPositive) {
    platform->SetScreen(0, 960, 160.0f);
    platform->SetScreen(540, -1, 160.0f);
    platform->SetScreen(540, 960, 0.0f);
    EXPECT_EQ(WarningCount(), 3u);
    EXPECT_EQ(Application::Current().ScreenWidth(), 540);
    EXPECT_EQ(Application::Current().ScreenHeight(), 960);
    EXPECT_FLOAT_EQ(Application::Current().ScreenDpi(), 160.0f);
}

TEST_F(ApplicationTest, ResetGivesAFreshHeadlessInstanceWithItsDefaults) {
    // Moves each setting off its default first, so that the checks below could not pass on
    // leftover state.
    Application::Current().SetLimitUserTracking(false);
    Application::Current().SetOffline(false);
    Application::Current().NotifyPause(true);
    platform->SetInternetReachable(false);
    Application::ResetCurrent();
    // The reset destroyed the platform along with its Application, so the pointer is cleared
    // rather than left dangling.
    platform = nullptr;

    const Application& app = Application::Current();
    EXPECT_EQ(app.ProductName(), "Crease");
    EXPECT_EQ(app.Version(), CREASE_VERSION);
    // Nothing personal and no real server until the player and the front end say otherwise.
    EXPECT_TRUE(app.LimitUserTracking());
    EXPECT_TRUE(app.Offline());
    EXPECT_FALSE(app.Paused());
    EXPECT_TRUE(app.InternetReachable());
    EXPECT_FALSE(app.SupportsVibration());
    EXPECT_EQ(app.ScreenWidth(), 540);
    EXPECT_EQ(app.ScreenHeight(), 960);
    EXPECT_FLOAT_EQ(app.ScreenDpi(), 160.0f);
    // SetUp had filled the list, but it belonged to the instance that was replaced.
    EXPECT_TRUE(app.AllowedAppSchemes().empty());
}

}  // namespace
}  // namespace engine
