/*
 * Picks phase names out of one language text by SlotPhase order: Idle is part 0, Failed part 9.
 */
#include "production/StationTexts.h"

#include "production/StationRun.h"
#include "state/UComon.h"

QString Text_Part(const AppState& state, int slot, int index) {
    return state.text(slot).split(QLatin1Char('|')).value(index).trimmed();
}

QString Phase_Text(const AppState& state, SlotPhase phase) {
    return Text_Part(state, kSlotStationPhases, static_cast<int>(phase));
}
