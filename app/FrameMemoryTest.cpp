// Memory over a long run in a window whose swap waits for nothing (SDL's offscreen driver, no
// vsync: how tests, screenshots and scripts run): a thousand frames take no more than the first
// hundred. Prints the figures.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/DesktopSession.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/ScratchFolder.h"

namespace crease::app {
namespace {

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

TEST(FrameMemory, AThousandFramesHoldNoMoreThanTheFirstHundred) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer holds freed memory back (its quarantine) and shadows the rest: resident memory
    // there says nothing about the program's own.
    GTEST_SKIP() << "resident memory is the sanitizer's";
#endif
    const testing_support::ScratchFolder data;
    ASSERT_TRUE(data.Ok());
    SessionOptions options;
    options.window.hidden = true;
    options.window.vsync = false;
    options.launch.prefsPath = data.File("prefs.sqlite");
    std::string error;
    std::unique_ptr<DesktopSession> session = DesktopSession::Create(options, &error);
    ASSERT_NE(session, nullptr) << error;

    double afterHundred = 0;
    for (int frame = 1; frame <= 1000; ++frame) {
        session->RunFrame(FrameStep::Tick(1.0f / 60.0f));
        if (frame == 100) afterHundred = ResidentMiB();
    }
    const double afterThousand = ResidentMiB();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << "[ memory   ] resident after 100 frames " << afterHundred << " MiB, after 1000 "
              << afterThousand << " MiB, peak " << static_cast<double>(usage.ru_maxrss) / 1024.0 << " MiB\n";
    // Unbounded, the frames in flight took about 0.5 MiB each: 400 MiB more by the thousandth.
    EXPECT_LT(afterThousand - afterHundred, 32.0);
    session.reset();
    engine::PreferenceStore::Current().OpenInMemory();
}

}  // namespace
}  // namespace crease::app
