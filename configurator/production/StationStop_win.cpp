#include <QProcess>

// A program without a window takes no close message: it is ended at once.
void Ask_Flasher_To_End(QProcess& process) { process.kill(); }
