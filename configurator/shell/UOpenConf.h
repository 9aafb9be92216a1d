#pragma once

#include <QDialog>
#include <QStringList>

struct AppState;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

// The open-configuration dialog: lists the configuration folders under PROJECTS and
// selects the open one.
class TFOpenConf : public QDialog {
    Q_OBJECT
  public:
    explicit TFOpenConf(AppState& state, QWidget* parent = nullptr);

    void Load_Existing_Configuration();
    int Search_Open_Conf(const QString& snc) const;
    void Set_Lang();

    void FormShow();
    void ListBox1Click();

    QStringList SL;     // configuration folders found by the last listing
    QString Name_Conf;  // the chosen configuration; kept from one showing to the next

    QFrame* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Follow_Size();

    AppState& state_;
};

extern TFOpenConf* FOpenConf;
