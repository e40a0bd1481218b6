#include "platform/canberra_output.h"

#include <dlfcn.h>

#include <algorithm>
#include <system_error>

namespace ui {

namespace {

// Every sound plays under this id, so that the next one can cut it off.
constexpr std::uint32_t kSoundId = 1;

// The package depends on libcanberra0 by hand.
constexpr const char* kLibrary = "libcanberra.so.0";

template <typename Function>
bool load(void* library, Function& function, const char* symbol) {
  function = reinterpret_cast<Function>(dlsym(library, symbol));
  return function != nullptr;
}

}  // namespace

CanberraOutput::~CanberraOutput() {
  close();
  // The library stays loaded: the sound server's client may have left threads
  // and exit handlers in it.
}

bool CanberraOutput::load_library() {
  if (loaded_) return true;
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  loaded_ = library != nullptr && load(library, create_, "ca_context_create") &&
            load(library, destroy_, "ca_context_destroy") &&
            load(library, change_props_, "ca_context_change_props") &&
            load(library, open_, "ca_context_open") && load(library, play_, "ca_context_play") &&
            load(library, cancel_, "ca_context_cancel");
  if (loaded_) {
    std::error_code error;
    ours_ = own_sounds_directory(std::filesystem::read_symlink("/proc/self/exe", error));
  }
  return loaded_;
}

bool CanberraOutput::open() {
  close();
  if (!load_library()) return false;
  if (create_(&context_) != CA_SUCCESS) {
    context_ = nullptr;
    return false;
  }
  change_props_(context_, CA_PROP_APPLICATION_NAME, "Tavelorin", nullptr);
  // Opened here rather than by the first play: without a server every play
  // would set up a client and fail again.
  if (open_(context_) != CA_SUCCESS) {
    close();
    return false;
  }
  return true;
}

void CanberraOutput::close() {
  if (context_ != nullptr) destroy_(context_);
  context_ = nullptr;
}

bool CanberraOutput::play(const std::string& name) {
  if (context_ == nullptr) return false;
  cancel_(context_, kSoundId);
  std::error_code error;
  const std::filesystem::path working = std::filesystem::current_path(error);
  for (const std::filesystem::path& path : sound_files(name, working, ours_)) {
    switch (play_file(path)) {
      case Outcome::kStarted:
      case Outcome::kFailed:  // a server that hangs answers late: no use trying more
        return true;
      case Outcome::kLost:
        return false;
      case Outcome::kRejected:
        break;
    }
  }
  // The requested names are not in the freedesktop theme; a theme may still
  // have them, else a standard event says win or loss.
  Outcome outcome = play_event(name.c_str());
  if (outcome == Outcome::kRejected) {
    outcome = play_event(name.starts_with("win") ? "complete" : "dialog-warning");
  }
  return outcome != Outcome::kLost;
}

CanberraOutput::Outcome CanberraOutput::play_file(const std::filesystem::path& path) {
  const SoundFile file(path);
  if (!file.is_open()) return Outcome::kRejected;  // gone, or no regular file any more
  const SoundFile::Identity& identity = file.identity();
  if (std::find(rejected_.begin(), rejected_.end(), identity) != rejected_.end()) {
    return Outcome::kRejected;
  }
  // The server shows the sound under its file's name, not the descriptor's.
  const Outcome outcome =
      outcome_of(play_(context_, kSoundId, CA_PROP_MEDIA_FILENAME, file.path_for_library().c_str(),
                       CA_PROP_MEDIA_NAME, path.c_str(), nullptr));
  if (outcome == Outcome::kRejected) rejected_.push_back(identity);
  return outcome;
}

CanberraOutput::Outcome CanberraOutput::play_event(const char* event) {
  return outcome_of(play_(context_, kSoundId, CA_PROP_EVENT_ID, event, nullptr));
}

CanberraOutput::Outcome CanberraOutput::outcome_of(int result) {
  switch (result) {
    case CA_SUCCESS:
      return Outcome::kStarted;
    // What the library says of a sound it cannot take: the next may do.
    case CA_ERROR_CORRUPT:
    case CA_ERROR_NOTSUPPORTED:
    case CA_ERROR_TOOBIG:
    case CA_ERROR_NOTFOUND:
    case CA_ERROR_ACCESS:
    case CA_ERROR_INVALID:
      return Outcome::kRejected;
    // The connection is of no further use (the server went away).
    case CA_ERROR_STATE:
    case CA_ERROR_DISCONNECTED:
    case CA_ERROR_DESTROYED:
    case CA_ERROR_FORKED:
    case CA_ERROR_NOTAVAILABLE:
    case CA_ERROR_NODRIVER:
      return Outcome::kLost;
    default:  // CA_ERROR_IO after a server that hangs, and the like
      return Outcome::kFailed;
  }
}

}  // namespace ui
