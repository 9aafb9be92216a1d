#include "Usage.h"

QString Program_Version() { return QStringLiteral(SERIAL_FLASHER_VERSION); }

QString Version_Text() { return "SerialFlasher " + Program_Version(); }

QString Usage_Text() {
    return QStringLiteral(
        "Usage:\n"
        "  SerialFlasher PORT FW|NO FR|NO PW|NO PR|NO FIRMWARE_FILE PROJECT_FILE [options]\n"
        "  SerialFlasher PORT --read-project FILE [options]\n"
        "  SerialFlasher PORT --verify-project FILE [options]\n"
        "  SerialFlasher PORT --verify-firmware FILE [options]\n"
        "  SerialFlasher --help | -h | --version\n"
        "\n"
        "Modes:\n"
        "  FW FR PW PR          write the firmware (FW), read it back and compare (FR), write\n"
        "                       the configuration (PW), read it back and compare (PR); any\n"
        "                       other word (NO) leaves that step out\n"
        "  --read-project FILE  read the device's configuration block into FILE\n"
        "  --verify-project FILE\n"
        "                       compare the device's configuration block with FILE\n"
        "  --verify-firmware FILE\n"
        "                       compare the device's firmware with FILE\n"
        "\n"
        "Options:\n"
        "  --close-when-done    run unattended: status and progress lines on standard output,\n"
        "                       end by itself when the run is over\n"
        "  --no-window          as --close-when-done, without showing the window\n"
        "  --backup FILE        with PW: keep the configuration the device holds in FILE\n"
        "                       before writing the new one (nothing kept from an erased device)\n"
        "  --json               one JSON object per line on standard output for each event;\n"
        "                       the other lines go to standard error\n"
        "  --log FILE           append the run's record row to FILE (CSV)\n"
        "  --help, -h           show this text\n"
        "  --version            show the program's version\n"
        "\n"
        "Exit codes:\n"
        "  0  every requested step ended OK\n"
        "  1  stopped before its end, while nothing was being written\n"
        "  2  the command line asks for nothing the program can do\n"
        "  3  no device: the port does not exist or the device never answered\n"
        "  4  a file is missing, unusable or cannot be written\n"
        "  5  a transfer failed: the device stopped answering or kept refusing a block\n"
        "  6  what was read differs from its file\n"
        "  7  stopped during a write: the device holds part of the firmware or configuration\n"
        "  8  the user may not open the port\n"
        "  9  another program holds the port\n");
}
