// Runs the ACE service simulator on its own, so that the receiver can be tried against it by hand:
//   ace_service_simulator [port]     (default 2357, ACE's port; 0 picks a free one)
// It serves until interrupted and then prints the requests it received.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "AceServiceSimulator.h"

int main(int argc, char** argv) {
  const long port = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2357;
  if (port < 0 || port > 65535) {
    std::cerr << "usage: ace_service_simulator [port]\n";
    return 2;
  }
  // The signals are taken by sigwait below, on this thread only.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  try {
    AceServiceSimulator simulator(static_cast<std::uint16_t>(port));
    std::cout << "ACE service simulator listening on " << simulator.Host() << std::endl;
    int signal = 0;
    sigwait(&stop, &signal);
    for (const std::string& line : simulator.Lines()) std::cout << line << "\n";
  } catch (const std::exception& e) {
    std::cerr << "ace_service_simulator: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
