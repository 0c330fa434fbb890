// Hot reload for level designers (`--watch`): the file of the level on the board is looked at twice a
// second, and when it changes the level is read again and the game scene reloaded on the new board,
// in the same window. An edit that does not parse leaves the board as it is and says what is wrong
// on the screen (the error names the file, the line and the column), as does a file that has gone
// or become a directory; the next good save clears the message and loads the board.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace crease {

struct GameContent;

class LevelWatcher : public engine::Behaviour<LevelWatcher> {
  public:
    static constexpr float CheckSeconds = 0.5f;

    // Watches the levels of this content from now on (none stops watching). The watcher replaces a
    // level's parsed board in the content when its file changes.
    static void Begin(std::shared_ptr<GameContent> content);
    static bool Watching();

    // What is wrong with the watched file, as shown; empty when nothing is.
    const std::string& Problem() const { return problem; }
    // Looks at the file now instead of at the next half second.
    void Check();

    void Start() override;
    void Update() override;

  private:
    void Show(const std::string& text);

    int index = -1;
    std::string path;
    std::string problem;
    float wait = CheckSeconds;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> text;
};

}  // namespace crease
