#include "cli/CliRun.h"

#include "cli/CliExitCodes.h"
#include "cli/CommandLine.h"
#include "cli/ConfigurationCommands.h"
#include "cli/DeviceCommands.h"
#include "logic/ProductTexts.h"
#include "logic/VersionCheck.h"
#include "state/UComon.h"

int Run_Arguments(const QStringList& arguments, AppState& state, const CliOutput& out) {
    CliRequest request;
    if (const OpResult parsed = Parse_Command_Line(arguments, request); !parsed.ok()) {
        out.error(Result_Text(state, parsed));
        return kCliUsage;
    }
    switch (request.command) {
        case CliCommand::Help:
            for (const QString& line :
                 Usage_Text(QStringLiteral("configurator")).trimmed().split(QLatin1Char('\n'))) {
                out.line(line);
            }
            return kCliOk;
        case CliCommand::Version:
            out.line(kProductCodeText + QLatin1Char(' ') + kProductDescriptionText +
                     QStringLiteral(" configurator ") + kSoftwareVersion);
            return kCliOk;
        case CliCommand::List:
            return Run_List(state, out);
        case CliCommand::Compile:
            return Run_Compile(request, state, out);
        case CliCommand::Sheet:
            return Run_Sheet(request, state, out);
        case CliCommand::ImportSeries:
            return Run_Import_Series(request, state, out);
        case CliCommand::Verify:
            return Run_Verify(request, state, out);
        case CliCommand::Update:
        case CliCommand::Station:
            return Run_Station(request, state, out);
    }
    return kCliUsage;
}
