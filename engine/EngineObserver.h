#pragma once

class CJMeasResultsSet;

// Watches the engine's run from the engine thread (tests, benchmarks, a status display). Every call
// comes from the engine thread between two steps and must return quickly without calling the engine.
class EngineObserver {
 public:
  virtual ~EngineObserver() = default;
  // The engine entered a state (ENGINE_STATE), also when it was already in it.
  virtual void OnStateEntered(int /*state*/) {}
  // An iteration ended; count is the run's iteration count after it.
  virtual void OnIterationEnded(int /*count*/) {}
  // A results set went out: the one the results queries answer from now on.
  virtual void OnResultsPublished(const CJMeasResultsSet& /*set*/) {}
};
