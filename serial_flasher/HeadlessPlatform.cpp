/*
 * Looks for any one of five options by exact spelling, and asks for the offscreen platform only
 * while Display_Or_Platform_Set() is false.
 */
#include "HeadlessPlatform.h"

#include "CommandLine.h"

bool Needs_Offscreen_Platform(const QStringList& arguments) {
    const char* const unattended[] = {kCloseWhenDoneOption, kNoWindowOption, kHelpOption,
                                      kShortHelpOption, kVersionOption};
    bool wanted = false;
    for (const char* option : unattended) wanted = wanted || arguments.contains(option);
    return wanted && !Display_Or_Platform_Set();
}
