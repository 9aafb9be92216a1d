#pragma once

#include <QString>

#include "update/ComPorts.h"

class ShotFolder;

// The series window of the open configuration, and the station during and after a run
// against simulated units whose ports are shown as `adapter`; true where the platform has no
// simulator.
bool Shoot_Series_And_Station(const QString& programFolder, const ShotFolder& shots,
                              const PortInfo& adapter);
