// A second program for the claims tests: claims units of the series in PROJECT as SLOT.
//   series_claimer PROJECT SLOT all    claims and passes units until none is left, printing each
//   series_claimer PROJECT SLOT hold   claims one unit, prints it and ends without giving it back
//   series_claimer PROJECT SLOT keep   claims one unit, prints it and holds it until its
//                                      standard input ends (the test closes it, or ends), then
//                                      ends without giving it back
//   series_claimer PROJECT SLOT locked takes the series' lock and ends without giving it back
#include <QCoreApplication>
#include <QDateTime>
#include <QLockFile>
#include <cstdio>
#include <cstdlib>

#include "production/SeriesStore.h"
#include "state/UComon.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) return 2;
    const QString project = arguments[1];
    const QString slot = arguments[2];
    const QString mode = arguments[3];
    if (mode == QLatin1String("locked")) {
        QLockFile lock(Join_Path(project, QStringLiteral("series.lock")));
        if (!lock.tryLock(1000)) return 3;
        std::puts("locked");
        std::fflush(stdout);
        std::_Exit(0);  // no destructor: the lock file stays behind
    }
    while (true) {
        std::optional<UnitClaim> claim;
        if (!Claim_Next_Unit(project, slot, claim).ok()) return 4;
        if (!claim) return 0;
        std::printf("%d\n", claim->index);
        std::fflush(stdout);
        if (mode == QLatin1String("hold")) std::_Exit(0);
        if (mode == QLatin1String("keep")) {
            while (std::getchar() != EOF) {
            }
            std::_Exit(0);
        }
        if (!Release_Unit(project, claim->index, true, QDateTime::currentDateTime()).ok()) {
            return 5;
        }
    }
}
