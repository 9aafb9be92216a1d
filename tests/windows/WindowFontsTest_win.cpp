// The windows' faces on Windows' own platform (under Wine: on a virtual X display). Every
// widget of every window, and of a message box, must resolve to one of the windows' faces,
// never to a face the platform names for its class of widgets (Wine's font matching turned
// those into a serif face without apostrophes).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "Unit1.h"
#include "common/MessageBoxes.h"
#include "common/WindowStyle.h"
#include "settings/dialog/UParGen.h"
#include "shell/AppWindows.h"
#include "shell/UAbout.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/URead_Device.h"
#include "shell/USoftOptions.h"
#include "state/UComon.h"
#include "support/RecordingMessages.h"
#include "support/TempAppDir.h"
#include "update/dialog/UBoot.h"

// Readable lists in test failures.
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral("; ")).toStdString() << ']';
}

namespace {

// The kinds of widget the check must meet in a window, so that it cannot pass on a window
// that was never filled.
enum Kind : unsigned { kLabel = 1, kField = 2, kList = 4, kButton = 8 };

unsigned Kind_Of(const QWidget* widget) {
    if (qobject_cast<const QLabel*>(widget)) return kLabel;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return kField;
    if (qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QComboBox*>(widget))
        return kList;
    if (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget))
        return kButton;
    return 0;
}

struct Faces {
    QStringList foreign;  // "class name: face" of each widget in another face
    unsigned kinds = 0;   // the kinds of widget met
};

// Resolves the face of `window` and of every widget in it, as shown.
Faces Faces_Of(QWidget* window) {
    Faces faces;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        widget->ensurePolished();
        const QString family = widget->fontInfo().family();
        faces.kinds |= Kind_Of(widget);
        const bool apostrophe = QFontMetrics(widget->font()).inFont(QLatin1Char('\''));
        if (!Window_Font_Families().contains(family) || !apostrophe)
            faces.foreign << QStringLiteral("%1 %2: %3%4")
                                 .arg(QString::fromLatin1(widget->metaObject()->className()),
                                      widget->objectName(), family,
                                      apostrophe ? QString() : QStringLiteral(" (no apostrophe)"));
    }
    return faces;
}

void Expect_Window_Faces(const char* name, QWidget* window, unsigned kinds) {
    SCOPED_TRACE(name);
    ASSERT_NE(window, nullptr);
    window->show();
    QApplication::processEvents();
    const Faces faces = Faces_Of(window);
    EXPECT_EQ(faces.foreign, QStringList());
    EXPECT_EQ(faces.kinds & kinds, kinds) << "kinds met: " << faces.kinds;
    window->hide();
}

class WindowFonts : public ::testing::Test {
  protected:
    void SetUp() override { Create_Windows(state_, dir_.path()); }
    void TearDown() override { Destroy_Windows(); }

    TempAppDir dir_;
    AppState state_;
    RecordingMessages messages_;
};

TEST_F(WindowFonts, EveryConfiguratorWindow) {
    struct Case {
        const char* name;
        std::function<QWidget*()> window;
        unsigned kinds;
    };
    const Case cases[] = {
        {"main window", [] { return FFabricoreFirmWare; }, kLabel | kButton},
        {"About", [] { return FAbout; }, kLabel | kButton},
        {"new configuration", [] { return FNew_Project; }, kLabel | kField | kButton},
        {"open configuration", [] { return FOpenConf; }, kLabel | kList | kButton},
        {"options", [] { return FSoftOptions; }, kLabel | kButton},
        {"communication settings", [] { return FParGen; }, kLabel | kField | kList | kButton},
        {"update", [] { return FBoot; }, kLabel | kField | kList | kButton},
        {"read from device", [] { return FRead_Device; }, kLabel | kField | kList | kButton},
    };
    for (const Case& c : cases) Expect_Window_Faces(c.name, c.window(), c.kinds);
}

TEST(WindowFontsFlasher, ServiceAndUpdateWindows) {
    TFUpdate service(Parse_Command_Line({}));
    Expect_Window_Faces("service window", &service, kLabel);
    TFUpdate automatic(Parse_Command_Line({"COM9", "NO", "NO", "PW", "NO", "", "none"}));
    Expect_Window_Faces("update window", &automatic, kLabel);
}

// A message box as the programs build one, with the text whose apostrophe the serif face left
// blank. It is shown without a modal loop: under Wine a nested loop on a virtual display could
// wait without end for the box to appear.
TEST(WindowFontsMessageBox, ErrorBox) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                    QStringLiteral("L'ID dispositivo"), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.show();
    QApplication::processEvents();
    const Faces faces = Faces_Of(&box);
    box.close();
    EXPECT_EQ(faces.foreign, QStringList());
    EXPECT_EQ(faces.kinds & (kLabel | kButton), unsigned{kLabel | kButton});
}

}  // namespace

// Windows' own platform, as the programs use it, with the programs' font.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "windows");
    QApplication app(argc, argv);
    Apply_Program_Font();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
