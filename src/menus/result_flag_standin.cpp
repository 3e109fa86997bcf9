// The result scene owns FromResult. Until it defines the flag itself, this weak
// definition keeps the title linkable; the result scene's own definition, once
// it is linked in, takes its place without a clash.
#include "menus/result_flag.h"

__attribute__((weak)) bool FromResult = false;
