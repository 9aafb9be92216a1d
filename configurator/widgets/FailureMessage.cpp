/*
 * Gets the failure's text from Result_Text and passes it to Messages() as an error.
 */
#include "widgets/FailureMessage.h"

#include "common/MessageBoxes.h"
#include "common/OpResult.h"
#include "state/UComon.h"

void Show_Failure(QWidget* parent, const AppState& state, const OpResult& failure) {
    Messages().Error(parent, Result_Text(state, failure));
}
