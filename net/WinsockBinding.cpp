/*
 * Loads wsock32.dll at run time when a function from it is first needed, looks functions up by
 * name, caches their addresses and lets the library go once no socket is counted. The call
 * wrappers in the header enter through ws::Entry, which goes on to WinsockEntry or Winsock2Entry
 * and from there to LoadWsock32. The handles, address table, socket count and requested version
 * are shared by all threads and change only under one lock. The resolvers for hosts, ports and
 * protocols call the library through the same wrappers, so the first of them to need it also loads
 * it.
 */
#include "net/WinsockBinding.h"

#include <mutex>

#include "framework/Exceptions.h"
#include "net/MimeUtils.h"
#include "net/NetException.h"

namespace sonvelt::net {
namespace {

// Indexed by ws::EntryId, so the order must match that enum exactly. A name out of place would
// bind one function's address and call it with the signature of another.
const char* const kEntryNames[ws::eEntryCount] = {"WSAStartup",
                                                  "WSACleanup",
                                                  "WSASetLastError",
                                                  "WSAGetLastError",
                                                  "WSACancelAsyncRequest",
                                                  "WSAAsyncGetHostByName",
                                                  "WSAAsyncGetHostByAddr",
                                                  "WSAAsyncSelect",
                                                  "getservbyname",
                                                  "getprotobyname",
                                                  "gethostbyname",
                                                  "gethostbyaddr",
                                                  "gethostname",
                                                  "socket",
                                                  "shutdown",
                                                  "setsockopt",
                                                  "getsockopt",
                                                  "sendto",
                                                  "send",
                                                  "ntohs",
                                                  "listen",
                                                  "ioctlsocket",
                                                  "inet_ntoa",
                                                  "inet_addr",
                                                  "htons",
                                                  "getsockname",
                                                  "getpeername",
                                                  "connect",
                                                  "closesocket",
                                                  "bind",
                                                  "accept",
                                                  "recv",
                                                  "recvfrom",
                                                  "WSAIoctl"};

// The lock has to be recursive because its holders call each other: ws::Entry calls Winsock2Entry,
// which calls WinsockEntry, and DecSocketCount calls UnloadWinsock. As a local static it is built
// on first use, so code that runs during static initialisation elsewhere can already take it.
std::recursive_mutex& BindLock() {
  static std::recursive_mutex m;
  return m;
}
HMODULE gWsock32 = nullptr;
HMODULE gWs2_32 = nullptr;
// Null means not bound yet. An address holds only while its library stays loaded, so UnloadWinsock
// clears the whole table.
void* gEntries[ws::eEntryCount] = {};
int gSocketCount = 0;
uint8_t gReqVerLow = 1, gReqVerHigh = 1;

void LoadWsock32() {
  if (gWsock32) return;
  HMODULE lib = LoadLibraryW(L"wsock32.dll");
  if (!lib) throw ESocketException("Unable to load wsock32.dll - " + SystemErrorMessage(int(GetLastError())));
  gWsock32 = lib;
  auto startup = reinterpret_cast<decltype(&::WSAStartup)>(reinterpret_cast<void*>(GetProcAddress(lib, "WSAStartup")));
  WSADATA data;
  // WSAStartup wants the major version in the low byte, and MAKEWORD takes the low byte first, so
  // gReqVerHigh is the major number. With High 2 and Low 0 the word is 0x0002, which asks for
  // version 2.0.
  int rc = startup ? startup(MAKEWORD(gReqVerHigh, gReqVerLow), &data) : int(GetLastError());
  if (rc != 0) throw ESocketException("Winsock startup error wsock32.dll - " + SystemErrorMessage(rc));
}

// Holds the socket count for the duration of a call, so that no other thread
// unloads the library under it.
struct CountHold {
  CountHold() { IncSocketCount(); }
  ~CountHold() { DecSocketCount(); }
};

}  // namespace

void* WinsockEntry(const std::string& name) {
  std::lock_guard<std::recursive_mutex> g(BindLock());
  LoadWsock32();
  if (name.empty()) return nullptr;
  void* p = reinterpret_cast<void*>(GetProcAddress(gWsock32, name.c_str()));
  if (!p)
    throw ESocketException("Procedure " + name + " not found in wsock32.dll - " +
                           SystemErrorMessage(int(GetLastError())));
  return p;
}

// The empty name makes WinsockEntry load and start wsock32.dll without looking anything up, so
// Winsock has been started before ws2_32.dll is used. If ws2_32.dll fails to load, its handle
// stays null and the next call tries again.
void* Winsock2Entry(const std::string& name) {
  std::lock_guard<std::recursive_mutex> g(BindLock());
  WinsockEntry("");
  if (!gWs2_32) {
    gWs2_32 = LoadLibraryW(L"ws2_32.dll");
    if (!gWs2_32) throw ESocketException("Unable to load ws2_32.dll - " + SystemErrorMessage(int(GetLastError())));
  }
  void* p = reinterpret_cast<void*>(GetProcAddress(gWs2_32, name.c_str()));
  if (!p)
    throw ESocketException("Procedure " + name + " not found in ws2_32.dll - " +
                           SystemErrorMessage(int(GetLastError())));
  return p;
}

void* ws::Entry(EntryId id) {
  std::lock_guard<std::recursive_mutex> g(BindLock());
  // WSAIoctl is a Winsock 2 function and is looked up in ws2_32.dll; the other entries come from
  // wsock32.dll. A failed lookup throws before the assignment, so the slot stays null and a later
  // call looks again.
  if (!gEntries[id]) gEntries[id] = id == eWSAIoctl ? Winsock2Entry(kEntryNames[id]) : WinsockEntry(kEntryNames[id]);
  return gEntries[id];
}

// Does nothing while a socket is counted or when nothing is loaded, so it may be called at any
// time. WSACleanup has to run before the libraries are freed, since its code lives in them.
void UnloadWinsock() {
  std::lock_guard<std::recursive_mutex> g(BindLock());
  if (!gWsock32 || gSocketCount > 0) return;
  if (auto cleanup =
          reinterpret_cast<decltype(&::WSACleanup)>(reinterpret_cast<void*>(GetProcAddress(gWsock32, "WSACleanup"))))
    cleanup();
  if (gWs2_32) FreeLibrary(gWs2_32);
  FreeLibrary(gWsock32);
  // Null handles make the next call load and start the library afresh, and from here until then
  // the requested version can be changed again.
  gWs2_32 = gWsock32 = nullptr;
  for (auto& e : gEntries) e = nullptr;
}

bool IsWinsockLoaded() {
  std::lock_guard<std::recursive_mutex> g(BindLock());
  return gWsock32 != nullptr;
}

void IncSocketCount() {
  std::lock_guard<std::recursive_mutex> g(BindLock());
  ++gSocketCount;
}

void DecSocketCount() {
  std::lock_guard<std::recursive_mutex> g(BindLock());
  // The lock is still held here, so no other thread can raise the count between its drop and the
  // unload.
  if (--gSocketCount < 1) UnloadWinsock();
}

int GetSocketCount() {
  std::lock_guard<std::recursive_mutex> g(BindLock());
  return gSocketCount;
}

uint8_t GetReqVerLow() { return gReqVerLow; }
uint8_t GetReqVerHigh() { return gReqVerHigh; }

bool SetReqVerLow(uint8_t value) {
  std::lock_guard<std::recursive_mutex> g(BindLock());
  // Asking for the version already set succeeds even while the library is loaded. With 1 in force
  // and the library loaded, 1 returns true and 2 returns false.
  if (value == gReqVerLow) return true;
  if (gWsock32) return false;
  gReqVerLow = value;
  return true;
}

bool SetReqVerHigh(uint8_t value) {
  std::lock_guard<std::recursive_mutex> g(BindLock());
  if (value == gReqVerHigh) return true;
  if (gWsock32) return false;
  gReqVerHigh = value;
  return true;
}

std::string LocalHostName() {
  // The count goes back down when the function returns or throws. If no socket is counted
  // elsewhere, that also unloads the library.
  CountHold hold;
  char buf[256] = {};
  if (ws::gethostname(buf, int(sizeof buf)) != 0) throw ESocketException("Winsock Get Host Name failed");
  buf[sizeof buf - 1] = 0;
  return buf;
}

// Maps Winsock codes to fixed English texts, whatever the language of Windows. The 100xx codes are
// socket errors and 11001 to 11004 come from name lookups; a code not listed gets the default text
// and raises nothing.
std::string WinsockErrorText(int code) {
  switch (code) {
    case 0:
      return "No Error";
    case 10004:
      return "Interrupted system call";
    case 10009:
      return "Bad file number";
    case 10013:
      return "Permission denied";
    case 10014:
      return "Bad address";
    case 10022:
      return "Invalid argument";
    case 10024:
      return "Too many open files";
    case 10035:
      return "Operation would block";
    case 10036:
      return "Operation now in progress";
    case 10037:
      return "Operation already in progress";
    case 10038:
      return "Socket operation on non-socket";
    case 10039:
      return "Destination address required";
    case 10040:
      return "Message too long";
    case 10041:
      return "Protocol wrong type for socket";
    case 10042:
      return "Protocol not available";
    case 10043:
      return "Protocol not supported";
    case 10044:
      return "Socket type not supported";
    case 10045:
      return "Operation not supported on socket";
    case 10046:
      return "Protocol family not supported";
    case 10047:
      return "Address family not supported by protocol family";
    case 10048:
      return "Address already in use";
    case 10049:
      return "Address not available";
    case 10050:
      return "Network is down";
    case 10051:
      return "Network is unreachable";
    case 10052:
      return "Network dropped connection on reset";
    case 10053:
      return "Connection aborted";
    case 10054:
      return "Connection reset by peer";
    case 10055:
      return "No buffer space available";
    case 10056:
      return "Socket is already connected";
    case 10057:
      return "Socket is not connected";
    case 10058:
      return "Can't send after socket shutdown";
    case 10059:
      return "Too many references: can't splice";
    case 10060:
      return "Connection timed out";
    case 10061:
      return "Connection refused";
    case 10062:
      return "Too many levels of symbolic links";
    case 10063:
      return "File name too long";
    case 10064:
      return "Host is down";
    case 10065:
      return "No route to host";
    case 10066:
      return "Directory not empty";
    case 10067:
      return "Too many processes";
    case 10068:
      return "Too many users";
    case 10069:
      return "Disc quota exceeded";
    case 10070:
      return "Stale NFS file handle";
    case 10071:
      return "Too many levels of remote in path";
    case 10091:
      return "Network sub-system is unusable";
    case 10092:
      return "WinSock DLL cannot support this application";
    case 10093:
      return "WinSock not initialized";
    case 11001:
      return "Host not found";
    case 11002:
      return "Non-authoritative host not found";
    case 11003:
      return "Non-recoverable error";
    case 11004:
      return "No Data";
    default:
      return "Not a WinSock error";
  }
}

// For example, 10061 gives "Connection refused (#10061)".
std::string WinsockErrorMessage(int code) { return WinsockErrorText(code) + " (#" + std::to_string(code) + ")"; }

std::string SystemErrorMessage(int code) {
  return SysErrorMessage(uint32_t(code)) + " (#" + std::to_string(code) + ")";
}

bool IsDottedAddress(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '.') return false;
  int dots = 0;
  uint32_t part = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      part = part * 10 + uint32_t(c - '0');
      // Stops long digit runs before part can overflow: it is at most 100000 before a step, so it
      // never exceeds 1000009.
      if (part > 100000) return false;
    } else if (c == '.') {
      // Each dot closes the number before it and must have a digit right after it, which rules out
      // empty numbers and a trailing dot.
      if (++dots > 3 || part > 255 || i + 1 >= text.size() || text[i + 1] < '0' || text[i + 1] > '9') return false;
      part = 0;
    } else {
      // The first other character ends the address; from there on only spaces may follow.
      for (; i < text.size(); ++i)
        if (text[i] != ' ') return false;
      break;
    }
  }
  // The last number has no dot after it, so its range is checked here. Empty text has no dots and
  // gives false.
  return dots == 3 && part <= 255;
}

// Skips leading spaces and stops at the first character that is not a digit, so "80abc" gives 80.
// Text without a leading number gives 0, the same as "0".
uint32_t ParseLeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  uint32_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + uint32_t(text[i] - '0');
  return n;
}

uint32_t ResolveHost(const std::string& text) {
  if (text.empty()) throw ESocketException("Winsock Resolve Host: '" + text + "' Invalid Hostname.");
  if (IsDottedAddress(text)) {
    uint32_t a = ws::inet_addr(Trim(text).c_str());
    if (a == INADDR_NONE && Trim(text) != "255.255.255.255")
      throw ESocketException("Winsock Resolve Host: '" + text + "' Invalid IP address.");
    return a;
  }
  hostent* h = ws::gethostbyname(text.c_str());
  if (!h || !h->h_addr_list || !h->h_addr_list[0])
    throw ESocketException("Winsock Resolve Host: Cannot convert host address '" + text + "' - " +
                           WinsockErrorMessage(ws::WSAGetLastError()));
  uint32_t a;
  // The hostent belongs to Winsock and a later lookup on the thread may overwrite it, so the
  // address is copied out. Its four bytes are already in network order, as inet_addr returns them
  // too.
  memcpy(&a, h->h_addr_list[0], 4);
  return a;
}

uint16_t ResolvePort(const std::string& port, const std::string& proto) {
  if (port.empty()) throw ESocketException("Winsock Resolve Port: Invalid Port.");
  if (proto.empty()) throw ESocketException("Winsock Resolve Port: Invalid Proto.");
  // The first character alone decides: a digit means a number, anything else, even a space, a
  // service name to look up with the protocol.
  if (port[0] >= '0' && port[0] <= '9') return uint16_t(ParseLeadingNumber(port));
  servent* s = ws::getservbyname(port.c_str(), proto.c_str());
  if (!s)
    throw ESocketException("Winsock Resolve Port: Cannot convert port '" + port + "' - " +
                           WinsockErrorMessage(ws::WSAGetLastError()));
  // s_port is in network order. For port 80 the bytes are 00 50, read on a little-endian machine
  // as 0x5000, and ntohs turns that into 0x0050.
  return ws::ntohs(u_short(s->s_port));
}

int ResolveProto(const std::string& text) {
  if (text.empty()) throw ESocketException("Winsock Resolve Proto: Invalid Protocol.");
  if (text[0] >= '0' && text[0] <= '9') return int(ParseLeadingNumber(text));
  std::string p = LowerCase(Trim(text));
  // These three common names are answered without the system's protocol database; other names are
  // looked up there, trimmed and in lower case.
  if (p == "tcp") return IPPROTO_TCP;
  if (p == "udp") return IPPROTO_UDP;
  if (p == "raw") return IPPROTO_RAW;
  protoent* pe = ws::getprotobyname(p.c_str());
  if (!pe)
    throw ESocketException("Winsock Resolve Proto: Cannot convert protocol '" + text + "' - " +
                           WinsockErrorMessage(ws::WSAGetLastError()));
  return pe->p_proto;
}

std::string DottedAddress(uint32_t a) {
  auto* b = reinterpret_cast<const uint8_t*>(&a);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

}  // namespace sonvelt::net
