// The desktop's sound output against a real PulseAudio server of the test's own
// (a null sink), whose log says which sounds it started.
#include "platform/canberra_output.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_worker.h"

extern char** environ;

namespace ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A PulseAudio server in a directory of the test's own, never the user's; this
// process's clients are pointed at it (PULSE_SERVER) for as long as it lives,
// and may start no server of their own.
class PulseServer {
 public:
  explicit PulseServer(const fs::path& directory)
      : runtime_(directory / "runtime"), home_(directory / "home"), log_(directory / "log") {
    fs::create_directories(runtime_);
    fs::create_directories(home_);
    fs::permissions(runtime_, fs::perms::owner_all);
    std::ofstream(directory / "client.conf") << "autospawn = no\n";
    setenv("PULSE_CLIENTCONFIG", (directory / "client.conf").c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + (runtime_ / "pulse" / "native").string()).c_str(), 1);
  }
  ~PulseServer() {
    stop();
    unsetenv("PULSE_SERVER");
    unsetenv("PULSE_CLIENTCONFIG");
  }
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // False when there is no pulseaudio to start, or it does not come up.
  bool start() {
    fs::remove(log_);
    std::vector<std::string> arguments = {"pulseaudio",
                                          "-n",
                                          "--daemonize=no",
                                          "--exit-idle-time=-1",
                                          "--disallow-exit",
                                          "-F",
                                          "/dev/null",
                                          "--log-level=info",
                                          "--log-target=file:" + log_.string(),
                                          "--load=module-native-protocol-unix auth-anonymous=1",
                                          "--load=module-null-sink sink_name=test"};
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtime_.string(),
                                            "HOME=" + home_.string(), "PATH=/usr/bin:/bin"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
      return false;
    }
    pid_ = pid;
    for (int i = 0; i < 200 && !fs::exists(runtime_ / "pulse" / "native"); ++i) {
      std::this_thread::sleep_for(50ms);
    }
    return fs::exists(runtime_ / "pulse" / "native");
  }

  void stop() {
    if (!pid_) return;
    kill(*pid_, SIGCONT);
    kill(*pid_, SIGTERM);
    waitpid(*pid_, nullptr, 0);
    pid_.reset();
    fs::remove(runtime_ / "pulse" / "native");
  }

  // The names of the sounds this run of the server started, in order, once
  // there are `count` of them (or ten seconds have passed).
  std::vector<std::string> started(std::size_t count) const {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
      names.clear();
      std::ifstream log(log_);
      static const std::regex created(R"re(Created input \d+ "([^"]*)")re");
      std::smatch match;
      for (std::string line; std::getline(log, line);) {
        if (std::regex_search(line, match, created)) names.push_back(match[1]);
      }
      if (names.size() >= count) break;
      std::this_thread::sleep_for(50ms);
    }
    return names;
  }

 private:
  fs::path runtime_;
  fs::path home_;
  fs::path log_;
  std::optional<pid_t> pid_;
};

int open_files() {
  int count = 0;
  DIR* directory = opendir("/proc/self/fd");
  while (readdir(directory) != nullptr) ++count;
  closedir(directory);
  return count;
}

// Runs the test in a temporary working directory with a server of its own.
class RealServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.isValid());
    root_ = directory_.path().toStdString();
    previous_ = fs::current_path();
    fs::create_directories(root_ / "working");
    fs::current_path(root_ / "working");
    server_.emplace(root_);
    if (!server_->start()) GTEST_SKIP() << "no PulseAudio server could be started here";
  }
  void TearDown() override {
    server_.reset();
    fs::current_path(previous_);
  }

  QTemporaryDir directory_;
  fs::path root_;
  fs::path previous_;
  std::optional<PulseServer> server_;
};

// What the program's own sounds are called where this test runs.
fs::path ours(const char* name) {
  return own_sounds_directory(fs::read_symlink("/proc/self/exe")) / name;
}

// A WAV of 24-bit samples, as audio editors write them: a file the library
// does not play.
std::string wav_24_bit() {
  const auto little = [](std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
  };
  const std::uint32_t rate = 22050;
  const std::uint32_t samples = rate / 10;
  std::string data;
  for (std::uint32_t i = 0; i < samples; ++i) data += little((i % 50) * 100000, 3);
  return "RIFF" + little(36 + static_cast<std::uint32_t>(data.size()), 4) + "WAVEfmt " +
         little(16, 4) + little(1, 2) + little(1, 2) + little(rate, 4) + little(rate * 3, 4) +
         little(3, 2) + little(24, 2) + "data" +
         little(static_cast<std::uint32_t>(data.size()), 4) + data;
}

// A win1.wav that the library rejects is handed to it once, not on every
// sound: the open files stay as they are over a sitting, and each sound is the
// next of the lookup, the program's own.
TEST_F(RealServer, RejectedFileIsNotHandedAgain) {
  std::string garbage;
  for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 37 + 11) & 0xff);
  struct Case {
    const char* what;
    std::string content;
  };
  for (const Case& c : {Case{"garbage", garbage}, Case{"a 24-bit WAV", wav_24_bit()}}) {
    std::ofstream("win1.wav", std::ios::binary | std::ios::trunc) << c.content;
    CanberraOutput output;
    ASSERT_TRUE(output.open());
    constexpr int kSounds = 30;
    int after_first = 0;
    for (int i = 0; i < kSounds; ++i) {
      EXPECT_TRUE(output.play("win1"));
      if (i == 1) after_first = open_files();
    }
    // One file may be held by the sound still playing.
    EXPECT_LE(open_files(), after_first + 1) << c.what << ": open files grow with every sound";
    const std::vector<std::string> started = server_->started(kSounds);
    EXPECT_EQ(started, std::vector<std::string>(kSounds, ours("win1.oga").string())) << c.what;
    output.close();
    server_->stop();
    ASSERT_TRUE(server_->start());
  }
}

// A server started after the program's first sound, and one restarted while the
// program runs, get the next sound once the retry time has passed.
TEST_F(RealServer, ServerThatComesLateOrRestartsGetsTheNextSound) {
  server_->stop();
  SoundWorker worker(std::make_unique<CanberraOutput>(), {.retry = 300ms});
  worker.play("win1");
  worker.flush();  // no server: dropped

  ASSERT_TRUE(server_->start());
  std::this_thread::sleep_for(400ms);
  worker.play("win2");
  worker.flush();
  EXPECT_EQ(server_->started(1), std::vector<std::string>{ours("win2.oga").string()});

  server_->stop();
  ASSERT_TRUE(server_->start());
  worker.play("loss");
  worker.flush();
  EXPECT_EQ(server_->started(1), std::vector<std::string>{ours("loss.oga").string()});
}

}  // namespace
}  // namespace ui
