#pragma once

#include <QString>
#include <functional>

// Where a command of the command line writes: its results line by line to standard output,
// its failures to standard error. Tests collect the lines instead.
struct CliOutput {
    std::function<void(const QString&)> line;
    std::function<void(const QString&)> error;
};
