#pragma once

#include <QDialog>

struct AppState;

// The software options dialog (an empty dialog with OK and Cancel for now).
class TFSoftOptions : public QDialog {
    Q_OBJECT
  public:
    explicit TFSoftOptions(AppState& state, QWidget* parent = nullptr);
    void Set_Lang();

  private:
    AppState& state_;
};

extern TFSoftOptions* FSoftOptions;
