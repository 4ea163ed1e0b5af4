// Loopback servers for the protocol tests: a thread with blocking sockets that
// accepts connections on 127.0.0.1 and runs a script on each, and a message
// pump that waits for a condition.
#pragma once
#include <windows.h>
#include <winsock2.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

class ScriptServer {
public:
  // Runs `script` for each of `connections` accepted connections, in order.
  explicit ScriptServer(std::function<void(SOCKET)> script, int connections = 1);
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;
  uint16_t Port() const { return PortNumber; }
  std::string PortText() const { return std::to_string(PortNumber); }
  int Accepted() const { return AcceptedCount; }

private:
  SOCKET Listener = INVALID_SOCKET;
  uint16_t PortNumber = 0;
  std::atomic<int> AcceptedCount{0};
  std::atomic<bool> Stopping{false};
  std::thread Worker;
};

// A point where a server's script waits until the test, having seen the client
// take the bytes sent so far, opens it: the bytes sent after it then reach the
// client in a read of their own, however busy the machine.
class Gate {
public:
  void Open() { Opened = true; }
  // False when the test never opened it (it stopped at a failure first).
  bool Await(DWORD timeoutMs = 10000) const;

private:
  std::atomic<bool> Opened{false};
};

// Pumps this thread's messages until cond() holds; false after the timeout.
bool PumpUntil(const std::function<bool()>& cond, DWORD timeoutMs = 5000);
void PumpFor(DWORD ms);
// Pumps until this thread's queue holds no posted or sent message: what the
// components posted to themselves so far has acted. False after the timeout.
bool PumpPosted(DWORD timeoutMs = 5000);

std::string RecvLine(SOCKET s);  // up to and including LF; empty at end or timeout
std::string RecvExactly(SOCKET s, size_t n);
std::string RecvUntil(SOCKET s, const std::string& marker);
std::string RecvAll(SOCKET s);  // until the peer closes
void SendAll(SOCKET s, const std::string& data);
void ResetConnection(SOCKET s);  // closes with a reset
// An HTTP request as the server sees it: the header and a body of the length it gives.
std::string ReadRequest(SOCKET s);
// Bytes from small numbers, for binary replies.
std::string Bytes(std::initializer_list<int> b);
// A port on which nothing listens.
uint16_t UnusedPort();
