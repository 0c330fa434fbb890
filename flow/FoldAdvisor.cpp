// The advisor's worker: one thread, one board queued at a time, answers kept per board.
#include "flow/FoldAdvisor.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace crease {

namespace {

constexpr std::size_t MaxAnswers = 20000;

struct Worker {
    std::mutex mutex;
    std::condition_variable wake;  // the worker: a board is queued, or it is to stop
    std::condition_variable idle;  // WaitIdle: nothing queued or searched any more
    FoldAdvisor::Solve solve;
    std::unordered_map<std::string, FoldAdvice> answers;
    std::optional<std::pair<std::string, std::vector<BoardTile>>> queued;
    std::string searching;  // the key being searched; empty when none
    bool stop = false;
    std::thread thread;

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || queued.has_value(); });
            if (stop) return;
            auto [key, tiles] = std::move(*queued);
            queued.reset();
            searching = key;
            FoldAdvisor::Solve search = solve;
            lock.unlock();
            // The search runs unlocked: the main thread only ever takes the lock for a lookup.
            FoldAdvice advice = search ? search(tiles) : FoldAdvice{};
            lock.lock();
            // A run meets a few hundred boards; a bound keeps a very long one from growing without end.
            if (answers.size() >= MaxAnswers) answers.clear();
            answers[key] = std::move(advice);
            searching.clear();
            if (!queued) idle.notify_all();
        }
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
};

// Made with the first installed search and kept for the run: stopping a thread mid-frame would
// make the main thread wait for the search it is in.
std::unique_ptr<Worker>& TheWorker() {
    static std::unique_ptr<Worker> worker;
    return worker;
}

}  // namespace

void FoldAdvisor::Install(Solve solve) {
    std::unique_ptr<Worker>& worker = TheWorker();
    if (!solve) {
        Shutdown();
        return;
    }
    if (!worker) {
        worker = std::make_unique<Worker>();
        worker->solve = std::move(solve);
        worker->thread = std::thread([w = worker.get()] { w->Run(); });
        return;
    }
    std::lock_guard lock(worker->mutex);
    worker->solve = std::move(solve);
    worker->answers.clear();
    worker->queued.reset();
}

bool FoldAdvisor::Installed() {
    return TheWorker() != nullptr;
}

std::optional<FoldAdvice> FoldAdvisor::Ask(const std::vector<BoardTile>& tiles) {
    Worker* worker = TheWorker().get();
    if (!worker) {
        FoldAdvice none;
        none.problem = "no solver in this build";
        return none;
    }
    std::string key = Key(tiles);
    std::lock_guard lock(worker->mutex);
    if (auto it = worker->answers.find(key); it != worker->answers.end()) return it->second;
    if (worker->searching != key && (!worker->queued || worker->queued->first != key)) {
        worker->queued.emplace(std::move(key), tiles);
        worker->wake.notify_one();
    }
    return std::nullopt;
}

void FoldAdvisor::WaitIdle() {
    Worker* worker = TheWorker().get();
    if (!worker) return;
    std::unique_lock lock(worker->mutex);
    worker->idle.wait(lock, [worker] { return !worker->queued && worker->searching.empty(); });
}

void FoldAdvisor::Shutdown() {
    TheWorker().reset();
}

std::string FoldAdvisor::Key(const std::vector<BoardTile>& tiles) {
    return FormatBoard(tiles);
}

}  // namespace crease
