// The result scene: the finished normal game's score, its place in the
// ranking, the name keyboard for a placed score and the three ways on for a
// score that is not placed.
#pragma once

#include <cstdint>

#include "kit/kit.h"
#include "play/play_scene.h"
#include "screens/name_codes.h"

constexpr int ResultFadeDuration = 1000;
constexpr int ResultNotPlaced = 10;
constexpr int CaretCycle = 2000;  // the caret shows in the first half

// Ways out of the scene.
enum ResultChoiceId { ResultRetry = 0, ResultToRanking = 1, ResultToTitle = 2 };

extern int ResultRank;  // 0..9 the row the score takes, ResultNotPlaced when none
extern DateRecord ResultDate;
extern uint8_t NameCodes[NameMaxLength];
extern int NameLength;
extern int KeyboardPage;
extern FadePhase ResultFade;
extern int CaretTimer;
extern int ResultChoice;
// Set when the scene leaves for the ranking screen, which then offers a retry;
// the title clears it when it is left.
extern bool FromResult;

void LoadResultImages();
void InitResult();
void UpdateResult(int elapsed);
void DrawResult();

// The row the score takes in RankingData: the number of rows with a strictly
// higher score, so a tie goes above the equal rows; ResultNotPlaced when all
// ten are higher.
int PlaceResultScore(int score);
// Puts the new row into RankingData at ResultRank and saves the ranking;
// false when the save failed (and showed its message).
bool CommitRankingEntry();
