#pragma once

#include <QDialog>

struct AppState;

// The update dialog (placeholder until the dialog is built). Form_Type 0 is the
// serial form, 1 the Ethernet (UDP) form.
class TFBoot : public QDialog {
    Q_OBJECT
public:
    explicit TFBoot(AppState& state, QWidget* parent = nullptr);
    void Set_Lang();

    int Form_Type = 0;

private:
    AppState& state_;
};

extern TFBoot* FBoot;
