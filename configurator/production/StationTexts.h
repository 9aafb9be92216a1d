#pragma once

// Language slots of the station, its slots' results and the series window (1130 … 1159,
// 1210 … 1213).

#include <QString>

struct AppState;
enum class SlotPhase;

// The phases as the station shows them, in SlotPhase order, separated by "|"; the last two
// are the large result words (PASS, FAIL).
inline constexpr int kSlotStationPhases = 1130;
inline constexpr int kSlotRunFileProblem = 1131;      // exit 4
inline constexpr int kSlotRunTransferFailed = 1132;   // exit 5
inline constexpr int kSlotRunReadBackDiffers = 1133;  // exit 6
inline constexpr int kSlotRunStopped = 1134;          // exit 1, or ended by the station
inline constexpr int kSlotRunOtherEnd = 1135;         // %1: the exit code, or "-" for none
inline constexpr int kSlotRunTimedOut = 1136;         // %1: the seconds waited
inline constexpr int kSlotNoUnitLeft = 1137;
inline constexpr int kSlotRecordFailed = 1138;  // %1: why
inline constexpr int kSlotEthernetOneAtATime = 1139;
// The station window.
inline constexpr int kSlotStationCaption = 1140;  // %1: the configuration
inline constexpr int kSlotStationStart = 1141;
inline constexpr int kSlotStationStartAll = 1142;
inline constexpr int kSlotStationStop = 1143;
inline constexpr int kSlotStationBackup = 1144;
inline constexpr int kSlotFirmwareFacts = 1145;          // %1 name, %2 size, %3 date, %4 SHA-256
inline constexpr int kSlotFirmwareMissing = 1146;        // %1 the file
inline constexpr int kSlotFirmwareLooksLikeText = 1147;  // %1 the file
inline constexpr int kSlotStationCloseRunning = 1148;
inline constexpr int kSlotStationNoPort = 1149;
// The main window's ways in.
inline constexpr int kSlotSeriesButton = 1150;
inline constexpr int kSlotStationButton = 1151;
// The series window.
inline constexpr int kSlotSeriesCaption = 1152;  // %1: the configuration
// "Start|Step|Number of units|Unit|Values|State"
inline constexpr int kSlotSeriesHeaders = 1153;
inline constexpr int kSlotSeriesStates = 1154;  // "open|passed %1"
inline constexpr int kSlotSeriesNext = 1155;    // %1: the unit
inline constexpr int kSlotSeriesImport = 1156;
inline constexpr int kSlotSeriesReset = 1157;
inline constexpr int kSlotSeriesResetAsk = 1158;
inline constexpr int kSlotUnitSheet = 1159;
// The series window's states of units that running updates hold.
inline constexpr int kSlotSeriesClaimed = 1210;           // %1: the update's port or address
inline constexpr int kSlotSeriesClaimedHere = 1211;       // the same, by this program
inline constexpr int kSlotSeriesClaimsUnreadable = 1212;  // %1: why
inline constexpr int kSlotSeriesNotReadAgain = 1213;      // %1: why

// Part `index` of a slot whose text holds several parts separated by "|"; an empty text
// when the table holds fewer.
QString Text_Part(const AppState& state, int slot, int index);

// How the station names `phase`.
QString Phase_Text(const AppState& state, SlotPhase phase);
