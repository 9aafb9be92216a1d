#pragma once

#include <QDialog>

struct AppState;

// The About box (a simple box for now).
class TFAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TFAbout(AppState& state, QWidget* parent = nullptr);
};

extern TFAbout* FAbout;
