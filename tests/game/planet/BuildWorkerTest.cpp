// The build's helper thread: a result is there once its task has been waited for, every task has run
// once all have been waited for, whatever was handed over runs exactly once, and what a task holds is
// let go of on the waiting thread only (a task may hold the last hold on a mesh).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "game/planet/BuildWorker.h"

namespace {

using game::BuildWorker;

// Notes on which thread every copy of it is destroyed.
struct Holder {
    explicit Holder(std::shared_ptr<std::vector<std::thread::id>> log) : log(std::move(log)) {}
    Holder(const Holder&) = default;
    Holder(Holder&&) = default;
    ~Holder() {
        if (!log) return;
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        log->push_back(std::this_thread::get_id());
    }
    std::shared_ptr<std::vector<std::thread::id>> log;
};

TEST(BuildWorker, AResultIsThereOnceItsTaskIsWaitedFor) {
    BuildWorker& worker = BuildWorker::Get();
    std::vector<long long> sums(40, 0);
    std::vector<BuildWorker::Ticket> tickets;
    for (std::size_t t = 0; t < sums.size(); ++t)
        tickets.push_back(worker.Start(
            [&sums, t] {
                long long sum = 0;
                for (long long k = 0; k < 20000 + static_cast<long long>(t); ++k) sum += k;
                sums[t] = sum;
            },
            t % 3 == 0));
    // Waited for out of order: each one is complete when its wait returns, and ran once.
    for (std::size_t t = sums.size(); t-- > 0;) {
        worker.Wait(tickets[t]);
        const long long n = 20000 + static_cast<long long>(t);
        EXPECT_EQ(sums[t], n * (n - 1) / 2) << t;
    }
    worker.WaitAll();
    // A ticket that holds no task is waited for at once.
    worker.Wait(BuildWorker::Ticket());
}

TEST(BuildWorker, EveryTaskRunsOnceAndIsLetGoOfOnTheWaitingThread) {
    BuildWorker& worker = BuildWorker::Get();
    auto log = std::make_shared<std::vector<std::thread::id>>();
    std::atomic<int> runs{0};
    {
        std::vector<BuildWorker::Ticket> tickets;
        for (int t = 0; t < 60; ++t) {
            Holder holder(log);
            tickets.push_back(worker.Start([holder, &runs] { runs.fetch_add(1); }, t % 4 == 0));
        }
        // Some waited for one by one (the tickets then hold their tasks), the rest all at once.
        for (int t = 0; t < 60; t += 7) worker.Wait(tickets[static_cast<std::size_t>(t)]);
        worker.WaitAll();
        EXPECT_EQ(runs.load(), 60);
    }
    ASSERT_FALSE(log->empty());
    for (const std::thread::id id : *log) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
