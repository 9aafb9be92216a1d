#include <QProcess>

// SIGTERM: SerialFlasher takes it as "ended from outside" and says what it left behind.
void Ask_Flasher_To_End(QProcess& process) { process.terminate(); }
