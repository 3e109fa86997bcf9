// Start-up sets the working directory to the executable's folder, so that the
// relative data paths and ranking.dat resolve beside the program.
#pragma once

// The index of the last '\' that is not the second byte of a double-byte
// character, or length - 1 when there is none. With highBytesLead every byte
// from 0x80 (half-width katakana included) starts a two-byte character, as on a
// Shift-JIS system; without it no byte does, as on a UTF-8 system, whose
// multi-byte characters never contain '\'.
int FindExeFolderCut(const char* path, int length, bool highBytesLead);

// Ends path at its folder: just after a drive root's backslash (cut position 2
// or less, "D:\"), otherwise at the backslash itself.
void CutToExeFolder(char* path, bool highBytesLead);

void SetWorkingDirectoryToExe();
