#pragma once

#include <QString>

class ShotFolder;

// Runs an update in the SerialFlasher window against bootsim (from `programFolder`),
// slowed to a real line's speed, and saves a picture during the firmware transfer and one
// after the end. Returns whether both pictures were saved and the update ended "OK".
bool Shoot_Serial_Flasher(const QString& programFolder, const ShotFolder& shots);
