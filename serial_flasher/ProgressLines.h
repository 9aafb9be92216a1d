#pragma once

#include <QString>
#include <optional>

#include "StatusRows.h"

// Progress lines for wrappers: "PROGRESS <row> <direction> <percent>", for example
// "PROGRESS FIRMWARE WRITE 37". One line each time a transfer's whole percentage changes;
// each transfer that completes ends with 100.
class ProgressLines {
  public:
    // The line to print for the rows as they stand and the transfer's percentage, or nothing
    // when no row is transferring or the percentage was already printed for this transfer.
    std::optional<QString> Next(const StatusCodes& codes, int percent);

  private:
    int transfer_ = -1;  // the row and direction of the last line, as one number
    int printed_ = -1;   // its percentage
};
