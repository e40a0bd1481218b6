#include "platform/sound_worker.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <system_error>
#include <utility>

namespace ui {

namespace {
constexpr int kNiceness = 10;
// Between the starts of two sounds: below what a listener tells apart from at once.
constexpr std::chrono::milliseconds kShortestGap(20);
}  // namespace

SoundWorker::SoundWorker(std::unique_ptr<SoundOutput> output) : output_(std::move(output)) {}

SoundWorker::~SoundWorker() {
  stopping_ = true;
  requests_.fetch_add(1);
  requests_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void SoundWorker::play(const std::string& name) {
  if (silent_) return;
  slots_[writing_] = name;  // a name of a few letters needs no allocation
  writing_ = middle_.exchange(writing_ | kFresh) & ~kFresh;
  requests_.fetch_add(1);
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(&SoundWorker::run, this);
    } catch (const std::system_error&) {
      return;  // no thread to be had: silence, as without a sound device
    }
  }
  requests_.notify_one();
}

void SoundWorker::flush() {
  const std::uint32_t target = requests_.load();
  // The counts wrap; what matters is whether handled_ has reached target.
  for (std::uint32_t handled = handled_.load(); static_cast<std::int32_t>(handled - target) < 0;
       handled = handled_.load()) {
    handled_.wait(handled);
  }
}

void SoundWorker::run() {
  // Below the GUI thread: a sound may start a little later, a keystroke may not
  // wait for a sound. The sound server's client threads, started from here,
  // inherit it.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kNiceness);
  bool tried = false;
  bool open = false;
  std::uint32_t seen = 0;
  std::chrono::steady_clock::time_point last_start;
  for (;;) {
    requests_.wait(seen);
    // Read before taking the request: what is taken is this one or a later one.
    seen = requests_.load();
    if (stopping_) break;
    if ((middle_.load() & kFresh) != 0) {
      // Requests faster than anyone types (key repeat, a benchmark) would keep the
      // sound server starting sounds that nobody hears, on the cores the GUI
      // thread needs; the latest of them waits out the gap, then plays.
      std::this_thread::sleep_until(last_start + kShortestGap);
      reading_ = middle_.exchange(reading_) & ~kFresh;
      if (!tried) {
        tried = true;
        open = output_->open();
        silent_ = !open;
      }
      if (open) {
        output_->play(slots_[reading_]);
        last_start = std::chrono::steady_clock::now();
      }
    }
    handled_.store(seen);
    handled_.notify_all();
  }
  // The output is closed on the thread that used it.
  output_.reset();
  handled_.store(requests_.load());
  handled_.notify_all();
}

std::vector<std::filesystem::path> sound_files(const std::string& name,
                                               const std::filesystem::path& working,
                                               const std::filesystem::path& ours) {
  std::vector<std::filesystem::path> files;
  const auto add_if_there = [&files](std::filesystem::path file) {
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) files.push_back(std::move(file));
  };
  for (const std::string_view extension : {".wav", ".oga"}) {
    add_if_there(working / (name + std::string(extension)));
  }
  add_if_there(ours / (name + ".oga"));
  return files;
}

std::filesystem::path own_sounds_directory(const std::filesystem::path& program) {
  return program.parent_path().parent_path() / "share" / "tavelorin" / "sounds";
}

}  // namespace ui
