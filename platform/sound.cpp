#include "platform/sound.h"

#include <canberra.h>
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/sound_worker.h"

namespace ui {

namespace {

// Every request plays under this id, so that the next one can cut it off.
constexpr std::uint32_t kSoundId = 1;

// libcanberra, loaded on the first sound rather than linked: a start that plays
// nothing pays nothing for it. The package depends on libcanberra0 by hand.
constexpr const char* kLibrary = "libcanberra.so.0";

class CanberraOutput final : public SoundOutput {
 public:
  CanberraOutput() = default;
  ~CanberraOutput() override {
    if (context_ != nullptr) destroy_(context_);
    // The library stays loaded: the sound server's client may have left threads
    // and exit handlers in it.
  }
  CanberraOutput(const CanberraOutput&) = delete;
  CanberraOutput& operator=(const CanberraOutput&) = delete;

  bool open() override {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr || !load(library, create_, "ca_context_create") ||
        !load(library, destroy_, "ca_context_destroy") ||
        !load(library, change_props_, "ca_context_change_props") ||
        !load(library, open_, "ca_context_open") || !load(library, play_, "ca_context_play") ||
        !load(library, cancel_, "ca_context_cancel")) {
      return false;
    }
    if (create_(&context_) != CA_SUCCESS) {
      context_ = nullptr;
      return false;
    }
    change_props_(context_, CA_PROP_APPLICATION_NAME, "Tavelorin", nullptr);
    // Without a server every later call would set up a client and fail again.
    if (open_(context_) != CA_SUCCESS) return false;
    std::error_code error;
    ours_ = own_sounds_directory(std::filesystem::read_symlink("/proc/self/exe", error));
    return true;
  }

  // Results count only to go on to the next candidate; a sound that cannot play
  // is no reason to disturb the user.
  void play(const std::string& name) override {
    cancel_(context_, kSoundId);
    std::error_code error;
    const std::filesystem::path working = std::filesystem::current_path(error);
    for (const std::filesystem::path& file : sound_files(name, working, ours_)) {
      if (play_(context_, kSoundId, CA_PROP_MEDIA_FILENAME, file.c_str(), nullptr) == CA_SUCCESS) {
        return;
      }
    }
    // The requested names are not in the freedesktop theme; a theme may still
    // have them, else a standard event says win or loss.
    if (play_(context_, kSoundId, CA_PROP_EVENT_ID, name.c_str(), nullptr) != CA_SUCCESS) {
      const char* fallback = name.starts_with("win") ? "complete" : "dialog-warning";
      play_(context_, kSoundId, CA_PROP_EVENT_ID, fallback, nullptr);
    }
  }

 private:
  template <typename Function>
  static bool load(void* library, Function& function, const char* symbol) {
    function = reinterpret_cast<Function>(dlsym(library, symbol));
    return function != nullptr;
  }

  decltype(&ca_context_create) create_ = nullptr;
  decltype(&ca_context_destroy) destroy_ = nullptr;
  decltype(&ca_context_change_props) change_props_ = nullptr;
  decltype(&ca_context_open) open_ = nullptr;
  decltype(&ca_context_play) play_ = nullptr;
  decltype(&ca_context_cancel) cancel_ = nullptr;
  ca_context* context_ = nullptr;
  std::filesystem::path ours_;
};

}  // namespace

std::unique_ptr<SoundService> make_desktop_sound() {
  return std::make_unique<SoundWorker>(std::make_unique<CanberraOutput>());
}

}  // namespace ui
