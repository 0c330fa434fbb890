// The advisor in a browser page, which has no threads: a board the advisor has no answer for is
// searched at once on the main thread (the solver's limits bound the search), and, as with the
// worker elsewhere, its answer is given from the next time it is asked.
#include "flow/FoldAdvisor.h"

#include <memory>
#include <unordered_map>
#include <utility>

namespace crease {

namespace {

constexpr std::size_t MaxAnswers = 20000;

struct Advisor {
    FoldAdvisor::Solve solve;
    std::unordered_map<std::string, FoldAdvice> answers;
};

std::unique_ptr<Advisor>& TheAdvisor() {
    static std::unique_ptr<Advisor> advisor;
    return advisor;
}

}  // namespace

void FoldAdvisor::Install(Solve solve) {
    if (!solve) {
        Shutdown();
        return;
    }
    std::unique_ptr<Advisor>& advisor = TheAdvisor();
    if (!advisor) advisor = std::make_unique<Advisor>();
    advisor->solve = std::move(solve);
    advisor->answers.clear();
}

bool FoldAdvisor::Installed() {
    return TheAdvisor() != nullptr;
}

std::optional<FoldAdvice> FoldAdvisor::Ask(const std::vector<BoardTile>& tiles) {
    Advisor* advisor = TheAdvisor().get();
    if (!advisor) {
        FoldAdvice none;
        none.problem = "no solver in this build";
        return none;
    }
    std::string key = Key(tiles);
    if (auto it = advisor->answers.find(key); it != advisor->answers.end()) return it->second;
    if (advisor->answers.size() >= MaxAnswers) advisor->answers.clear();
    advisor->answers[key] = advisor->solve ? advisor->solve(tiles) : FoldAdvice{};
    return std::nullopt;
}

void FoldAdvisor::WaitIdle() {}

void FoldAdvisor::Shutdown() {
    TheAdvisor().reset();
}

std::string FoldAdvisor::Key(const std::vector<BoardTile>& tiles) {
    return FormatBoard(tiles);
}

}  // namespace crease
