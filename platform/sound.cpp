#include "platform/sound.h"

#include <canberra.h>

#include <filesystem>
#include <string_view>

namespace ui {

namespace {

// Every request plays under this id, so that the next one can cut it off.
constexpr std::uint32_t kSoundId = 1;

class DesktopSound : public SoundService {
 public:
  DesktopSound() {
    if (ca_context_create(&context_) != CA_SUCCESS) {
      context_ = nullptr;
      return;
    }
    ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Tavelorin", nullptr);
  }
  ~DesktopSound() override {
    if (context_ != nullptr) ca_context_destroy(context_);
  }
  DesktopSound(const DesktopSound&) = delete;
  DesktopSound& operator=(const DesktopSound&) = delete;

  // Results are ignored throughout: without a sound server or device every call
  // fails, and a missing sound is no reason to disturb the user.
  void play(const std::string& name) override {
    if (context_ == nullptr) return;
    ca_context_cancel(context_, kSoundId);
    for (const std::string_view extension : {".wav", ".oga"}) {
      std::error_code error;
      const std::filesystem::path file = name + std::string(extension);
      if (std::filesystem::is_regular_file(file, error)) {
        const std::string path = std::filesystem::absolute(file, error).string();
        ca_context_play(context_, kSoundId, CA_PROP_MEDIA_FILENAME, path.c_str(), nullptr);
        return;
      }
    }
    // The requested names are not in the freedesktop theme; a theme may still
    // have them, else a standard event says win or loss.
    if (ca_context_play(context_, kSoundId, CA_PROP_EVENT_ID, name.c_str(), nullptr) !=
        CA_SUCCESS) {
      const char* fallback = name.starts_with("win") ? "complete" : "dialog-warning";
      ca_context_play(context_, kSoundId, CA_PROP_EVENT_ID, fallback, nullptr);
    }
  }

 private:
  ca_context* context_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundService> make_desktop_sound() { return std::make_unique<DesktopSound>(); }

}  // namespace ui
