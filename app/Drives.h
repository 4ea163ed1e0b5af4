// Drive queries: free space, the best drive for temporary files, CD drive count.
#pragma once

#include <string>
#include <vector>

// Free gigabytes for the calling user on Letter's root, -1 when the query fails.
double DriveFreeGB(char Letter);
// The upper-case letter of the fixed drive with the most free space (the earlier
// when the room differs by under 1 % and a quarter gigabyte); 'C' when there is
// no fixed drive.
char DriveWithMostFreeSpace();
// Like DriveWithMostFreeSpace, but a drive whose root cannot be written to (the
// emulator's view of a read-only root) is taken only when no other is left.
char TempFolderDrive();
// The upper-case letters of the fixed drives, in order.
std::vector<char> FixedDriveLetters();
// The program's temporary folder on a drive: "X:\temp\".
std::string TempFolderOn(char Letter);
int CDDriveCount();
bool IsVistaOrLater();
