/*
 * Builds fixtures as bytes and puts them where the engine can reach them. A WAV image grows in a
 * vector through the little-endian Put helpers, goes to disk in a TTempFolder, is opened by an
 * editor, and what the editor saves comes back through ReadBytes and DataChunk. PumpUntil runs the
 * calling thread's messages while it polls a condition, and Settle uses it to drain the queue.
 * Measuring or deleting a folder first waits for released working files, which would otherwise
 * still be listed.
 */
#include "EngineTestSupport.h"

#include <windows.h>

#include <cstring>

#include "engine/store/WorkingFile.h"
#include "framework/Unicode.h"
#include "tests/support/QueueEmpty.h"

namespace {

// Low byte first, as RIFF stores numbers: 0x1234 becomes 34 12.
void Put16(TBytes& v, uint16_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); }
void Put32(TBytes& v, uint32_t x) {
  v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
}
// Takes exactly four characters, so id must have at least that many; no terminator is written.
void PutId(TBytes& v, const char* id) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(id[i]));
}

}  // namespace

TTempFolder::TTempFolder() {
  wchar_t base[MAX_PATH + 1]{};
  GetTempPathW(MAX_PATH + 1, base);
  static int counter = 0;
  // The process id separates test programs running side by side, the counter the folders of one
  // program. The accented letter makes every path under Folder non-ASCII.
  std::wstring dir = std::wstring(base) + L"sonvelt-engine-test-\u00e9" + std::to_wstring(GetCurrentProcessId()) +
                     L"-" + std::to_wstring(++counter);
  CreateDirectoryW(dir.c_str(), nullptr);
  Folder = WideToUtf8(dir);
}

TTempFolder::~TTempFolder() {
  WaitForReleasedWorkingFiles();  // working files of the test's blocks
  // RemoveDirectoryW takes only an empty directory, so the files go first. List leaves out
  // subfolders, so a test that makes one has to remove it itself.
  for (const std::string& f : List()) DeleteFileW(Utf8ToWide(File(f)).c_str());
  RemoveDirectoryW(Utf8ToWide(Folder).c_str());
}

std::vector<std::string> TTempFolder::ListOf(const std::string& folder) {
  std::vector<std::string> out;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(Utf8ToWide(folder + "\\*").c_str(), &fd);
  // A folder that cannot be searched gives an empty list, the same as one without files.
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    // This also drops the "." and ".." entries.
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.push_back(WideToUtf8(fd.cFileName));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return out;
}

int64_t TTempFolder::Bytes() const {
  WaitForReleasedWorkingFiles();
  int64_t bytes = 0;
  for (const std::string& name : List()) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A file that vanishes after the listing counts as nothing.
    if (GetFileAttributesExW(Utf8ToWide(File(name)).c_str(), GetFileExInfoStandard, &data))
      bytes += int64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  }
  return bytes;
}

void WriteBytes(const std::string& path, const TBytes& bytes) {
  // CREATE_ALWAYS replaces an earlier file, so a test can reuse one name for several cases.
  HANDLE h = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
  CloseHandle(h);
}

TBytes ReadBytes(const std::string& path) {
  HANDLE h = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  TBytes out(GetFileSize(h, nullptr));
  DWORD n = 0;
  ReadFile(h, out.data(), DWORD(out.size()), &n, nullptr);
  CloseHandle(h);
  return out;
}

TBytes MakeWav(uint16_t tag, int bits, int channels, int rate, const TBytes& data, const TBytes& extra, bool floatSub) {
  TBytes fmt;
  Put16(fmt, tag);
  Put16(fmt, uint16_t(channels));
  Put32(fmt, uint32_t(rate));
  // For 16-bit stereo at 8000 Hz this is 32000 bytes a second, and the frame size below is 4.
  Put32(fmt, uint32_t(rate * channels * bits / 8));
  Put16(fmt, uint16_t(channels * bits / 8));
  Put16(fmt, uint16_t(bits));
  // The extension is 22 bytes: valid bits 2, channel mask 4, sub-format 16. Without it fmt is 16
  // bytes, which puts the data size at offset 40 and the audio at 44; tests patch and cut files at
  // those offsets.
  if (tag == 0xFFFE) {
    Put16(fmt, 22);
    Put16(fmt, uint16_t(bits));
    Put32(fmt, channels == 1 ? 4 : channels == 2 ? 3 : (1u << channels) - 1);  // the standard order
    Put16(fmt, floatSub ? 3 : 1);
    const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), tail, tail + 14);
  }
  TBytes body;
  PutId(body, "WAVE");
  PutId(body, "fmt ");
  Put32(body, uint32_t(fmt.size()));
  body.insert(body.end(), fmt.begin(), fmt.end());
  PutId(body, "data");
  Put32(body, uint32_t(data.size()));
  body.insert(body.end(), data.begin(), data.end());
  // The pad byte is not counted in the data size but is in the RIFF size: 9 bytes of audio are
  // announced as 9 and take 10.
  if (data.size() & 1) body.push_back(0);
  body.insert(body.end(), extra.begin(), extra.end());
  TBytes out;
  PutId(out, "RIFF");
  Put32(out, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TBytes DataChunk(const TBytes& wav) {
  size_t p = 12;
  while (p + 8 <= wav.size()) {
    // The top byte is widened to unsigned first, since 0x80 or more shifted by 24 does not fit an
    // int.
    uint32_t n = uint32_t(wav[p + 4] | wav[p + 5] << 8 | wav[p + 6] << 16 | uint32_t(wav[p + 7]) << 24);
    if (!std::memcmp(&wav[p], "data", 4)) return TBytes(wav.begin() + p + 8, wav.begin() + p + 8 + n);
    // Steps over header, content and pad byte: from 12, a 16-byte fmt chunk leads to 36.
    p += 8 + n + (n & 1);
  }
  return {};
}

TBytes InfoChunk(const std::vector<std::pair<std::string, std::string>>& items) {
  TBytes body;
  PutId(body, "INFO");
  for (auto& [id, text] : items) {
    PutId(body, id.c_str());
    // The size counts the terminating zero but not the padding: "Piped" gives 6 and no pad,
    // "Writer" gives 7 and one pad byte.
    Put32(body, uint32_t(text.size() + 1));
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    if ((text.size() + 1) & 1) body.push_back(0);
  }
  TBytes out;
  PutId(out, "LIST");
  Put32(out, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<float> Pcm16Floats(const TBytes& data) {
  std::vector<float> v(data.size() / 2);
  for (size_t i = 0; i < v.size(); ++i) {
    int16_t s;
    std::memcpy(&s, &data[i * 2], 2);
    // Dividing by a power of two is exact, so tests can compare with ==: -32768 gives -1, 16384
    // gives 0.5.
    v[i] = s / 32768.0f;
  }
  return v;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  DWORD start = GetTickCount();
  while (!done()) {
    // The unsigned difference stays right when the tick count wraps. done() is asked first, so a
    // condition already met succeeds even with a timeout of 0.
    if (int(GetTickCount() - start) > timeoutMs) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    Sleep(1);
  }
  return true;
}

bool Settle(int timeoutMs) {
  MSG m;
  // PumpUntil would not touch the queue if QueueEmpty held at once, hence this peek, which leaves
  // any message in place.
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
  return PumpUntil(QueueEmpty, timeoutMs);
}

TOwned<TAudioEditor2> EditorWith(const std::vector<float>& samples, int channels, int rate) {
  auto e = Make<TAudioEditor2>();
  e->NewAudioFile(rate, channels);
  if (!samples.empty()) {
    e->InsertSamples(samples);
    e->ZoomFull();
  }
  return e;
}

std::vector<float> AllSamples(const TAudioEditor2& editor) {
  return editor.GetAudio().Read(0, editor.GetAudio().GetLength());
}

std::vector<float> Ramp(int count, float start, float step, float scale) {
  std::vector<float> v(static_cast<size_t>(count));
  // The defaults give 1/64, 2/64, 3/64 and so on, which float holds exactly.
  for (int i = 0; i < count; ++i) v[size_t(i)] = (start + step * float(i)) * scale;
  return v;
}

// Replaces handlers set before. The handlers call into this log, so it must live as long as e can
// raise events.
void TEventLog::Attach(TAudioEditor2& e) {
  e.OnChangePosition = Bind(this, &TEventLog::Position);
  e.OnChangePlayPosition = Bind(this, &TEventLog::PlayPosition);
  e.OnBlockOperation = Bind(this, &TEventLog::Block);
  e.OnEndOperation = Bind(this, &TEventLog::EndOperation);
  e.OnMeter = Bind(this, &TEventLog::Meter);
  e.OnEndPlay = Bind(this, &TEventLog::EndPlay);
  e.OnChangeMarker = Bind(this, &TEventLog::Marker);
}

std::string OpenError(TAudioEditor2& editor, const std::string& path) {
  try {
    editor.OpenAudioFile(path, 0);
    return "opened";
  } catch (const EAudioError& e) {
    return e.what();
  }
}
