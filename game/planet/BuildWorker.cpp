/*
 * Runs queued tasks on one thread, started with the first task, and lets a waiting caller take a
 * task off the queue and run it itself. One mutex guards the queue, the done list and the stages
 * of queued entries; it is released around each task's call. Whoever removes an entry from the
 * queue, under that lock, runs it, so no task runs twice. Finished entries stay in the done list
 * until Wait or WaitAll drops them.
 */
#include "game/planet/BuildWorker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace game {

struct BuildWorker::Entry {
    enum class Stage { Queued, Running, Done };
    Task task;
    Stage stage = Stage::Queued;
};

struct BuildWorker::State {
    std::mutex mutex;
    std::condition_variable wake;      // the helper: a task came, or stop
    std::condition_variable finished;  // the waiting thread: a task is done
    std::deque<std::shared_ptr<Entry>> queue;
    std::vector<std::shared_ptr<Entry>> done;  // let go of by WaitAll, on the waiting thread
    // Counts only the helper's tasks; RunHere leaves it alone because its caller is busy running
    // the task itself.
    int running = 0;
    bool stop = false;
    bool noThread = false;
    std::thread thread;

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !queue.empty(); });
            // An empty queue here means stop was set; tasks still queued at stop are run before
            // the thread ends.
            if (queue.empty()) return;
            std::shared_ptr<Entry> entry = std::move(queue.front());
            queue.pop_front();
            entry->stage = Entry::Stage::Running;
            ++running;
            lock.unlock();
            entry->task();
            lock.lock();
            entry->stage = Entry::Stage::Done;
            --running;
            // Moved while locked, so the helper keeps no reference that could turn out to be the
            // last.
            done.push_back(std::move(entry));
            finished.notify_all();
        }
    }

    // Runs a task taken from the queue here; the lock is held on entry and on return.
    void RunHere(std::unique_lock<std::mutex>& lock, std::shared_ptr<Entry> entry) {
        entry->stage = Entry::Stage::Running;
        lock.unlock();
        entry->task();
        lock.lock();
        entry->stage = Entry::Stage::Done;
        done.push_back(std::move(entry));
    }
};

BuildWorker& BuildWorker::Get() {
    static BuildWorker worker;
    return worker;
}

BuildWorker::BuildWorker() : _state(std::make_unique<State>()) {}

BuildWorker::~BuildWorker() {
    {
        // Setting stop under the lock keeps it from slipping between the helper's check and its
        // sleep, which would leave join waiting forever.
        std::lock_guard lock(_state->mutex);
        _state->stop = true;
    }
    _state->wake.notify_all();
    if (_state->thread.joinable()) _state->thread.join();
}

BuildWorker::Ticket BuildWorker::Start(Task task, bool urgent) {
    Ticket ticket;
    ticket._entry = std::make_shared<Entry>();
    ticket._entry->task = std::move(task);
    State& s = *_state;
    {
        std::lock_guard lock(s.mutex);
        // Urgent tasks run newest first: with A and B waiting, urgent C then D gives D, C, A, B.
        if (urgent)
            s.queue.push_front(ticket._entry);
        else
            s.queue.push_back(ticket._entry);
        if (!s.thread.joinable() && !s.noThread) {
            try {
                s.thread = std::thread([&s] { s.Run(); });
            } catch (const std::system_error&) {
                // No thread to be had: whoever waits does the work.
                s.noThread = true;
            }
        }
    }
    s.wake.notify_one();
    return ticket;
}

void BuildWorker::Wait(const Ticket& ticket) {
    if (!ticket._entry) return;
    State& s = *_state;
    std::unique_lock lock(s.mutex);
    if (ticket._entry->stage == Entry::Stage::Queued) {
        const auto it = std::find(s.queue.begin(), s.queue.end(), ticket._entry);
        if (it != s.queue.end()) {
            std::shared_ptr<Entry> entry = std::move(*it);
            s.queue.erase(it);
            s.RunHere(lock, std::move(entry));
        }
    }
    // Passes at once if the task ran above; otherwise the helper has it.
    s.finished.wait(lock, [&] { return ticket._entry->stage == Entry::Stage::Done; });
    // The ticket holds the task now: it goes when the ticket does, here.
    s.done.erase(std::remove(s.done.begin(), s.done.end(), ticket._entry), s.done.end());
}

void BuildWorker::WaitAll() {
    State& s = *_state;
    std::unique_lock lock(s.mutex);
    while (!s.queue.empty()) {
        std::shared_ptr<Entry> entry = std::move(s.queue.front());
        s.queue.pop_front();
        s.RunHere(lock, std::move(entry));
    }
    s.finished.wait(lock, [&] { return s.running == 0; });
    // Moved out so that the tasks are destroyed after the unlock, not under the mutex.
    std::vector<std::shared_ptr<Entry>> finishedEntries = std::move(s.done);
    s.done.clear();
    lock.unlock();
}

}  // namespace game
