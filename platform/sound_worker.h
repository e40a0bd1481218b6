#pragma once
// The thread that takes sound requests off the GUI thread and keeps a connection
// to the sound server, and the seam it plays on. Holds no libcanberra.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/sound.h"

namespace ui {

// What the worker plays on. Used only on the worker thread.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Connects to the sound server; false when none answers.
  virtual bool open() = 0;
  // Cuts off the sound still playing and starts this one. False when the
  // connection is lost (the server went away): close() and open() a new one.
  // A sound that cannot play for any other reason is no reason to disturb the
  // user: it counts as played.
  virtual bool play(const std::string& name) = 0;
  // Drops the connection; open() may follow.
  virtual void close() = 0;
};

// Hands every request to one worker thread, started by the first request, so
// that play() only stores the name: it takes no lock the worker holds, and the
// worker runs below the GUI thread's priority. A request that a later one
// overtakes before it started is dropped; one that started is cut off by the
// next. Two starts lie at least 20 ms apart.
//
// The sound server may come late, go away or come back: while no connection is
// open the worker tries to open one on a request, at most once per `retry`; a
// connection found lost on a request is dropped and a new one opened at once for
// that request. Requests that find no connection are dropped, in play() itself
// until the next try is due.
//
// play() and the destructor are called from one thread.
class SoundWorker final : public SoundService {
 public:
  struct Timing {
    std::chrono::milliseconds retry{3000};
    // How long the end waits for the worker; past that (a hung sound server)
    // the thread is left to finish on its own, with the output.
    std::chrono::milliseconds end_wait{250};
  };

  explicit SoundWorker(std::unique_ptr<SoundOutput> output);
  SoundWorker(std::unique_ptr<SoundOutput> output, Timing timing);
  // Drops a request not yet started; waits at most `end_wait` for the worker.
  ~SoundWorker() override;
  SoundWorker(const SoundWorker&) = delete;
  SoundWorker& operator=(const SoundWorker&) = delete;

  void play(const std::string& name) override;
  // Returns when every request made so far has been started or dropped.
  void flush();

 private:
  struct Shared;
  static void run(const std::shared_ptr<Shared>& shared);

  // Owned with the worker thread, which may outlive this object.
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace ui
