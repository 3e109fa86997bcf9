// The loaders' report of a data file they could not load: one line on stderr
// naming the file and why, while the game has the report switched on. A game
// that runs on without its pictures or sounds would otherwise leave a player
// looking at a black window with no clue.
#pragma once

// Why a file could not be opened, from the errno its open left: "not found"
// for a file that is in no archive and no folder, "damaged" for one an
// archive holds but cannot deliver, "not a regular file" for a device or a
// pipe, else the system's own words.
const char* KitOpenFailureReason(int error);

// Writes "cannot load <path>: <why>" to stderr while the report is on, once
// for each path.
void KitReportLoadFailure(const char* path, const char* why);

// Writes "cannot use <archive>: <why>" to stderr while the report is on, once
// for each archive: for an archive file that is there but refused (damaged,
// cut short, empty, unreadable). path is in the game's form (Windows or
// relative); it is shown as the file on disk, relative to the working
// directory when it lies below it.
void KitReportUnusableArchive(const char* path, const char* why);
