// Frame time, the global time scale and the physics step. Game time is real frame time (capped at
// maximumDeltaTime) times the time scale; real time ignores the scale. The static accessors read the
// current world's clock.
#pragma once

namespace engine {

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;          // game time since start
    double unscaledTime = 0.0;  // real time since start, with each frame capped
    double realtimeSinceStartup = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 1.0f / 60.0f;
    double fixedTime = 0.0;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    int targetFrameRate = -1;  // a wish for the front end; -1 means as fast as the display allows
    double fixedAccumulator = 0.0;
    bool inFixedStep = false;
};

class Time {
  public:
    // Inside a physics step this is the physics step length, as behaviours expect.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float GameTime();
    static float UnscaledTime();
    static float RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    // The physics clock: the game time of the physics step that runs or ran last.
    static float FixedTime();
    static void SetFixedDeltaTime(float seconds);
    static int FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
