#pragma once

#include <QDialog>

struct AppState;

// The communication settings dialog (placeholder until the dialog is built).
class TFParGen : public QDialog {
    Q_OBJECT
public:
    explicit TFParGen(AppState& state, QWidget* parent = nullptr);
    void Set_Lang();

private:
    AppState& state_;
};

extern TFParGen* FParGen;
