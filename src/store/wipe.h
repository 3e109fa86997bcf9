// Clearing key material so that it does not linger in memory once a pass is
// over. Plain memset on a buffer that dies right after may be dropped by the
// optimiser; this one may not.
#pragma once

#include <cstddef>

void WipeBytes(void* buffer, size_t size);
