// The revive countdown.
#include "ui/Countdown.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace crease {

void Countdown::Awake() {
    // Taken before the delay is added, since the fill divides by it: length 5 and delay 1 give
    // time 6 over 5, full until time drops below 5.
    initialTime = time;
    time = startDelay + time;
}

void Countdown::FixedUpdate() {
    time -= engine::Time::FixedDeltaTime();
    UpdateTimerImage();
    if (time < 0.0f) CountdownFinished();
}

void Countdown::UpdateTimerImage() {
    // The image keeps the fraction within 0..1, so it stays full during the start delay.
    if (engine::Image* image = timerImage.Get())
        image->SetFillAmount(initialTime > 0.0f ? time / initialTime : 0.0f);
    if (engine::Text* text = timerText.Get()) {
        // Rounded up, so 0.1 left still reads 1 and 0 appears only once time has run out.
        const float shown = std::ceil(std::clamp(time, 0.0f, std::max(initialTime, 0.0f)));
        text->text = std::to_string(static_cast<int>(shown));
    }
}

void Countdown::CountdownFinished() {
    time = 0.0f;
    CountDownFinishedEvent.Invoke();
    // Stops FixedUpdate, which would otherwise invoke the event again on the next step. ResetTimer
    // refills the time but does not enable the component.
    SetEnabled(false);
}

void Countdown::ResetTimer() {
    time = initialTime + startDelay;
    std::ostringstream line;
    line << "time reset to: " << time;
    engine::Log::Info(line.str());
}

}  // namespace crease
