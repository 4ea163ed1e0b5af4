// File-name routines shared by the windows and dialogs. Paths are UTF-8 with "\".
#pragma once

#include <functional>
#include <string>
#include <vector>

std::string IncludeBackslash(const std::string& Path);
// The path without the extension of its file-name part.
std::string StripFileExt(const std::string& Path);
// Folder + FileName, or folder + "name(N).ext" for the first N from 1 whose file does
// not exist yet (N stops at 32767) and that Taken, when given, does not hold: a path
// given already to another file not yet written.
// With Fit, each name is fitted as FittedFileName fits it, its number kept whole.
std::string MakeUniqueFileName(const std::string& FileName, const std::string& Folder,
                               const std::function<bool(const std::string& Path)>& Taken = nullptr, bool Fit = false);
// Puts the finished file at Source under the first name MakeUniqueFileName
// gives for FileName in Folder that is free when the name is taken (by a move
// that fails when a file is there): a file that appeared at a name meanwhile,
// whoever put it there, keeps it. Returns the name taken; raises EAudioError
// (its SystemError set) when the system refuses the move for another reason.
std::string MoveToUniqueFileName(const std::string& Source, const std::string& FileName, const std::string& Folder);
// Folder + FileName, the part of the name before its extension cut (at a
// character's boundary, one character kept) as far as the path and the name
// must be for a writer to create the file: within the system's limits, with
// room for the temporary file it writes first.
std::string FittedFileName(const std::string& FileName, const std::string& Folder);
// Stem + N + Suffix for the first N from First (at least 1) under which no file of
// any extension of Exts exists yet.
std::string FirstFreeNumberedName(const std::string& Stem, int First, const std::string& Suffix,
                                  const std::vector<std::string>& Exts);
// Why no file can be written into Folder (a path too long for the system, a
// file in its place, "the folder does not exist", the system's reason), found
// by creating and deleting a file there; empty when one can.
std::string FolderWriteProblem(const std::string& Folder);
// Whether Path can name a folder or file the system's dialogs and calls take: a
// full path (from a drive or a share), shorter than MAX_PATH, without control
// characters.
bool IsUsablePath(const std::string& Path);
// The folder Path names when it is there, else the nearest of its parents that
// is; empty when none is, or Path is no usable path.
std::string NearestExistingFolder(const std::string& Path);
// Every \ / : * ? " < > | replaced by Replacement.
std::string ReplaceInvalidFileChars(const std::string& Name, const std::string& Replacement);
// Name (an extension is to follow it) made one the system creates a file of:
// ReplaceInvalidFileChars with "_", control characters "_" too, the blanks and
// dots at its end dropped ("_" when nothing is left), and a name the system
// keeps for a device (CON, PRN, AUX, NUL, COM and LPT with a digit, CONIN$,
// CONOUT$; alone or before an extension, in any case), which would open that
// device, with "_" after that word: "aux.txt" gives "aux_.txt", "aux. " "aux_".
// Every road that names a file after a region takes it.
std::string SafeFileName(const std::string& Name);
// The device word FileName begins with, as written ("con" of "con.wav"), when
// the system keeps it for a device (see SafeFileName); else empty.
std::string DeviceNameOf(const std::string& FileName);
// Path with each folder and file that exists named as it is on the disk (its
// case, its long name); what does not exist stays as written.
std::string OnDiskName(const std::string& Path);
// 1-based position of the first blank, or the length of the text when there is none.
int FirstSpacePos(const std::string& Text);

// The audio extensions the editor opens, with their dots, in menu order.
const std::vector<std::string>& SupportedAudioExts();
// Ext includes its dot; compared in lower case.
bool IsSupportedAudioExt(const std::string& Ext);
// The file a save writes for Name, as the save dialog returned it: a name whose
// extension is no audio type (none at all, or a dot in its base as in "take.v2")
// keeps the whole of it and takes TypeExt, the extension of the type chosen in
// the dialog ("take.v2.wav").
std::string SaveNameOfType(const std::string& Name, const std::string& TypeExt);
// The open dialogs' filter: every supported extension, then each kind of file.
const char* AudioFilesFilter();

// The program file's path and folder (with a trailing backslash).
std::string ProgramPath();
std::string ProgramFolder();
