/*
 * Maps a RankingMessage to one of three fixed texts and shows it with the shared caption in a
 * message box owned by the main window. The store's load and save code calls it after a damaged
 * file, a failed read or a failed write.
 */
#include "store/ranking_messages.h"

#include "kit/kit.h"
#include "platform/platform.h"

namespace {

// "エラー"
const char RankingMessageCaption[] = "\x83\x47\x83\x89\x81\x5b";
// "ランキングデータが壊れています。"
const char RankingDamagedText[] =
    "\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f\x83\x66\x81\x5b\x83\x5e\x82\xaa\x89\xf3\x82\xea"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42";
// "ランキングデータの読み込みエラーです。"
const char RankingReadFailedText[] =
    "\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f\x83\x66\x81\x5b\x83\x5e\x82\xcc\x93\xc7\x82\xdd"
    "\x8d\x9e\x82\xdd\x83\x47\x83\x89\x81\x5b\x82\xc5\x82\xb7\x81\x42";
// "ランキングデータの書き込みに失敗しました。"
const char RankingWriteFailedText[] =
    "\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f\x83\x66\x81\x5b\x83\x5e\x82\xcc\x8f\x91\x82\xab"
    "\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";

}  // namespace

void ShowRankingMessage(RankingMessage message) {
    // Damaged is the fallback, so any value other than ReadFailed and WriteFailed, even one
    // outside the enum, shows the damaged text.
    const char* text = RankingDamagedText;
    if (message == RankingMessage::ReadFailed) {
        text = RankingReadFailedText;
    } else if (message == RankingMessage::WriteFailed) {
        text = RankingWriteFailedText;
    }
    // Modal over the main window: the game waits until the player closes it.
    PlatformCalls.messageBox(QueryMainWindowHandle(), text, RankingMessageCaption, MB_OK | MB_ICONEXCLAMATION);
}
