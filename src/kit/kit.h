// The media kit: window, drawing, text, sound, input, clock and data files.
//
// Everything is drawn into one 640x480 32-bit software frame buffer; a back end
// (SDL2 for the real window, headless for tests) presents it and feeds input,
// audio and time. Handles are ints: -1 means "failed to load" and drawing or
// playing -1 does nothing. Results follow the kit's habit: 0 success, -1 failure,
// unless a function says otherwise.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Shared records

// Local date and time; the year in full.
struct DateRecord {
    int32_t year;
    int32_t month;   // 1..12
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
};

// A rectangle for ClearScreen; null clears the whole frame.
struct KitRect {
    int left, top, right, bottom;
};

constexpr int KitScreenWidth = 640;
constexpr int KitScreenHeight = 480;

// Key codes of the key-state table (DirectInput scan codes).
constexpr int DIK_ESCAPE = 1;
constexpr int DIK_SPACE = 57;

// ---------------------------------------------------------------------------
// Window and loop

int SetWindowTitle(const char* title);        // Shift-JIS; also names the single-instance lock
int SetWindowIconResource(int resourceId);    // 1000: the game's own icon
int SetRunWhileInactive(int enable);
int EnableLogFile(int enable);
int SetWindowedMode(int windowed);            // 0 on success
int KitInit();                                // -1 on failure (also: another copy runs)
int SetDrawTarget(int target);                // -2: the back buffer
int SetCursorVisible(int visible);
int PumpMessages();                           // 0, or -1 once the window is closed
int PresentFrame();                           // shows the frame; paces to the display (or 60 Hz)
int KitShutdown();
void* QueryMainWindowHandle();                // owner for message boxes; null without a window

// ---------------------------------------------------------------------------
// Drawing (all into the software frame buffer)

unsigned int PackColor(int r, int g, int b);  // 0x00RRGGBB
int ClearScreen(const KitRect* area);         // null: whole frame to black
int SetBrightness(int r, int g, int b);       // scales everything drawn afterwards (255 = unchanged)
int SetBlend(int mode, int param);            // mode 0: opaque; mode 1: alpha blend param/255
int DrawImage(int x, int y, int handle, int trans);
int DrawImagePart(int x, int y, int srcX, int srcY, int width, int height, int handle, int trans,
                  int turn);
// The image centred on (cx, cy); only the sector from 12 o'clock clockwise over
// percent/100 of a turn is drawn.
int DrawPieGauge(int cx, int cy, double percent, int handle);
int DrawLineSegment(int x1, int y1, int x2, int y2, unsigned int color, int thickness);
int DrawRectangle(int x1, int y1, int x2, int y2, unsigned int color, int fill);

// While on, each image, sound or script file that a loader below cannot load
// is named on stderr with why (not found, damaged, ...). Off at start.
int EnableLoadFailureReport(int enable);

// Images: PNG through the file slots. -1 on failure.
int LoadImageFile(const char* path, int flag);
// Cuts the picture into cells (left to right, then top to bottom) and writes one
// handle per cell into handles[0..total-1]. 0 on success, -1 on failure (handles
// are then set to -1).
int LoadDividedImage(const char* path, int total, int xnum, int ynum, int cellWidth,
                     int cellHeight, int* handles, int flag);
int QueryImageSize(int handle, int* width, int* height);

// ---------------------------------------------------------------------------
// Text: the kit's default font (16 px), Shift-JIS (code page 932) bytes.

int QueryFontSize();
int DrawTextAt(int x, int y, const char* text, unsigned int color, unsigned int edgeColor);
int DrawFormattedText(int x, int y, unsigned int color, const char* format, ...);
int MeasureText(const char* text, int length, int vertical);
int MeasureFormattedText(const char* format, ...);

// Does once, at loading, the work that would otherwise fall into the first
// frames that draw text or read the date: the code page tables, the font with
// every character rendered, the time zone. Frames after it allocate nothing
// for text or dates.
void KitPrepareForFrames();

// ---------------------------------------------------------------------------
// Sound: Ogg Vorbis or RIFF WAVE decoded whole into a handle with its buffers.

constexpr int KitPlayOnce = 1;   // play and return at once
constexpr int KitPlayLoop = 3;   // loop

int LoadSoundFile(const char* path, int bufferCount, int unused);
// Each start takes the handle's next buffer in turn (round robin), stopping it
// first if it still sounds: a fourth start of a three-buffer sound cuts the oldest.
int StartSound(int handle, int playType, int fromStart);
int StopSound(int handle);

// ---------------------------------------------------------------------------
// Input

int ReadAllKeys(char* keyStates256);          // 0 on success
int ReadMouseButtons();                       // bit 0 left, bit 1 right
int QueryMousePosition(int* x, int* y);       // client coordinates, not clamped; 0 on success
int IsWindowActive();

// ---------------------------------------------------------------------------
// Time, date, random

int QueryMilliseconds(int unused);            // 31-bit wrapping millisecond counter
int QueryLocalDateTime(DateRecord* out);
int RandomUpTo(int max);                      // uniform 0..max inclusive
void SeedRandom(uint32_t seed);

// ---------------------------------------------------------------------------
// Line reader over the file slots. Handles: 0 on failure.

int FileRead_openPath(const char* path, int async);
// The next line without its CR LF, zero-terminated, at most size-1 bytes; only
// CR LF ends a line. A long line is cut before a double-byte character that
// would not fit, the rest being the next line. -1 at the end of the file.
int FileRead_readLine(char* buffer, int size, int handle);
int FileRead_atEnd(int handle);
int FileRead_closeHandle(int handle);
