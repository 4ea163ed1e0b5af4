/*
 * Writes trace lines to an event, the debugger and a file, as LogOptions selects. DoLog is the
 * entry point: under the lock it adds the stamp and serves each chosen target, and the file is
 * opened by the first line that needs it. Changing the file name or calling CloseLogFile closes
 * it, and the next line opens it again.
 */
#include "net/NetLogger.h"

#include <cstdio>

#include "framework/ClassRegistry.h"
#include "framework/FileUtils.h"
#include "framework/Published.h"
#include "net/NetException.h"

namespace sonvelt::net {
namespace {
// The constant exists for its initialiser, which registers the class during static initialisation.
const bool NetLoggerRegistered = (RegisterClass(TNetLogger::StaticClass()), true);
}  // namespace

SONVELT_PUBLISHED(TNetLogger, P) {
  using L = TNetLogger;
  P.Set("LogOptions", &L::GetLogOptions, &L::SetLogOptions,
        {"loDestEvent", "loDestFile", "loDestOutDebug", "loAddStamp", "loWsockErr", "loWsockInfo", "loWsockDump",
         "loSslErr", "loSslInfo", "loSslDump", "loProtSpecErr", "loProtSpecInfo", "loProtSpecDump"})
      .Default(TLogOptions{});
  P.String("LogFileName", &L::GetLogFileName, &L::SetLogFileName);
  P.Enum("LogFileOption", &L::GetLogFileOption, &L::SetLogFileOption, {"lfoAppend", "lfoOverwrite"}).Default(lfoAppend);
  P.EventAt<TNetLogEvent>("OnNetLogEvent", [](L* l) -> TNetLogEvent& { return l->OnNetLogEvent; });
}

std::string LogTimeStamp() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u:%03u", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  return buf;
}

TNetLogger::TNetLogger(TComponent* AOwner) : TComponent(AOwner) {}

void TNetLogger::BeforeDestruction() {
  {
    // Closing is set under the lock, so a DoLog in another thread either finishes first or finds
    // the flag and returns. The inner block releases the lock before the inherited method runs.
    TLock h(Section.get());
    Closing = true;
    File.reset();
  }
  TComponent::BeforeDestruction();
}

TNetLogger::~TNetLogger() = default;

TLogOptions TNetLogger::GetLogOptions() {
  TLock h(Section.get());
  return LogOptions;
}

void TNetLogger::SetLogOptions(TLogOptions value) {
  TLock h(Section.get());
  LogOptions = value;
}

// DoLog does not check the kind of message against the options, so callers ask here first.
bool TNetLogger::Wants(TLogOption option) { return GetLogOptions().Contains(option); }

std::string TNetLogger::GetLogFileName() {
  TLock h(Section.get());
  return LogFileName;
}

void TNetLogger::SetLogFileName(const std::string& value) {
  TLock h(Section.get());
  if (value == LogFileName) return;
  File.reset();
  LogFileName = value;
}

TLogFileOption TNetLogger::GetLogFileOption() {
  TLock h(Section.get());
  return LogFileOption;
}

void TNetLogger::SetLogFileOption(TLogFileOption value) {
  TLock h(Section.get());
  // Takes effect at the next opening; a file already open is left as it is.
  LogFileOption = value;
}

void TNetLogger::SetOnNetLogEvent(TNetLogEvent value) {
  TLock h(Section.get());
  OnNetLogEvent = value;
}

void TNetLogger::OpenLogFile() {
  // DoLog already holds this lock when it gets here through WriteToLogFile, so the section must
  // allow the same thread to enter twice.
  TLock h(Section.get());
  // The old handle goes first, since its deny-write sharing would block opening the same file
  // again.
  File.reset();
  if (LogFileName.empty()) throw ELoggerException("File name empty");
  // A missing file is created empty and closed at once, so that the open below serves new and
  // existing files alike.
  if (!FileExists(LogFileName)) Free(TFileStream::Create(LogFileName, fmCreate | fmShareDenyNone));
  File.reset(TFileStream::Create(LogFileName, fmOpenReadWrite | fmShareDenyWrite));
  if (LogFileOption == lfoOverwrite)
    File->SetSize(0);
  else
    File->SetPosition(File->GetSize());
}

void TNetLogger::CloseLogFile() {
  TLock h(Section.get());
  File.reset();
}

// Expects the caller to hold the lock, as DoLog does.
void TNetLogger::WriteToLogFile(const std::string& line) {
  if (!File) OpenLogFile();
  std::string l = line + "\r\n";
  File->Write(l.data(), int32_t(l.size()));
}

void TNetLogger::DoLog(TObject* sender, TLogOption option, const std::string& msg) {
  TLock h(Section.get());
  if (Closing) return;
  std::string line = LogOptions.Contains(loAddStamp) ? LogTimeStamp() + " " + msg : msg;
  // The handler runs inside the lock, so other threads that log wait until it returns.
  if (LogOptions.Contains(loDestEvent) && OnNetLogEvent) OnNetLogEvent(sender, option, line);
  if (LogOptions.Contains(loDestOutDebug)) OutputDebugStringA(line.c_str());
  // The file comes last: if opening it raises an exception, the other targets already have the
  // line.
  if (LogOptions.Contains(loDestFile)) WriteToLogFile(line);
}

}  // namespace sonvelt::net
