// The first-run consent flow in the game's real scenes, against a region service on the loopback
// interface that the test starts, and its restore on later runs.
#include "consent/PrivacyManager.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "consent/AdManager.h"
#include "consent/AnalyticsClient.h"
#include "consent/AnalyticsManager.h"
#include "flow/PreferenceKeys.h"
#include "tests/FlowFixture.h"

namespace crease::test {
namespace {

using namespace std::chrono_literals;

// A region service on 127.0.0.1 whose answer to the consent-configuration path each test sets.
class RegionService {
  public:
    // The handler runs on the server's threads. Only the hit counter is atomic, so a test must set
    // the status, body, redirect and delay before the game sends its request.
    RegionService() {
        server.Get(PrivacyManager::RegionCheckPath, [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the delay, so a request whose client gives up early is counted too.
            ++hits;
            if (delay > 0ms) std::this_thread::sleep_for(delay);
            // A redirect takes precedence: the status and body set by the test are then left
            // unused.
            if (!redirect.empty()) {
                res.set_redirect(redirect);
                return;
            }
            res.status = status;
            res.set_content(body, "application/json");
        });
        // One request a connection, so that stopping never waits out a kept-alive client.
        server.set_keep_alive_max_count(1);
        // Binding is separate from listening so that the port is known before the thread starts,
        // and Host() is valid once the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~RegionService() {
        // Stopping makes the listening call return; without it the join would wait forever.
        server.stop();
        thread.join();
    }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(port); }

    int status = 200;
    std::string body;
    std::string redirect;
    std::chrono::milliseconds delay{0};
    std::atomic<int> hits{0};

  private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 asks the system for a free port. The socket is closed without ever listening, so a
    // connection to that number is refused instead of hanging.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Launches the game's real scenes with chosen privacy settings, steps frames until the region
// decision is logged, and gives the tests short ways to read the screen, the stored keys and the
// advert facade.
class ConsentTest : public FlowTest {
  protected:
    // With a host (always a loopback service of the test) the game may ask it; without one it runs
    // offline, as every run but a played window does.
    void LaunchWith(const std::string& host = {}, float timeout = 5.0f, bool autoConsent = false) {
        engine::Application::Current().SetOffline(host.empty());
        auto content = MakeContent(GameSettingsData{});
        // Starts from the defaults and is filled in directly, so the checks of ParsePrivacyData do
        // not apply here.
        PrivacyData privacy;
        if (!host.empty()) privacy.regionCheckHost = host;
        privacy.regionCheckTimeout = timeout;
        privacy.autoConsent = autoConsent;
        content->privacy = privacy;
        Launch(content);
    }

    // Runs frames until the flow has decided, polling as the game does.
    void UntilDecided() {
        // The deadline only keeps a stuck flow from hanging the test; reaching it fails nothing
        // here, so the caller's own expectations must notice that no decision was made.
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (!Logged(PrivacyManager::InsideRegionLog) && !Logged(PrivacyManager::OutsideRegionLog) &&
               std::chrono::steady_clock::now() < end) {
            Frames(1);
            std::this_thread::sleep_for(1ms);
        }
        // The decision is logged just before the screen is shown or destroyed; one more frame lets
        // that take effect before the test looks.
        Frames(1);
    }

    // The play button alone is not enough: while the service is asked, the cover hides the
    // choices. PrivacyManager::Hide turns its canvas on and Show turns it off.
    bool ScreenShown() { return Clickable("ConsentPlay") && !CoverShown(); }
    bool CoverShown() {
        engine::GameObject* cover = World().Find("Cover");
        // The cover goes with the consent screen, so a missing object counts as not shown.
        return cover && cover->ActiveInHierarchy() && cover->GetComponent<engine::Canvas>()->enabled();
    }
    // A key that was never stored reads as 0, the same as a stored refusal; tests that must tell
    // the two apart ask HasKey.
    int Pref(std::string_view key) { return Prefs().GetInt(key); }
    bool AdvertsEnabled() { return AdManager::Instance.Get() && AdManager::Instance->enabled(); }
};

// One answer of the service, with `outside` as the decision expected from it.
struct AnswerCase {
    const char* name;
    int status;
    std::string body;
    bool outside;
};

class RegionAnswer : public ConsentTest, public ::testing::WithParamInterface<AnswerCase> {};

// Follows one first run from launch to decision. An answer that places the device outside the
// region must grant everything without a question; any other must leave the choice open and store
// no grant.
TEST_P(RegionAnswer, DecidesWhetherThePlayerIsAsked) {
    RegionService service;
    service.status = GetParam().status;
    service.body = GetParam().body;
    LaunchWith(service.Host());
    EXPECT_EQ(Pref(PreferenceKeys::EEACheck), 1) << "stored before the answer is known";
    EXPECT_TRUE(CoverShown()) << "the choices stay out of view while the service is asked";
    UntilDecided();
    // The decision rests on a single request, with no second try after an error status.
    EXPECT_EQ(service.hits, 1);

    if (GetParam().outside) {
        EXPECT_TRUE(Logged(PrivacyManager::OutsideRegionLog));
        EXPECT_FALSE(Clickable("ConsentPlay"));
        EXPECT_EQ(World().Find("Consent Screen"), nullptr);
        // EEACheck stores the first two keys itself, and DataOn stores UseData.
        for (std::string_view key : {PreferenceKeys::Consent, PreferenceKeys::Adult, PreferenceKeys::UseData})
            EXPECT_EQ(Pref(key), 1) << key;
        EXPECT_TRUE(PrivacyManager::CanUseData);
        EXPECT_TRUE(AdManager::PersonalizedAds);
        EXPECT_FALSE(engine::Application::Current().LimitUserTracking());
        EXPECT_TRUE(AdvertsEnabled());
    } else {
        EXPECT_TRUE(Logged(PrivacyManager::InsideRegionLog));
        EXPECT_TRUE(ScreenShown());
        EXPECT_FALSE(PrivacyManager::CanUseData);
        EXPECT_FALSE(Prefs().HasKey(PreferenceKeys::UseData)) << "nothing stored as if the player had chosen";
        EXPECT_FALSE(Prefs().HasKey(PreferenceKeys::Consent));
        EXPECT_FALSE(AdvertsEnabled()) << "the facade waits for the player's choice";
    }
}

// The rule looks for "false" anywhere in a successful answer's text and does not parse it. "{}"
// succeeds but lacks the word; the 500 and 404 bodies contain it but are not successes. All of
// these therefore end with the player being asked.
INSTANTIATE_TEST_SUITE_P(
    Service, RegionAnswer,
    ::testing::Values(AnswerCase{"OutsideTheRegion", 200, R"({"is_request_in_eea_or_unknown":false})", true},
                      AnswerCase{"InsideTheRegion", 200, R"({"is_request_in_eea_or_unknown":true})", false},
                      AnswerCase{"WithoutTheField", 200, "{}", false},
                      AnswerCase{"Garbage", 200, "\x01\x02<html>nope", false},
                      AnswerCase{"ServerError", 500, R"({"is_request_in_eea_or_unknown":false})", false},
                      AnswerCase{"NotFound", 404, "false", false}),
    CaseName{});

// Each service is set up so that careless handling could find the word "false" in a body or an
// address; the refused port has no answer at all. The player must be asked every time.
TEST_F(ConsentTest, NoAnswerOfAnyKindAsksThePlayer) {
    struct Case {
        const char* name;
        std::function<void(RegionService&)> setUp;
        std::string host;
    };
    RegionService slow;
    slow.body = "false";
    // Three times the 0.5 second time-out used for this service below, so the answer comes too
    // late.
    slow.delay = 1500ms;
    RegionService huge;
    // The word comes after 10,485,760 other characters, so it lies beyond the point where an
    // oversized body is cut off.
    huge.body = std::string(10u << 20, 'f') + "false";
    RegionService redirect;
    // The target is not a web address, so the redirect must not be followed; the word in its path
    // must not count as an answer.
    redirect.redirect = "ftp://127.0.0.1/false";
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort());
    for (const auto& [name, host, timeout] :
         {std::tuple{"time-out", slow.Host(), 0.5f}, std::tuple{"10 MB body", huge.Host(), 5.0f},
          std::tuple{"redirect to ftp", redirect.Host(), 5.0f}, std::tuple{"refused port", refused, 5.0f}}) {
        SCOPED_TRACE(name);
        // Every round has to be a first run. A stored EEACheck would make Start skip the check,
        // and a decision line left in the log would end UntilDecided at once.
        TearDown();
        SetUp();
        LaunchWith(host, timeout);
        UntilDecided();
        EXPECT_TRUE(Logged(PrivacyManager::InsideRegionLog));
        EXPECT_TRUE(ScreenShown());
        EXPECT_FALSE(PrivacyManager::CanUseData);
        EXPECT_FALSE(Prefs().HasKey(PreferenceKeys::UseData));
    }
}

// Two separate reasons for sending nothing: the application is set offline, or the platform
// reports no network. The service would answer "false", so a request that slipped through would
// show up both in the hits and in the decision.
TEST_F(ConsentTest, OfflineOrUnreachableSendsNothingAndAsksThePlayer) {
    RegionService service;
    service.body = "false";
    for (const bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "unreachable");
        TearDown();
        SetUp();
        // The offline round reports a reachable network and the other round an unreachable one, so
        // each round tests one reason alone. It must come before the launch, because the check
        // reads the reachability as it starts.
        platform->SetInternetReachable(offline);
        if (offline) {
            LaunchWith();
        } else {
            LaunchWith(service.Host());
        }
        UntilDecided();
        EXPECT_TRUE(ScreenShown());
        EXPECT_EQ(service.hits, 0) << "no request leaves the machine";
    }
}

// The two switches as the player leaves them before pressing play.
struct ChoiceCase {
    const char* name;
    bool consent;
    bool adult;
};

class PlayerChoice : public ConsentTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Runs offline, which always leads to the question, then sets the switches, presses play and
// compares the stored keys, the static flags, the advert facade and the tracking limit.
TEST_P(PlayerChoice, IsStoredAndApplied) {
    LaunchWith();
    UntilDecided();
    ASSERT_TRUE(ScreenShown());
    // A click flips the switch and both start off, so one click turns it on and no click leaves it
    // off.
    if (GetParam().consent) {
        ASSERT_TRUE(Click("Consent"));
    }
    if (GetParam().adult) {
        ASSERT_TRUE(Click("Adult"));
    }
    Frames(1);
    EXPECT_EQ(PrivacyManager::ConsentGiven, GetParam().consent);
    EXPECT_EQ(PrivacyManager::UserIsAdult, GetParam().adult);
    // The switch pictures follow the flags.
    engine::GameObject* consentOn = World().Find("Consent")->transform.Find("On")->gameObject();
    EXPECT_EQ(consentOn->ActiveSelf(), GetParam().consent);
    ASSERT_TRUE(Click("ConsentPlay"));
    Frames(1);

    // Data use needs both switches. With consent alone, Play first stores UseData as 1, then
    // UpdateSettings finds the age switch off and DataOff overwrites it with 0.
    const bool granted = GetParam().consent && GetParam().adult;
    EXPECT_EQ(Pref(PreferenceKeys::UseData), granted ? 1 : 0);
    // The declared age is kept even when data use is refused: with the age switch alone, Adult is
    // 1 and UseData is 0.
    EXPECT_EQ(Pref(PreferenceKeys::Adult), GetParam().adult ? 1 : 0);
    // A missing key would also read as 0, so this shows that a refusal is really written.
    EXPECT_TRUE(Prefs().HasKey(PreferenceKeys::UseData));
    EXPECT_FALSE(Prefs().HasKey(PreferenceKeys::Consent)) << "only the region check grants without asking";
    EXPECT_EQ(PrivacyManager::CanUseData, granted);
    EXPECT_EQ(AdManager::PersonalizedAds, granted);
    EXPECT_EQ(engine::Application::Current().LimitUserTracking(), !granted);
    // Both outcomes turn the facade on; the choice only decides whether the adverts are
    // personalized.
    EXPECT_TRUE(AdvertsEnabled());
    EXPECT_FALSE(Clickable("ConsentPlay"));
    EXPECT_TRUE(Clickable("Play")) << "the start screen is reachable once the player has chosen";
}

// All four combinations, because only the last may grant data use.
INSTANTIATE_TEST_SUITE_P(Switches, PlayerChoice,
                         ::testing::Values(ChoiceCase{"Neither", false, false},
                                           ChoiceCase{"ConsentOnly", true, false},
                                           ChoiceCase{"AdultOnly", false, true},
                                           ChoiceCase{"Both", true, true}),
                         CaseName{});

TEST_F(ConsentTest, LaterRunsRestoreTheStoredChoiceWithoutShowingAnything) {
    RegionService service;
    // These three keys are what an earlier run leaves behind after a grant.
    Prefs().SetInt(PreferenceKeys::EEACheck, 1);
    Prefs().SetInt(PreferenceKeys::Adult, 1);
    Prefs().SetInt(PreferenceKeys::UseData, 1);
    LaunchWith(service.Host());
    EXPECT_EQ(World().Find("Consent Screen"), nullptr);
    EXPECT_EQ(service.hits, 0);
    EXPECT_TRUE(PrivacyManager::CanUseData);
    EXPECT_TRUE(PrivacyManager::UserIsAdult);
    // The quiet restore sets the age and data use flags but not this one; ConsentGiven is read
    // back only when the screen is reopened.
    EXPECT_FALSE(PrivacyManager::ConsentGiven);
    EXPECT_TRUE(AdManager::PersonalizedAds);
    EXPECT_FALSE(engine::Application::Current().LimitUserTracking());

    // A first run cut short before the player chose counts as settled without data use.
    TearDown();
    SetUp();
    // Start stores this key before the answer is known, so it stands alone when a run ends early.
    // The missing keys do not read as 1, which restores no data use and a tracking limit.
    Prefs().SetInt(PreferenceKeys::EEACheck, 1);
    LaunchWith(service.Host());
    EXPECT_EQ(World().Find("Consent Screen"), nullptr);
    EXPECT_FALSE(PrivacyManager::CanUseData);
    EXPECT_FALSE(AdManager::PersonalizedAds);
    EXPECT_TRUE(engine::Application::Current().LimitUserTracking());
}

// The service is running and allowed, so zero hits shows that the setting skips the check and not
// that the game could not reach it.
TEST_F(ConsentTest, AutoConsentGrantsDataUseWithoutTheCheck) {
    RegionService service;
    LaunchWith(service.Host(), 5.0f, true);
    EXPECT_EQ(World().Find("Consent Screen"), nullptr);
    EXPECT_EQ(service.hits, 0);
    EXPECT_TRUE(PrivacyManager::CanUseData);
    EXPECT_EQ(Pref(PreferenceKeys::UseData), 1);
    // Start returns before it reaches the first-run branch, so the grant does not mark the region
    // check as done.
    EXPECT_FALSE(Prefs().HasKey(PreferenceKeys::EEACheck));
}

// EEACheck and the age are stored but no data use, as after a player who declined. The launch must
// therefore stay quiet, and only the settings entry may bring the screen back.
TEST_F(ConsentTest, ThePrivacyButtonReopensTheScreenWithTheStoredChoice) {
    Prefs().SetInt(PreferenceKeys::EEACheck, 1);
    Prefs().SetInt(PreferenceKeys::Adult, 1);
    LaunchWith();
    ASSERT_TRUE(Click("Settings"));
    Frames(30);
    ASSERT_TRUE(Click("Privacy"));
    Frames(30);
    ASSERT_TRUE(ScreenShown());
    // ShowStoredChoice derives the consent switch from UseData, which is not stored here, so it
    // starts off.
    EXPECT_FALSE(PrivacyManager::ConsentGiven);
    EXPECT_TRUE(PrivacyManager::UserIsAdult) << "the age switch shows what was declared";
    // One click is enough for a grant, because the age switch already came back on.
    ASSERT_TRUE(Click("Consent"));
    ASSERT_TRUE(Click("ConsentPlay"));
    Frames(2);
    EXPECT_EQ(Pref(PreferenceKeys::UseData), 1);
    EXPECT_TRUE(PrivacyManager::CanUseData);
    EXPECT_FALSE(Clickable("ConsentPlay"));
    EXPECT_TRUE(Clickable("Close")) << "back on the settings menu";
}

// Makes the same analytics call once after a refusal and once after a grant, then compares what
// reached the file.
TEST_F(ConsentTest, AnalyticsCarryNothingAboutThePlayerWithoutConsent) {
    for (const bool consent : {false, true}) {
        SCOPED_TRACE(consent ? "consent" : "no consent");
        TearDown();
        SetUp();
        // The process id keeps test processes that run side by side from sharing a file.
        const auto file = std::filesystem::temp_directory_path() /
                          ("crease-consent-analytics-" + std::to_string(getpid()) + ".jsonl");
        // A file left from an earlier run could otherwise supply the line that is read below.
        std::filesystem::remove(file);
        AnalyticsClient::Current().SetFile(file.string());
        LaunchWith();
        UntilDecided();
        if (consent) {
            Click("Consent");
            Click("Adult");
        }
        Click("ConsentPlay");
        Frames(1);
        // Called after play is pressed, so the tracking limit already follows the player's choice.
        AnalyticsManager::LevelStart();
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        EXPECT_NE(line.find("GameStarted"), std::string::npos);
        // Checked in both directions: the field must be absent without consent and present with
        // it, so a line that never carried it would fail the second round.
        EXPECT_EQ(line.find("device") != std::string::npos, consent) << line;
        AnalyticsClient::Current().SetFile({});
        std::filesystem::remove(file);
    }
}

// The process is killed between the switches and the play button, and again after it: nothing
// half-written is ever read back as consent.
TEST_F(ConsentTest, AKillAtAnyFrameLeavesNoHalfWrittenConsent) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("crease-consent-kill-" + std::to_string(getpid()));
    // Frames run between the press on play and the kill; -1 means that play is not pressed at all,
    // and 0 that the kill comes with no frame after the press.
    for (const int framesAfterPlay : {-1, 0, 1, 3}) {
        SCOPED_TRACE(framesAfterPlay);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "prefs.sqlite").string();
        // The child writes one byte here once it has reached the chosen moment, so the parent
        // kills it at a known point and not after a guessed delay.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // The child runs the game on its own copy of the fixture. The parent's world stays
        // untouched, and only the preference file carries the result across.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            Prefs().Open(path);
            LaunchWith();
            UntilDecided();
            Click("Consent");
            Click("Adult");
            Frames(2);
            if (framesAfterPlay >= 0) {
                Click("ConsentPlay");
                Frames(framesAfterPlay);
            }
            const char byte = 1;
            // _exit ends the child without the exit handlers it copied from the test program.
            if (write(ready[1], &byte, 1) != 1) _exit(2);
            // The child must never return into the test runner, where it would carry on as a
            // second copy of it.
            for (;;) pause();
        }
        // With the parent's copy of the write end closed, a child that dies early makes the read
        // return 0 and the test fail; otherwise the read would wait forever.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // SIGKILL cannot be caught, so no destructor or closing step runs, and the file holds only
        // what had been written by then.
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so that it no longer holds the file when the parent opens
        // it.
        waitpid(child, &status, 0);

        ASSERT_TRUE(Prefs().Open(path));
        // Stored by Start on the first run, long before the kill, so it must survive in every
        // round.
        EXPECT_EQ(Pref(PreferenceKeys::EEACheck), 1);
        const int useData = Pref(PreferenceKeys::UseData);
        const int adult = Pref(PreferenceKeys::Adult);
        // Either the whole choice is there, or none of it.
        EXPECT_EQ(useData, adult);
        // After 0 or 1 frames both outcomes are accepted, provided the two keys agree; only the
        // rounds at either end demand a particular value.
        if (framesAfterPlay < 0) {
            EXPECT_EQ(useData, 0) << "the switches alone store nothing";
        } else if (framesAfterPlay >= 3) {
            EXPECT_EQ(useData, 1) << "a choice made frames ago is kept";
        }
        // Lets go of the file before the folder is deleted, and keeps the next child from
        // inheriting an open store.
        Prefs().OpenInMemory();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace crease::test
