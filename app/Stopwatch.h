// Wall time and CPU time (this thread's and the whole process's, Mesa's rendering threads included)
// since the stopwatch was started, for the benchmark figures.
#pragma once

#include <ctime>

namespace crease::app {

class Stopwatch {
  public:
    Stopwatch() { Restart(); }
    void Restart() {
        wall = Now(CLOCK_MONOTONIC);
        thread = Now(CLOCK_THREAD_CPUTIME_ID);
        process = Now(CLOCK_PROCESS_CPUTIME_ID);
    }
    double WallSeconds() const { return Now(CLOCK_MONOTONIC) - wall; }
    double ThreadCpuSeconds() const { return Now(CLOCK_THREAD_CPUTIME_ID) - thread; }
    double ProcessCpuSeconds() const { return Now(CLOCK_PROCESS_CPUTIME_ID) - process; }

    static double Now(clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

  private:
    double wall = 0, thread = 0, process = 0;
};

}  // namespace crease::app
