#pragma once

// The simulated converter: protocol core, memory, memory file and the pseudo-terminal server.
#include "BootCore.h"
#include "BootMemory.h"
#include "BootSimServer.h"
#include "MemoryFile.h"
