#pragma once

// What a worker thread does between two pieces of a long computation, beyond the look at the
// computation's own stop flag: end the work when it is to end (CJStopped) and serve the requests that
// wait meanwhile. The thread installs itself for the time of the work (Scope); the tools deep in the
// work (transforms, filters, searches), which are handed no stop flag of their own, call Pass between
// their pieces. On a thread with none installed, Pass does nothing.
class CJWorkCheckpoint {
 public:
  // Installs checkpoint on the calling thread while it lives; the one before comes back after it.
  class Scope {
   public:
    explicit Scope(CJWorkCheckpoint& checkpoint);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CJWorkCheckpoint* previous_;
  };

  // The calling thread's checkpoint, when one is installed.
  static void Pass();

 protected:
  CJWorkCheckpoint() = default;
  ~CJWorkCheckpoint() = default;
  CJWorkCheckpoint(const CJWorkCheckpoint&) = default;
  CJWorkCheckpoint& operator=(const CJWorkCheckpoint&) = default;
  // Throws CJStopped to end the work; anything else it does must leave the work's state alone, or end
  // the work after it.
  virtual void OnPass() = 0;
};
