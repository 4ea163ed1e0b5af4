// A recorder whose devices, lines and blocks the test decides, and clocks the test
// moves; for the recording window's tests.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/RecordingClock.h"
#include "engine/devices/TAudioRecord2.h"

// The test scripts the devices through static members, which it can set before the window makes
// its recorder, and reads back what the window did from Calls. Blocks go from Deliver into a
// queue, the end-of-block event announces them, and GetRecordedBlock takes them out. Devices and
// lines count from 1, with 0 for none.
class TFakeRecord : public TAudioRecord2 {
  SONVELT_CLASS(TFakeRecord, TAudioRecord2)
public:
  struct TDevice {
    std::string Name;
    bool Usable = true;
    std::vector<std::string> Lines;
    int SelectedLine = 0;  // 1 .. ; 0 none (a device without a selector)
  };
  static inline std::vector<TDevice> Devices;
  static inline int Default = 1;
  static inline bool FailStart = false;
  static inline std::vector<std::string> Calls;
  static inline TFakeRecord* Last = nullptr;
  static inline std::map<std::string, int> Volumes;  // by line name

  explicit TFakeRecord(TComponent* AOwner) : TAudioRecord2(AOwner) { Last = this; }
  ~TFakeRecord() override {
    // Only the newest recorder clears the pointer, so destroying an older one leaves Last on its
    // successor.
    if (Last == this) Last = nullptr;
  }
  // The static state outlives each recorder, so a test that skips this inherits the devices,
  // volumes and calls of the one before. Last is left to the constructor and destructor.
  static void Reset() {
    Devices = {{"Microphone", true, {"Mic", "Line"}, 2}};
    Default = 1;
    FailStart = false;
    Calls.clear();
    Volumes = {{"Mic", 32768}, {"Line", 13107}};
  }

  int GetDeviceCount() override { return static_cast<int>(Devices.size()); }
  int GetDefaultDevice() override { return Default; }
  void SelectDevice(int D) override {
    // A number out of range leaves no device selected, though the log keeps the number asked for:
    // with one device, 3 logs "SelectDevice 3" and selects 0.
    Device = D >= 1 && D <= GetDeviceCount() ? D : 0;
    Log("SelectDevice " + std::to_string(D));
  }
  int GetSelectedDevice() const override { return Device; }
  std::string GetDeviceName() override { return Device ? At().Name : ""; }
  bool IsDeviceUsable() override { return Device && At().Usable; }
  int GetLineCount() override { return Device ? static_cast<int>(At().Lines.size()) : 0; }
  // Only points at the line the other line methods speak of; it neither logs nor changes the
  // device's own selection.
  void SelectLine(int L) override { Line = L; }
  std::string GetLineName() override { return LineName(); }
  bool IsLineSelected() override { return Device && At().SelectedLine == Line; }
  void SetLineSelected(bool S) override {
    Log("SetLineSelected " + LineName() + " " + std::to_string(S));
    // Selecting a line replaces the device's earlier one. Passing false is logged but changes
    // nothing.
    if (S && Device) Devices[static_cast<size_t>(Device - 1)].SelectedLine = Line;
  }
  bool HasLineVolume() override { return Volumes.count(LineName()) > 0; }
  // Asks HasLineVolume first because operator[] would add an entry, and the line would from then
  // on seem to have a volume.
  int GetLineVolume() override { return HasLineVolume() ? Volumes[LineName()] : 0; }
  void SetLineVolume(int V) override {
    Log("SetLineVolume " + LineName() + " " + std::to_string(V));
    Volumes[LineName()] = V;
  }
  void SetSkipSilence(bool S) override { Log("SetSkipSilence " + std::to_string(S)); }
  void SetAttackLevel(int V) override { Log("SetAttackLevel " + std::to_string(V)); }
  void SetAttackTime(int V) override { Log("SetAttackTime " + std::to_string(V)); }
  void SetReleaseLevel(int V) override { Log("SetReleaseLevel " + std::to_string(V)); }
  void SetReleaseTime(int V) override { Log("SetReleaseTime " + std::to_string(V)); }
  void SetFormat(int Rate, int Channels) override {
    Log("SetFormat " + std::to_string(Rate) + " " + std::to_string(Channels));
  }
  void SetBlockSize(int Ms) override { Log("SetBlockSize " + std::to_string(Ms)); }
  void StartCapture() override {
    Log("StartCapture");
    // With FailStart the call is still logged, but capturing stays off and GetErrorState reports
    // 2.
    Capturing = !FailStart;
  }
  void StopCapture() override {
    // Held blocks are delivered while Capturing is still true, so handlers see a running recorder.
    // The list is emptied before the first delivery, so a stop from within a handler cannot
    // deliver them twice. Stopping an idle recorder does nothing and logs nothing.
    if (Capturing) {
      Log("StopCapture");
      // As the device hands over what it had recorded when stopped.
      for (const TSampleArray& B : std::exchange(HeldAtStop, {})) Deliver(B);
    }
    Capturing = false;
  }
  bool IsCapturing() const override { return Capturing; }
  int GetErrorState() override { return FailStart ? 2 : 0; }
  TSampleArray GetRecordedBlock() override {
    // Oldest block first, one a call; an empty array means none is waiting.
    if (Pending.empty()) return {};
    TSampleArray B = Pending.front();
    Pending.pop_front();
    return B;
  }

  // The device filled a block.
  void Deliver(const TSampleArray& Block) {
    // Queued before the event fires, so that the handler can fetch the block at once.
    Pending.push_back(Block);
    OnEndArrayRecord(this);
  }
  bool Capturing = false;
  // Blocks the device still holds: the next stop delivers them.
  std::vector<TSampleArray> HeldAtStop;

private:
  // Needs a selected device: with Device 0 the index wraps round and at() throws, hence the
  // callers' checks.
  const TDevice& At() const { return Devices.at(static_cast<size_t>(Device - 1)); }
  // SelectLine stores any number, so the range is checked here; out of range gives an empty name.
  std::string LineName() const {
    return Device && Line >= 1 && Line <= static_cast<int>(At().Lines.size())
               ? At().Lines[static_cast<size_t>(Line - 1)]
               : "";
  }
  static void Log(const std::string& S) { Calls.push_back(S); }
  int Device = 0, Line = 0;
  std::deque<TSampleArray> Pending;
};

// Clocks the test moves by hand.
struct TFakeClocks {
  static inline std::int64_t Ticks = 1000000;
  static inline TDateTime Now = 0;
  static std::int64_t GetTicks() { return Ticks; }
  static TDateTime GetNow() { return Now; }
  static void Install() {
    // Replaces the clock functions for the whole program until Remove puts the system's back. The
    // fake times are not reset, so they run on from one test to the next.
    TRecordingClock::Ticks = &GetTicks;
    TRecordingClock::Now = &GetNow;
  }
  static void Remove() {
    TRecordingClock::Ticks = &TRecordingClock::SystemTicks;
    TRecordingClock::Now = &TRecordingClock::SystemNow;
  }
  // Both clocks go on by Ms.
  static void Advance(std::int64_t Ms) {
    Ticks += Ms;
    // Ticks count milliseconds but Now counts days, so half a day, 43200000 ms, adds 0.5 here.
    Now += static_cast<double>(Ms) / MSecsPerDay;
  }
};
