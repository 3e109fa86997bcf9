// The result scene's mark that the ranking screen was opened from it; the
// title clears it whenever it starts leaving.
#pragma once

extern bool FromResult;
