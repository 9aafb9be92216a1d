#include "BootSim.h"
