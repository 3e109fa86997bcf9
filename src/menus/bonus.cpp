#include "menus/bonus.h"

#include <cstdio>
#include <cstring>

#include "kit/kit.h"
#include "kit/kit_files.h"
#include "menus/menu_buttons.h"
#include "play/lerp.h"
#include "shell/common_images.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/sound_bank.h"
#include "shell/fade.h"

BonusPage BonusPages[BonusPageCount];
int BonusImage = -1;
int BonusTitleFrameImage = -1;
int BonusMainFrameImage = -1;
FadePhase BonusFade = {0, 0};
int BonusPageIndex = 0;
int PageTurn = NoPageTurn;
int PageTurnTimer = 0;

namespace {

// The page files are Shift-JIS whatever the system's code page.
constexpr int PageCharSet = 1;

// The three buttons in the row at y 420 (clicks from 420 to 460).
constexpr int ButtonTop = 420;
constexpr int PreviousLeft = 50;
constexpr int TitleLeft = 245;
constexpr int NextLeft = 440;
const char PreviousCaption[] = "\x91\x4f\x82\xd6";                    // 前へ
const char TitleCaption[] = "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xd6";  // タイトルへ
const char NextCaption[] = "\x8e\x9f\x82\xd6";                        // 次へ

// One line of a page file into its 100-byte text. The reader cuts an over-long
// line before a double-byte character that would not fit, but a damaged file
// can still end a line on a lead byte whose second byte is missing; that byte
// is dropped so that the page draws no half character.
void ReadPageText(char* text, int handle) {
    FileRead_readLine(text, BonusTextSize, handle);
    text[BonusTextSize - 1] = 0;
    int length = static_cast<int>(std::strlen(text));
    if (length > 0 && KitCharKindAt(text, length - 1, PageCharSet) == 1) text[length - 1] = 0;
}

void LoadPage(BonusPage* page, int number) {
    std::memset(page, 0, sizeof *page);
    char path[64];
    std::snprintf(path, sizeof path, "data/omake/omake%d.txt", number);
    int handle = FileRead_openPath(path, 0);
    if (handle == 0) return;  // a missing file is an empty page
    ReadPageText(page->title, handle);
    for (char* line : page->line) ReadPageText(line, handle);
    // Anything after the eleventh line is not read.
    FileRead_closeHandle(handle);
}

void StartTurn(int direction) {
    RequestSoundEffect(SoundButtonPress);
    BonusPageIndex += direction == TurningForward ? 1 : -1;
    PageTurnTimer = 0;
    PageTurn = direction;
}

// The page whose texts are drawn and their alpha (255 without a turn): the
// old page fades out over the first half of a turn, the new one in over the
// second.
void ShownPage(int* page, int* alpha) {
    const int half = PageTurnDuration / 2;
    *page = BonusPageIndex;
    *alpha = 255;
    if (PageTurn == NoPageTurn) return;
    if (PageTurnTimer < half) {
        *page += PageTurn == TurningForward ? -1 : 1;
        *alpha = Lerp(255, 0, PageTurnTimer, half);
    } else {
        *alpha = Lerp(0, 255, PageTurnTimer - half, half);
    }
}

void DrawPageTexts(const BonusPage& page, int number) {
    unsigned int black = PackColor(0, 0, 0);
    DrawFormattedText(500, 65, black, "%d/%d", number + 1, BonusPageCount);
    // Page texts come from files: drawn as they stand, never as a format.
    DrawTextAt(20, 65, page.title, black, 0);
    for (int i = 0; i < BonusLineCount; i++) DrawTextAt(20, 100 + 30 * i, page.line[i], black, 0);
}

}  // namespace

void LoadBonusPages() {
    BonusImage = LoadImageFile("data/image/omake.png", 0);
    BonusTitleFrameImage = LoadImageFile("data/image/omaketitleframe.png", 0);
    BonusMainFrameImage = LoadImageFile("data/image/omakemainframe.png", 0);
    for (int i = 0; i < BonusPageCount; i++) LoadPage(&BonusPages[i], i + 1);
}

void InitBonus() {
    BonusFade.timer = 0;
    BonusFade.phase = 1;
    BonusPageIndex = 0;
}

void UpdateBonus(int elapsed) {
    if (BonusFade.phase != 0) {
        BonusFade.timer = AdvanceMenuTimer(BonusFade.timer, elapsed);
        if (BonusFade.timer >= MenuFadeDuration) {
            BonusFade.timer = MenuFadeDuration;
            if (BonusFade.phase == 2) {
                SetScene(SceneTitleSetup);
            } else {
                BonusFade.phase = 0;
            }
        }
        return;
    }
    if (PageTurn != NoPageTurn) {
        PageTurnTimer = AdvanceMenuTimer(PageTurnTimer, elapsed);
        if (PageTurnTimer >= PageTurnDuration) {
            PageTurnTimer = PageTurnDuration;
            PageTurn = NoPageTurn;
        }
        return;
    }
    if (GetLeftButtonCount() != 1) return;
    int x = GetMouseX();
    int y = GetMouseY();
    // The buttons hidden on the first and the last page take no click.
    if (InMenuButton(x, y, PreviousLeft, ButtonTop)) {
        if (BonusPageIndex > 0) StartTurn(TurningBackward);
    } else if (InMenuButton(x, y, TitleLeft, ButtonTop)) {
        RequestSoundEffect(SoundButtonPress);
        BonusFade.timer = 0;
        BonusFade.phase = 2;
    } else if (InMenuButton(x, y, NextLeft, ButtonTop)) {
        if (BonusPageIndex < BonusPageCount - 1) StartTurn(TurningForward);
    }
}

void DrawBonus() {
    SetFadeBrightness(BonusFade.phase, BonusFade.timer, MenuFadeDuration);
    DrawImage(0, 0, BackImage, 0);
    DrawImage(230, 0, BonusImage, 1);
    DrawImage(10, 60, BonusTitleFrameImage, 0);
    DrawImage(10, 90, BonusMainFrameImage, 0);

    int page, alpha;
    ShownPage(&page, &alpha);
    if (PageTurn != NoPageTurn) SetBlend(1, alpha);
    DrawPageTexts(BonusPages[page], page);
    if (PageTurn != NoPageTurn) SetBlend(0, 0);

    if (BonusPageIndex > 0 || PageTurn == TurningBackward) {
        DrawMenuButton(PreviousLeft, ButtonTop, 125, 440, PreviousCaption, PageTurn == TurningBackward);
    }
    DrawMenuButton(TitleLeft, ButtonTop, 320, 440, TitleCaption, BonusFade.phase == 2);
    if (BonusPageIndex < BonusPageCount - 1 || PageTurn == TurningForward) {
        DrawMenuButton(NextLeft, ButtonTop, 515, 440, NextCaption, PageTurn == TurningForward);
    }
    if (BonusFade.phase != 0) SetBrightness(255, 255, 255);
}
