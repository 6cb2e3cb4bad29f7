/*
 * Eight client threads send waiting sets, no-wait sets and gets to three servers at once, and each
 * checks that it gets back what it stored. A client uses its own number as the parameter index, so
 * clients share the servers but not the stored values, and RunClient can predict every answer from
 * a local copy. Once the clients have joined, the test requires zero faults, no reports, and as
 * many recorded arrivals as requests sent.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "support/RecordingWindowPort.h"
#include "core/threads/TestThread.h"

namespace {

constexpr int kServers = 3;
constexpr int kClients = 8;
constexpr int kRequestsPerClient = 10000;

enum StressParam : int { kStressCounter = 1, kStressLastNoWait, kStressName, kStressVector };

// What one client last stored at its own index of one server.
struct Expected {
  int counter = 0;
  std::int64_t lastNoWait = 0;
  std::string name;
  std::vector<int> vector;
};

// Counts the requests whose outcome was not the one expected.
int RunClient(std::array<std::unique_ptr<TestThread>, kServers>& servers, int client) {
  std::array<Expected, kServers> expected;
  int faults = 0;
  for (int i = 0; i < kRequestsPerClient; ++i) {
    // The server changes only after eight requests, so each get goes to the server that took the
    // set before it. Client 1 sends requests 0 to 7 to server 1, 8 to 15 to server 2 and 16 to 23
    // to server 0.
    const int s = (i / 8 + client) % kServers;
    TestThread& server = *servers[static_cast<std::size_t>(s)];
    Expected& mine = expected[static_cast<std::size_t>(s)];
    try {
      switch (i % 8) {
        case 0:
          mine.counter = i;
          server.SetParam(i, kStressCounter, client);
          break;
        case 1: {
          // No stored counter is negative, so a get that leaves the value untouched counts as a
          // fault.
          int value = -1;
          server.GetParam(value, kStressCounter, client);
          faults += value != mine.counter;
          break;
        }
        case 2:
          // Widening comes before the shift because from request 2050 on the result no longer fits
          // in 32 signed bits.
          mine.lastNoWait = std::int64_t{i} << 20;
          server.SetParamNoWait(mine.lastNoWait, kStressLastNoWait, client);
          break;
        case 3: {
          std::int64_t value = -1;
          server.GetParam(value, kStressLastNoWait, client);  // served after this client's no-wait set
          faults += value != mine.lastNoWait;
          break;
        }
        case 4:
          mine.name = "client " + std::to_string(client) + " request " + std::to_string(i);
          server.SetParam(mine.name, kStressName, client);
          break;
        case 5: {
          std::string value;
          server.GetParam(value, kStressName, client);
          faults += value != mine.name;
          break;
        }
        case 6:
          mine.vector.assign(static_cast<std::size_t>(i % 64), i);
          server.SetParam(mine.vector, kStressVector, client);
          break;
        case 7: {
          // Requests 7, 807 and so on up to 9607 ask for an unregistered parameter instead of the
          // vector. The expected throw skips the fault count below, and the catch accepts that one
          // message.
          if (i % 800 == 7) {
            double unknown = 0;
            server.GetParam(unknown, 77, client);
            ++faults;  // an unknown parameter must fail
            break;
          }
          std::vector<int> value{-1};
          server.GetParam(value, kStressVector, client);
          faults += value != mine.vector;
          break;
        }
      }
    } catch (const CJError& error) {
      faults += error.GetMessage() != "Unknown parameter type.";
    }
  }
  return faults;
}

TEST(ThreadStressTest, ClientsAndServersExchangeMixedRequests) {
  RecordingWindowPort port;
  std::array<std::unique_ptr<TestThread>, kServers> servers;
  for (auto& server : servers) {
    server = std::make_unique<TestThread>();
    server->AddParam<int>(kStressCounter);
    server->AddParam<std::int64_t>(kStressLastNoWait);
    server->AddParam<std::string>(kStressName);
    server->AddParam<std::vector<int>>(kStressVector);
    server->Start(port);
  }
  std::array<int, kClients> faults{};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] { faults[static_cast<std::size_t>(c)] = RunClient(servers, c); });
  }
  for (std::thread& client : clients) client.join();

  for (int c = 0; c < kClients; ++c) EXPECT_EQ(faults[static_cast<std::size_t>(c)], 0) << c;
  std::size_t served = 0;
  for (auto& server : servers) {
    EXPECT_TRUE(server->Reports().empty());
    served += server->Arrivals().size();
    server->Shutdown();
  }
  // Requests for the unknown parameter count as arrivals too. Each no-wait set is followed by a
  // waiting get from the same client to the same server, so none is still queued after the joins.
  EXPECT_EQ(served, static_cast<std::size_t>(kClients * kRequestsPerClient));
}

}  // namespace
