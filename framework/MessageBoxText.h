// The text a message box shows, laid out in lines here: the system widens a box
// to its widest word, so a long path (which has no blank to break at) would push
// the box, its caption and the starts of its lines off the screen, and the lines
// the system breaks itself end anywhere (after a drive's colon, at the blank in a
// file name).
#pragma once

#include <string>
#include <string_view>

// Text as the wide string of a message box, laid out in lines no wider than the
// system's box keeps its text to, so that the system breaks none of them itself:
// a line ends at a blank, and a name in double quotes keeps its blanks; a path too
// long for a line goes on in the next after one of its folders, never after its
// drive nor before its closing quote; what has no such place is broken where the
// line is full. The lines laid out here end in a lone "\n" (the blank they end at
// kept before it); the text's own line ends stay as they are.
std::wstring MessageBoxText(std::string_view Text);
