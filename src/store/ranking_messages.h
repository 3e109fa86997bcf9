// The store's three message boxes, owned by the main window.
#pragma once

enum class RankingMessage {
    Damaged,      // the file is damaged and has been replaced
    ReadFailed,   // the file could not be read
    WriteFailed,  // the ranking could not be written
};

void ShowRankingMessage(RankingMessage message);
