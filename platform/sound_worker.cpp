#include "platform/sound_worker.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <utility>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNiceness = 10;
// Between the starts of two sounds: below what a listener tells apart from at once.
constexpr std::chrono::milliseconds kShortestGap(20);

// The worker's hold on the sound server.
class Connection {
 public:
  Connection(SoundOutput& output, std::chrono::milliseconds retry)
      : output_(output), retry_(retry) {}

  // True when the sound started.
  bool play(const std::string& name) {
    // A connection found lost is replaced at once, for this very sound: the
    // server may be back already (a restart).
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!open_ && !try_open()) return false;
      if (output_.play(name)) return true;
      output_.close();
      open_ = false;
    }
    // Lost again as soon as opened: as if no server answered.
    next_try_ = Clock::now() + retry_;
    return false;
  }

  // Until when requests cannot start a sound: no connection, and no new try due.
  Clock::time_point closed_until() const { return open_ ? Clock::time_point{} : next_try_; }

 private:
  bool try_open() {
    const Clock::time_point now = Clock::now();
    if (now < next_try_) return false;
    open_ = output_.open();
    if (!open_) next_try_ = now + retry_;
    return open_;
  }

  SoundOutput& output_;
  const std::chrono::milliseconds retry_;
  bool open_ = false;
  Clock::time_point next_try_{};  // the first request tries at once
};

}  // namespace

struct SoundWorker::Shared {
  Shared(std::unique_ptr<SoundOutput> given, Timing given_timing)
      : output(std::move(given)), timing(given_timing) {}

  std::unique_ptr<SoundOutput> output;
  const Timing timing;

  // Three name slots passed round without a lock or an allocation shared between
  // the threads: play() writes slot `writing` and swaps it with the middle one,
  // marked fresh; the worker swaps its slot `reading` with the middle one when
  // that is fresh, and plays it. A fresh slot that play() swaps out again is a
  // request overtaken before it started.
  static constexpr unsigned kFresh = 4;
  std::array<std::string, 3> slots;
  unsigned writing = 0;  // the requesting thread's
  unsigned reading = 1;  // the worker's
  std::atomic<unsigned> middle{2};
  // Counts the requests and the stop; the worker sleeps on it.
  std::atomic<std::uint32_t> requests{0};
  // Every request up to this count has been started or dropped.
  std::atomic<std::uint32_t> handled{0};
  std::atomic<bool> stopping{false};
  // Requests before this time (steady clock ticks) are dropped in play(), which
  // need not wake the worker then: no server answered and no new try is due.
  std::atomic<Clock::rep> closed_until{0};

  // The worker's end, which the destructor waits for a while. play() never
  // touches this lock.
  std::mutex end_mutex;
  std::condition_variable end_changed;
  bool ended = false;
};

SoundWorker::SoundWorker(std::unique_ptr<SoundOutput> output)
    : SoundWorker(std::move(output), Timing{}) {}

SoundWorker::SoundWorker(std::unique_ptr<SoundOutput> output, Timing timing)
    : shared_(std::make_shared<Shared>(std::move(output), timing)) {}

SoundWorker::~SoundWorker() {
  shared_->stopping = true;
  shared_->requests.fetch_add(1);
  shared_->requests.notify_one();
  if (!thread_.joinable()) return;
  // A sound server that hangs holds the worker inside the library for half a
  // minute; the program's end does not wait for that.
  std::unique_lock lock(shared_->end_mutex);
  if (shared_->end_changed.wait_for(lock, shared_->timing.end_wait,
                                    [this] { return shared_->ended; })) {
    lock.unlock();
    thread_.join();
  } else {
    lock.unlock();
    thread_.detach();  // it keeps `shared_`, and the output in it, to its end
  }
}

void SoundWorker::play(const std::string& name) {
  Shared& shared = *shared_;
  if (Clock::now().time_since_epoch().count() < shared.closed_until.load()) return;
  shared.slots[shared.writing] = name;  // a name of a few letters needs no allocation
  shared.writing = shared.middle.exchange(shared.writing | Shared::kFresh) & ~Shared::kFresh;
  shared.requests.fetch_add(1);
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(&SoundWorker::run, shared_);
    } catch (const std::system_error&) {
      return;  // no thread to be had: silence, as without a sound device
    }
  }
  shared.requests.notify_one();
}

void SoundWorker::flush() {
  const std::uint32_t target = shared_->requests.load();
  // The counts wrap; what matters is whether handled has reached target.
  for (std::uint32_t handled = shared_->handled.load();
       static_cast<std::int32_t>(handled - target) < 0; handled = shared_->handled.load()) {
    shared_->handled.wait(handled);
  }
}

void SoundWorker::run(const std::shared_ptr<Shared>& shared_pointer) {
  Shared& shared = *shared_pointer;
  // Below the GUI thread: a sound may start a little later, a keystroke may not
  // wait for a sound. The sound server's client threads, started from here,
  // inherit it.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kNiceness);
  Connection connection(*shared.output, shared.timing.retry);
  std::uint32_t seen = 0;
  Clock::time_point last_start;
  for (;;) {
    shared.requests.wait(seen);
    // Read before taking the request: what is taken is this one or a later one.
    seen = shared.requests.load();
    if (shared.stopping) break;
    if ((shared.middle.load() & Shared::kFresh) != 0) {
      // Requests faster than anyone types (key repeat, a benchmark) would keep the
      // sound server starting sounds that nobody hears, on the cores the GUI
      // thread needs; the latest of them waits out the gap, then plays.
      std::this_thread::sleep_until(last_start + kShortestGap);
      shared.reading = shared.middle.exchange(shared.reading) & ~Shared::kFresh;
      if (connection.play(shared.slots[shared.reading])) last_start = Clock::now();
      shared.closed_until.store(connection.closed_until().time_since_epoch().count());
    }
    shared.handled.store(seen);
    shared.handled.notify_all();
  }
  // The output is closed on the thread that used it.
  shared.output.reset();
  shared.handled.store(shared.requests.load());
  shared.handled.notify_all();
  {
    const std::lock_guard lock(shared.end_mutex);
    shared.ended = true;
  }
  shared.end_changed.notify_all();
}

}  // namespace ui
