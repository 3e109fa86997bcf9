// The texts of the result and ranking screens (code page 932 bytes) and the
// way both place a caption on its button.
#pragma once

extern const char RankInFormat[];     // "%d位にランクインしました！"
extern const char ThisScoreText[];    // "今回の得点："
extern const char EnterNameText[];    // "名前を入力してください。"
extern const char NotPlacedText[];    // "残念ながらランク外です。"
extern const char RetryCaption[];     // "リトライ"
extern const char RankingCaption[];   // "ランキング"
extern const char ToTitleCaption[];   // "タイトルへ"

// Draws text with its middle at (cx, cy): the top-left at (cx - w / 2,
// cy - h / 2), w its measured width and h the font size.
void DrawCentredText(int cx, int cy, const char* text, unsigned int colour);
// The width of a whole text in the default font.
int TextWidth(const char* text);
