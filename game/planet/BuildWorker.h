#pragma once
// A helper thread for the pure work of a planet's build: work that reads only what nothing changes
// while it runs (the bubbles' places, the layers' neighbour lists, a template's mesh) and writes only
// into what it was handed. The build hands such work over and goes on; when it needs a result it
// waits, doing the work itself if the helper has not started it yet, so that waiting never takes
// longer than doing the work in place would have. What a task computes does not depend on the thread
// that runs it. Finished tasks are let go of on the thread that waits, never on the helper (a task may
// hold the last hold on a mesh). Used from the main thread only.
#include <functional>
#include <memory>

namespace game {

class BuildWorker {
  public:
    using Task = std::function<void()>;
    struct Entry;

    // A task handed over, to wait for.
    class Ticket {
      public:
        bool Valid() const { return static_cast<bool>(_entry); }

      private:
        friend class BuildWorker;
        std::shared_ptr<Entry> _entry;
    };

    static BuildWorker& Get();
    ~BuildWorker();
    BuildWorker(const BuildWorker&) = delete;
    BuildWorker& operator=(const BuildWorker&) = delete;

    // Queues the task; an urgent one goes ahead of those already waiting (the caller will soon need it).
    Ticket Start(Task task, bool urgent = false);
    // Returns once the task has run. Nothing for a ticket that holds no task.
    void Wait(const Ticket& ticket);
    // Returns once every task handed over so far has run.
    void WaitAll();

  private:
    BuildWorker();
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace game
