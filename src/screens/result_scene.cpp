// The result scene's set-up, its update (fades, caret, clicks) and the commit
// of the new ranking row.
#include <cstdint>
#include <cstring>

#include "kit/kit.h"
#include "screens/result.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/sound_bank.h"
#include "store/ranking.h"

int ResultRank = ResultNotPlaced;
DateRecord ResultDate;
uint8_t NameCodes[NameMaxLength];
int NameLength = 0;
int KeyboardPage = 0;
FadePhase ResultFade;
int CaretTimer = 0;
int ResultChoice = ResultToRanking;
bool FromResult = false;

namespace {

// The keyboard's 13 x 5 keys of 40 x 40 pixels, and the six side buttons of
// 80 x 40 beside it, one row each.
constexpr int KeysLeft = 15;
constexpr int KeysTop = 225;
constexpr int KeySize = 40;
constexpr int SideLeft = 540;
constexpr int SideRight = 620;  // one pixel right of the picture still answers

// The three buttons of a score that is not placed, at x 245 and these rows;
// each answers one pixel beyond its 150 x 40 picture.
constexpr int NotPlacedLeft = 245;
constexpr int NotPlacedTops[3] = {225, 285, 345};

enum SideButton { PageHiragana = 0, PageSymbols = 3, DeleteButton = 4, ConfirmButton = 5 };

// Set when the frame showed the ranking store's write-failure box: the time
// the player spent reading it reaches the next frame as its elapsed time, and
// must not use up the fade-out that has just begun.
bool SkipNextElapsed = false;

void StartFadeOut(int choice) {
    RequestSoundEffect(SoundButtonPress);
    ResultFade.phase = 2;
    ResultFade.timer = 0;
    ResultChoice = choice;
}

void ClickNotPlaced(int x, int y) {
    if (x < NotPlacedLeft || x > NotPlacedLeft + 150) {
        return;
    }
    for (int k = 0; k < 3; k++) {
        if (y >= NotPlacedTops[k] && y <= NotPlacedTops[k] + 40) {
            StartFadeOut(k);
            return;
        }
    }
}

void TypeKey(int row, int column) {
    uint8_t code = KeyboardLayout[KeyboardPage][row][column];
    // Empty cells and a sixteenth character are silent.
    if (NameCharacters[code] == nullptr || NameLength >= NameMaxLength) {
        return;
    }
    RequestSoundEffect(SoundButtonPress);
    NameCodes[NameLength] = code;
    NameLength++;
}

void PressSideButton(int button) {
    RequestSoundEffect(SoundButtonPress);
    if (button <= PageSymbols) {
        KeyboardPage = button;
    } else if (button == DeleteButton) {
        if (NameLength > 0) {
            NameLength--;
            NameCodes[NameLength] = NameEmptyCode;
        }
    } else {
        // The row is final now (its date is the set-up's), so it is written at
        // once: closing the window during the fade-out must not lose it.
        SkipNextElapsed = !CommitRankingEntry();
        StartFadeOut(ResultToRanking);
    }
}

void ClickKeyboard(int x, int y) {
    if (y < KeysTop) {
        return;
    }
    int row = (y - KeysTop) / KeySize;
    if (x >= KeysLeft) {
        int column = (x - KeysLeft) / KeySize;
        if (column < KeyboardColumns && row < KeyboardRows) {
            TypeKey(row, column);
            return;
        }
    }
    if (x >= SideLeft && x <= SideRight && row < KeyboardButtonCount) {
        PressSideButton(row);
    }
}

// Adds the frame's time to a fade; true when the fade has run its course (the
// timer passed the duration). Written so that no sum can overflow.
bool AdvanceResultFade(int elapsed) {
    if (elapsed <= ResultFadeDuration - ResultFade.timer) {
        ResultFade.timer += elapsed;
        return false;
    }
    ResultFade.timer = ResultFadeDuration;
    return true;
}

void LeaveResult() {
    if (ResultChoice == ResultRetry) {
        SetScene(ScenePlaySetupNormal);
    } else if (ResultChoice == ResultToRanking) {
        FromResult = true;
        SetScene(SceneRankingSetup);
    } else {
        SetScene(SceneTitleSetup);
    }
}

}  // namespace

int PlaceResultScore(int score) {
    int rank = 0;
    while (rank < RankingRowCount && RankingData.entries[rank].score > score) {
        rank++;
    }
    return rank;
}

void InitResult() {
    QueryLocalDateTime(&ResultDate);
    LoadRanking();
    ResultRank = PlaceResultScore(ResultScore);
    NameLength = 0;
    std::memset(NameCodes, NameEmptyCode, sizeof NameCodes);
    KeyboardPage = PageHiragana;
    ResultFade.phase = 1;
    ResultFade.timer = 0;
    CaretTimer = CaretCycle - 1;
    SkipNextElapsed = false;
}

void UpdateResult(int elapsed) {
    if (SkipNextElapsed) {
        SkipNextElapsed = false;
        elapsed = 0;
    }
    if (ResultFade.phase != 0) {
        if (!AdvanceResultFade(elapsed)) {
            return;
        }
        if (ResultFade.phase == 1) {
            ResultFade.phase = 0;  // this frame still takes no click
        } else {
            LeaveResult();
        }
        return;
    }
    CaretTimer = static_cast<int>((static_cast<int64_t>(CaretTimer) + elapsed) % CaretCycle);
    if (GetLeftButtonCount() != 1) {
        return;
    }
    if (ResultRank == ResultNotPlaced) {
        ClickNotPlaced(GetMouseX(), GetMouseY());
    } else {
        ClickKeyboard(GetMouseX(), GetMouseY());
    }
}

bool CommitRankingEntry() {
    int r = ResultRank;
    if (r < 0 || r >= RankingRowCount) {
        return true;
    }
    for (int k = RankingRowCount - 1; k > r; k--) {
        RankingData.entries[k] = RankingData.entries[k - 1];
    }
    RankingEntry& entry = RankingData.entries[r];
    entry.score = ResultScore;
    entry.year = ResultDate.year;
    entry.month = static_cast<uint8_t>(ResultDate.month);
    entry.day = static_cast<uint8_t>(ResultDate.day);
    entry.hour = static_cast<uint8_t>(ResultDate.hour);
    entry.minute = static_cast<uint8_t>(ResultDate.minute);
    entry.second = static_cast<uint8_t>(ResultDate.second);
    std::memcpy(entry.name, NameCodes, sizeof entry.name);
    return SaveRanking();
}
