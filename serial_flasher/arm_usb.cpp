#include "arm_usb.h"
