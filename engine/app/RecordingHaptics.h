// Haptics that only remember what was asked of them, in order, so that tests and headless runs can
// check the game's feedback without a vibrator.
#pragma once

#include <vector>

#include "engine/app/Haptics.h"

namespace engine {

enum class HapticsRequestKind { Initialize, OneShot, Peek };

struct HapticsRequest {
    HapticsRequestKind kind;
    int milliseconds = 0;  // the one-shot's duration; 0 for the other kinds

    bool operator==(const HapticsRequest&) const = default;
};

class RecordingHaptics : public Haptics {
  public:
    bool CanVibrate() const override { return canVibrate; }
    void SetCanVibrate(bool can) { canVibrate = can; }

    // Every request, oldest first.
    const std::vector<HapticsRequest>& Requests() const { return requests; }
    void ClearRequests() { requests.clear(); }

  protected:
    void InitializeDevice() override { requests.push_back({HapticsRequestKind::Initialize}); }
    void OneShot(int milliseconds) override {
        requests.push_back({HapticsRequestKind::OneShot, milliseconds});
    }
    void Peek() override { requests.push_back({HapticsRequestKind::Peek}); }

  private:
    bool canVibrate = false;
    std::vector<HapticsRequest> requests;
};

}  // namespace engine
