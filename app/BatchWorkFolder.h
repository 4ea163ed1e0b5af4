// A batch run writes each output whole in a folder of its own in the output
// folder ("~<process id>"), from where the output takes its name. The folder is
// remembered as this program's (RememberedFiles.h) from when it is made until
// it is removed, with the mark of its run: a file in it of a name outputs never
// have, holding what no other run writes, which the run keeps open without
// leave to delete it. So a start after a run that was killed removes the
// folder and the part of an output in it, and never a folder of that name
// another program made (even one the system gives the same identity), nor one
// a live run (of another Sonvelt) still writes in.
#pragma once

#include <string>

class TBatchWorkFolder {
public:
  // The run's folder in OutputFolder (with its backslash). One that cannot be
  // made is told by the creation of the output in it; one another program
  // made there is used, but never removed.
  explicit TBatchWorkFolder(const std::string& OutputFolder);
  // Removed once empty, and forgotten once gone.
  ~TBatchWorkFolder();
  TBatchWorkFolder(const TBatchWorkFolder&) = delete;
  TBatchWorkFolder& operator=(const TBatchWorkFolder&) = delete;

  const std::string& GetPath() const { return Path; }  // with its backslash
  // The name this run's folder in OutputFolder has, with its backslash.
  static std::string PathIn(const std::string& OutputFolder);

private:
  std::string Path;
  void* Mark = nullptr;  // the mark's file, open while the run uses the folder
};

// At the start: removes every remembered work folder that is still the one
// remembered and that no live run holds, with what its run left in it.
void RemoveLeftWorkFolders();
