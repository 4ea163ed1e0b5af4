/*
 * Words the messages about files that another program changed while the engine was using them or
 * after audio was taken from them. RaisedText serves facts about a single file and is handed over
 * through GiveFileChangeWords; the other public functions are given what was found and return a
 * finished text. They share the small helpers for document names, times and lists of places, so
 * the same event reads alike in each message. Nothing here examines a file or changes a document.
 */
#include "engine/document/FileChangeText.h"

#include <cstdio>

#include "engine/disk/DiskFile.h"
#include "engine/files/SaveFormats.h"

namespace {

const char* KindWords(TFileChangeKind kind) {
  switch (kind) {
    case TFileChangeKind::Cut:
      return "cut short";
    case TFileChangeKind::Replaced:
      return "moved, deleted or replaced";
    default:
      return "changed";
  }
}

// "since it was opened".
const char* CameInWords(TFileCameIn how) {
  switch (how) {
    case TFileCameIn::Inserted:
      return "inserted";
    case TFileCameIn::Mixed:
      return "mixed in";
    default:
      return "opened";
  }
}

// A document without a name yet is "the document".
std::string DocumentWords(const std::string& document) {
  return document.empty() ? "the document" : "the document \"" + document + "\"";
}

// A file that is both shorter and different counts as changed, since "cut short" would tell only
// half of it.
bool OnlyCutShort(const THeldAudioCheck::TFile& f) { return f.Cut && !f.Differs; }

// As the time display shows it: 0:01:05.250.
std::string ChangeTimeText(int64_t frames, int rate) {
  // Whole milliseconds, rounded down: 2877525 frames at 44100 Hz are 65250 ms, "0:01:05.250". A
  // rate of zero or less gives time zero instead of a division by zero.
  const int64_t ms = rate > 0 ? frames * 1000 / rate : 0;
  char text[40];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return text;
}

// "from A to B, C to D and E to F", the first few of many and how many more.
std::string ChangeRunsText(const std::vector<TFrameRun>& runs, int rate) {
  constexpr size_t kNamed = 3;
  // Four runs are all named; five or more name three. What is left over is therefore at least 2,
  // and the plural "other places" holds.
  const size_t named = runs.size() > kNamed + 1 ? kNamed : runs.size();
  std::string text = "from ";
  for (size_t i = 0; i < named; ++i) {
    // The last run gets "and" only when all are named; otherwise the closing count brings its own
    // "and".
    if (i > 0) text += i + 1 == named && named == runs.size() ? " and " : ", ";
    text += ChangeTimeText(runs[i].first, rate) + " to " + ChangeTimeText(runs[i].second, rate);
  }
  if (named < runs.size()) text += " and in " + std::to_string(runs.size() - named) + " other places";
  return text;
}

std::string RaisedText(const TFileChangeFact& f) {
  // Shared beginning of the sentences below, except for AudioGone, which opens with the audio and
  // not with the file.
  const std::string file = "The file \"" + f.Path + "\" was " + KindWords(f.Kind) + " by another program ";
  switch (f.When) {
    case TFileChangeWhen::WhileTaken:
      return file + "while it was being read: nothing of it was taken. Try again once that program is done with it.";
    case TFileChangeWhen::WhileMixedIn:
      return file +
             "while it was being mixed in: nothing of it was mixed. Try again once that program is done with it.";
    case TFileChangeWhen::WhileSavedTo:
      return file +
             "while the document was being saved to it: nothing was written, and the file is as that program "
             "left it.";
    case TFileChangeWhen::AudioGone:
      return "The audio read from \"" + f.Path + "\" is no longer there: the file was " + KindWords(f.Kind) +
             " by another program since it was " + CameInWords(f.CameIn) + ".";
    default:
      return file + "while it was being read.";
  }
}

}  // namespace

// The one place where RaisedText is put to use.
void GiveFileChangeWords() { SetFileChangeWords(RaisedText); }

// These endings begin with a space so that they can be appended directly to a finished sentence.
const char kFileChangeNotCarriedOut[] = " The command was not carried out.";
const char kFileChangePlayingStopped[] = " Playing stopped.";
const char kFileChangeInNoFile[] = " The document is in no file now: Save asks for a name first.";

std::string FileChangeText(const std::vector<THeldAudioCheck::TFile>& files, const std::vector<TFrameRun>& lost,
                           int rate, int64_t length, bool historyLost, const std::string& document) {
  std::string text;
  bool onlyCut = true;
  for (const THeldAudioCheck::TFile& f : files) {
    const bool cut = OnlyCutShort(f);
    // One file that changed in any other way is enough to make the whole text speak of changed
    // parts instead of missing ones.
    onlyCut = onlyCut && cut;
    text += "The file \"" + f.Path + "\" was " + (cut ? "cut short" : "changed") + " by another program since it was " +
            CameInWords(f.How) + ". ";
  }
  const std::string where = onlyCut ? (files.size() > 1 ? "in the parts that are gone" : "in the part that is gone")
                                    : "in the parts that changed";
  const std::string named = DocumentWords(document);
  // A single run from frame 0 to the document's end or beyond means that everything is lost.
  // Otherwise the lost places are listed, or, with none lost now, only the history or nothing at
  // all is reported.
  if (lost.size() == 1 && lost[0].first == 0 && lost[0].second >= length) {
    // Nothing is kept: no "rest" to speak of.
    text += "All of the audio of " + named + " was " + where + ": it is lost, and silence now.";
    // "So is" leans on the "it is lost" just before it, so this sentence cannot stand first.
    if (historyLost) text += " So is what Undo or Redo would bring back from there.";
  } else if (!lost.empty()) {
    text +=
        "The audio of " + named + " " + ChangeRunsText(lost, rate) + " was " + where + ": it is lost, and silence now.";
    if (historyLost) text += " So is what Undo or Redo would bring back from there.";
    text += " The rest of the document is kept as it was.";
  } else if (historyLost) {
    text += "Nothing " + named + " holds now was " + where +
            ", but some of what Undo or Redo would bring back "
            "was: that is lost, and silence now. The rest is kept as it was.";
  } else {
    text += "The audio " + named + " holds from there is still as it was: nothing is lost.";
  }
  return text;
}

std::string HistoryLossText(const char* command, const THistoryLoss& loss) {
  std::string names;
  bool onlyCut = true;
  for (size_t i = 0; i < loss.Files.size(); ++i) {
    // Two names are joined by "and"; with three, a comma comes first and "and" before the last.
    if (i > 0) names += i + 1 == loss.Files.size() ? " and " : ", ";
    names += "\"" + loss.Files[i].Path + "\"";
    onlyCut = onlyCut && OnlyCutShort(loss.Files[i]);
  }
  const bool one = loss.Files.size() == 1;
  // Several files may have come in by different ways, so they share the general word "opened".
  const char* how = one ? CameInWords(loss.Files[0].How) : "opened";
  return std::string("The audio that ") + command + " brought back " + ChangeRunsText(loss.Runs, loss.Rate) +
         " is lost, and silence now: " + (one ? "the file " : "the files ") + names + " it was read from " +
         (one ? "was " : "were ") + (onlyCut ? "cut short" : "changed") + " by another program since " +
         (one ? "it was " : "they were ") + how + ". The rest of it is as it was.";
}

std::string NamedFileChangedText(const std::string& path, bool saved, bool gone, const std::string& document) {
  // A missing file and one replaced in place get different sentences; saved only chooses how the
  // document's tie to the file is told.
  if (gone)
    return "The file \"" + path + "\" that " + DocumentWords(document) + " was " +
           (saved ? "saved to" : "opened from") +
           " is no longer on disk: another program moved, renamed or deleted it.";
  return "The file \"" + path + "\" on disk is no longer the one " + DocumentWords(document) + " was " +
         (saved ? "saved to" : "opened from") + ": another program changed it.";
}

std::string TagsChangedText(const std::string& path, bool saved, const std::string& document) {
  return "The tags of the file \"" + path +
         "\" (what it holds beside its audio) were changed by another program since " + DocumentWords(document) +
         " was " + (saved ? "saved to" : "opened from") + " it; its audio is as it was. " +
         // Save names a file of a kind it does not write first.
         (SaveFormatOfExt(DiskFileExtension(path))
              ? "The document stays on its file: saving it writes its own tags in place of the new ones."
              : "The document stays on its file; Save asks for a name first, since Sonvelt does not write files of its "
                "kind.");
}

// Uses only the path and kind of the fact; how the file came in and when it changed do not alter
// the text.
std::string BatchSourceChangedText(const TFileChangeFact& fact) {
  return "The file \"" + fact.Path + "\" was " + KindWords(fact.Kind) +
         " by another program since the conversion began: nothing of it was converted, and no output was written "
         "for it.";
}
