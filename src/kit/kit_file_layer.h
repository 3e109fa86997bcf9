// The file layer behind FileFunctionTable may need to be set up before the kit
// opens its first file and ended after its last one (the archive reader keeps a
// lock and a table of open archives). The kit cannot call it by name, as that
// layer is built on the kit, so the layer registers its two calls here.
#pragma once

typedef int (*KitFileLayerCall)();

// KitInit calls start before it saves the working directory through the
// get-directory slot; KitShutdown calls end after it has restored that
// directory through the change-directory slot. Their results are ignored.
// Null for either: nothing is called (the kit's plain slots need neither).
void KitSetFileLayerCalls(KitFileLayerCall start, KitFileLayerCall end);
