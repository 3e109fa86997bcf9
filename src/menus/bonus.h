// The bonus pages: six pages of text read once at start-up, turned one at a
// time with a cross-fade of their texts.
#pragma once

#include "play/play_scene.h"  // FadePhase

constexpr int BonusPageCount = 6;
constexpr int BonusLineCount = 10;
// Each text holds at most this many bytes before its terminating zero.
constexpr int BonusTextSize = 100;
constexpr int PageTurnDuration = 1000;

// One page: its title and ten lines, each zero-terminated Shift-JIS.
struct BonusPage {
    char title[BonusTextSize];
    char line[BonusLineCount][BonusTextSize];
};

enum PageTurnId { NoPageTurn = 0, TurningForward = 1, TurningBackward = 2 };

extern BonusPage BonusPages[BonusPageCount];
extern int BonusImage;
extern int BonusTitleFrameImage;
extern int BonusMainFrameImage;
extern FadePhase BonusFade;
extern int BonusPageIndex;   // the page in view, 0 to 5; changes at the click
extern int PageTurn;         // a PageTurnId
extern int PageTurnTimer;    // milliseconds into the running turn

void LoadBonusPages();
void InitBonus();
void UpdateBonus(int elapsed);
void DrawBonus();
