// The HUD's coach: it asks the fold advisor about every board the player comes to rest on, says so
// plainly when no fold leads to a win any more ("No way on from here", with Undo and Restart right
// below), and gives hints. A hint comes in two presses: the first lights up the group to fold, the
// second shows the direction with the tutorial's hand swiping across it (or, while a tutorial step
// holds that hand, a disc sliding over the board). Hints count against the win's stars.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/LevelFile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "flow/FoldAdvisor.h"

namespace crease {

class Click;
class UndoMove;

class BoardCoach : public engine::Behaviour<BoardCoach> {
  public:
    // The line above the bottom band, and the card it sits on.
    engine::Ref<engine::GameObject> statusPanel;
    engine::Ref<engine::Text> statusText;

    static constexpr const char* DeadEndText = "No way on from here";
    static constexpr const char* NoHintText = "No hint for this board";
    static constexpr const char* ThinkingText = "Thinking...";

    // Bound to the Hint button.
    void Hint();

    // 0: no hint shown on this board, 1: its group is lit, 2: its direction is shown too.
    int HintStage() const { return hintStage; }
    // The advice for the board at rest, once the advisor has answered.
    const std::optional<FoldAdvice>& Advice() const { return advice; }

    void Start() override;
    void Update() override;

  private:
    void BoardChanged(std::vector<BoardTile> tiles);
    void ShowStatus(const std::string& text);
    void ApplyHint();
    void ClearHint();
    void Animate();

    engine::Ref<Click> click;
    engine::Ref<UndoMove> undo;
    // What tells a new board from the one seen: the fold count, the history's length and whether a
    // restore is under way. The board itself is read only when one of them changes.
    std::int64_t signature = -1;
    std::vector<BoardTile> board;
    std::optional<FoldAdvice> advice;
    bool hintPressed = false;
    int hintStage = 0;
    bool countedHint = false;
    std::vector<engine::Ref<engine::GameObject>> glows;
    engine::Ref<engine::GameObject> hand;
    engine::Ref<engine::GameObject> arrow;
    // Whether the direction is shown by the tutorial overlay's hand (hidden again with the hint).
    bool tutorialHand = false;
    float handStartX = 0, handStartZ = 0, handDirX = 0, handDirZ = 0;
    float clock = 0;
};

}  // namespace crease
