#include "StationShots.h"

// Windows has no pseudo-terminal for the simulator: the station's pictures come from Linux.
bool Shoot_Series_And_Station(const QString&, const ShotFolder&, const PortInfo&) { return true; }
