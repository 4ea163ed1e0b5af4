// The text a message box shows, made to fit the screen: the system widens a box
// to its widest word, so a long path (which has no blank to break at) would
// push the box, its caption and the starts of its lines off the screen.
#pragma once

#include <string>
#include <string_view>

// Text as the wide string of a message box, each run without blanks that is
// wider than half the screen's work area broken into lines, after a backslash
// or slash where it has one.
std::wstring MessageBoxText(std::string_view Text);
