// One copy of the program per window title: KitInit takes an exclusive lock on
// a file named after the title and KitShutdown (or the end of the process)
// gives it back.
#pragma once

// 0 when the lock is held now (also when no lock file can be made at all: the
// program then starts unguarded), -1 while another process holds it.
int KitInstanceAcquire(const char* title, int headless);
void KitInstanceRelease();

// The headless back end keeps its lock per program run by default: a process
// and the children it forks share it (so a test can fork a second copy and see
// it refused), while test programs started side by side with the game's own
// title do not refuse each other. A tag set here replaces that scope: every
// process with the same title and tag shares one lock. Null: back to the
// default. The SDL back end always locks by title alone.
void KitSetInstanceTag(const char* tag);

// Makes this process a program run of its own, as if it had been started
// afresh rather than forked (for tests of the default scope).
void KitInstanceNewProgramScope();
