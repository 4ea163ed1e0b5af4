// The file floor (engine/disk), the engine's lowest: files of bytes on disk
// and the engine's error, which the format layer and every family stand on.
// Nothing here knows audio. It may include `framework`, and nothing else of
// the tree.
//
// Which file to use:
// - TDiskFile (DiskFile.h): a file read or written from start to end, or
//   sought in, by the format layer (engine/codecs); failures raise EDiskError.
//   TOutputFile (OutputFile.h) gives one written beside its target and put
//   in its place once whole.
// - TRawFile (RawFile.h): the same above the format layer (engine/files and
//   up), for the engine's own formats; failures raise EAudioError.
// - TPointerFile (PointerFile.h): a handle opened and held elsewhere (a held
//   source file, a working file), read or written at offsets many times over
//   its life: it seeks only when the offset is not where the last call left
//   it, since under Wine every seek or offset call is a round trip.
// A file another program may change while it is read: TFileWatch
// (FileWatch.h), or held with its fingerprints (engine/store/SourceFile.h).
//
// The engine's one exception class: every failed engine call raises it with a
// message a user can read.
#pragma once
#include "engine/disk/DiskError.h"
#include "framework/Exceptions.h"

class EAudioError : public Exception {
  SONVELT_CLASS(EAudioError, Exception)
public:
  using Exception::Exception;
  // The system's error code (GetLastError) when the system refused a file the
  // engine reads or writes (a full disk, a folder gone); 0 otherwise.
  std::uint32_t SystemError = 0;
};

// Runs call; an EDiskError it raises (the floor's, and the format layer's)
// reaches the caller as EAudioError.
template <class F>
decltype(auto) AsAudioError(F&& call) {
  try {
    return call();
  } catch (const EDiskError& e) {
    EAudioError Error(e.what());
    Error.SystemError = e.SystemError;
    throw Error;
  }
}
