// Paths on this system are UTF-8, while the names inside an archive are in the
// archive's code page (932 unless its header says otherwise). The part of a
// path that lies inside an archive is converted before it is split and
// compared, so that a name such as "能力.bin" is found by its UTF-8 spelling.
#pragma once

#include "archive/archive_record.h"

// The code page of an archive's names: its header's, or 932 when it has none.
unsigned ArchiveNameCodePage(const ArchiveRecord* archive);

// Converts the UTF-8 path into the archive's code page in out (size bytes).
// A path of ASCII bytes only is copied unchanged. 0, or -1 when a character
// has no form in that code page, the text is no UTF-8, or it does not fit.
int ConvertPathForArchive(const ArchiveRecord* archive, const char* utf8, char* out, int size);
