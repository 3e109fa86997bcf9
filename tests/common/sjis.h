// Code page 932 (Shift-JIS) bytes of a UTF-8 text, through iconv: the reference
// for the Japanese texts the game holds as escaped bytes.
#pragma once

#include <string>

std::string Cp932(const std::string& utf8);
