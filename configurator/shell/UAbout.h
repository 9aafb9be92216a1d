#pragma once

#include <QDialog>

struct AppState;
class QLabel;
class QPushButton;

// The About box: the software's name, code, version and manual code, and a link to
// the maker's home page. Its texts are fixed English texts.
class TFAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TFAbout(AppState& state, QWidget* parent = nullptr);

    void FormShow();
    void Label4Click();

    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* LbButton1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    AppState& state_;
};

extern TFAbout* FAbout;
