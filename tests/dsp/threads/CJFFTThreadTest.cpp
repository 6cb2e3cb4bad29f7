#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <complex>
#include <latch>
#include <thread>
#include <vector>

#include "dsp/CJFFT.h"
#include "support/TestSignals.h"

namespace {

struct Job {
  int numPoints = 0;
  std::vector<CJComplex> input;
  std::vector<std::complex<double>> paddedInput;  // the input zero-padded to L
  std::vector<CJComplex> forward;                 // computed alone, before the race
};

Job MakeJob(int numPoints) {
  Job job;
  job.numPoints = numPoints;
  job.input = RandomComplex(numPoints, static_cast<std::uint32_t>(numPoints));
  CJFFT fft;
  fft.Compute(job.input.data(), numPoints, CJFFT::Type::Forward);
  job.forward.assign(fft.GetOutputData(), fft.GetOutputData() + fft.GetFFTSize());
  job.paddedInput.resize(job.forward.size());
  for (std::size_t i = 0; i < job.input.size(); ++i)
    job.paddedInput[i] = {job.input[i].re, job.input[i].im};
  return job;
}

}  // namespace

// Four threads make, run and destroy transforms of shared and private sizes at once, so that plans
// are planned, shared and destroyed concurrently; every forward result must equal the one made
// alone, bit for bit, and every inverse must give the input back.
TEST(CJFFTThreads, ConcurrentTransformsGiveCorrectResults) {
  std::vector<Job> jobs;
  for (const int n : {64, 1000, 256, 4096, 100, 2048, 512, 3000}) jobs.push_back(MakeJob(n));

  constexpr int kThreads = 4;
  constexpr int kRounds = 25;
  std::array<int, kThreads> failures{};
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        // Each thread walks the jobs from its own place, so sizes meet in many combinations.
        const Job& job = jobs[static_cast<std::size_t>(t * 3 + round) % jobs.size()];
        CJFFT fft;
        fft.Compute(job.input.data(), job.numPoints, CJFFT::Type::Forward);
        if (!std::equal(job.forward.begin(), job.forward.end(), fft.GetOutputData())) ++failures[t];
        std::vector<CJComplex> data = job.forward;
        fft.ComputeInPlace(data.data(), static_cast<int>(data.size()), CJFFT::Type::Inverse);
        if (MaxAbsError(data, job.paddedInput) > 1e-5) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}
