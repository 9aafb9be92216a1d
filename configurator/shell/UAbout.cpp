/*
 * Shows the About box with the logo, the codes, the version and a link to the maker's page. The
 * constructor places the fixed captions and empty value labels; FormShow fills the values at each
 * show event, so a description changed in the shared state appears the next time the box is shown.
 * The logo and the underlined host name both lead to Label4Click.
 */
#include "shell/UAbout.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include "common/WindowStyle.h"
#include "logic/MakerWeb.h"
#include "logic/VersionCheck.h"
#include "shell/AboutLogo.h"
#include "state/UComon.h"
#include "widgets/ControlClick.h"

// Set by Create_Windows and null again after Destroy_Windows.
TFAbout* FAbout = nullptr;

namespace {

// Layout, in pixels.
constexpr int kClientWidth = 425;
constexpr int kClientHeight = 148;
// The logo ends at 12 + 81 = 93 pixels, which leaves 15 before the text column at 108.
constexpr int kLogoLeft = 12;
constexpr int kLogoTop = 14;
constexpr int kTextLeft = 108;
constexpr int kValueLeft = 220;
constexpr int kNameTop = 10;
constexpr int kDescTop = 28;
constexpr int kCodeTop = 50;
constexpr int kVersionTop = 66;
constexpr int kDocumentTop = 82;
constexpr int kAddressTop = 116;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;
constexpr int kButtonMargin = 12;

const QString kSoftwareCode = QStringLiteral("ZE52836");
const QString kDocumentCode = QStringLiteral("MN52836");

QLabel* Make_Text(QWidget* parent, int x, int y, const QString& text, LabelLook look) {
    QLabel* label = Make_Label(parent, x, y, look);
    // Set before the text goes in, so that angle brackets in a text are shown as they are and not
    // taken as markup.
    label->setTextFormat(Qt::PlainText);
    Set_Label_Text(label, text);
    return label;
}

}  // namespace

// Keeps only a reference to the state, which must therefore outlive the dialog.
TFAbout::TFAbout(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    Apply_Window_Style(this);
    // Single border, only the system menu: no resizing, no help or size buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About..."));
    setFixedSize(kClientWidth, kClientHeight);

    Image2 = new QLabel(this);
    Image2->setGeometry(kLogoLeft, kLogoTop, kLogoPixels, kLogoPixels);
    Image2->setPixmap(Maker_Logo());

    Label1 =
        Make_Text(this, kTextLeft, kNameTop, QStringLiteral("Software Fabricor "), LabelLook::Bold);
    Label2 = Make_Text(this, kTextLeft, kDescTop, QString(), LabelLook::Plain);
    Label6 =
        Make_Text(this, kTextLeft, kCodeTop, QStringLiteral("Software Code : "), LabelLook::Plain);
    Label9 = Make_Text(this, kValueLeft, kCodeTop, QString(), LabelLook::Bold);
    Label3 = Make_Text(this, kTextLeft, kVersionTop, QStringLiteral("Version :"), LabelLook::Plain);
    Label10 = Make_Text(this, kValueLeft, kVersionTop, QString(), LabelLook::Bold);
    Label8 = Make_Text(this, kTextLeft, kDocumentTop, QStringLiteral("Document Code :"),
                       LabelLook::Plain);
    Label12 = Make_Text(this, kValueLeft, kDocumentTop, QString(), LabelLook::Bold);

    Label4 = Make_Text(this, kTextLeft, kAddressTop, Maker_Web_Host(), LabelLook::Plain);
    QFont linkFont = Label4->font();
    linkFont.setUnderline(true);
    Label4->setFont(linkFont);
    QPalette linkPalette = Label4->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    Label4->setPalette(linkPalette);
    // Fits the label to its text, so that the hand cursor and the click area end where the link
    // does.
    Label4->adjustSize();

    for (QLabel* link : {Image2, Label4}) {
        link->setCursor(Qt::PointingHandCursor);
        On_Click(link, [this] { Label4Click(); });
    }

    // The left edge is 425 - 12 - 80 = 333 and the top 148 - 12 - 28 = 108, beside the address
    // line at 116; a host name wider than 333 - 108 = 225 pixels would reach under the button.
    LbButton1 = Make_Caption_Button(this, kClientWidth - kButtonMargin - kButtonWidth,
                                    kClientHeight - kButtonMargin - kButtonHeight, kButtonWidth,
                                    kButtonHeight);
    LbButton1->setIconSize(QSize(16, 16));
    LbButton1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    LbButton1->setText(QStringLiteral("OK"));
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);
}

// A spontaneous event comes from the window system, for example when a minimised window is
// restored; the box then stays where the user moved it, but its texts are still refreshed.
void TFAbout::showEvent(QShowEvent* event) {
    // Centred on the screen, not over the main window, before the window appears.
    if (!event->spontaneous()) Centre_On_Screen(this);
    QDialog::showEvent(event);
    FormShow();
}

void TFAbout::FormShow() {
    Set_Label_Text(Label2, state_.SwDescText);
    Set_Label_Text(Label9, kSoftwareCode);
    Set_Label_Text(Label10, kSoftwareVersion);
    Set_Label_Text(Label12, kDocumentCode);
    setFixedSize(kClientWidth, kClientHeight);
}

void TFAbout::Label4Click() { QDesktopServices::openUrl(Maker_Home_Page()); }
