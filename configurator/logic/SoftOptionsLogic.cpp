#include "logic/SoftOptionsLogic.h"

#include <QImage>
#include <algorithm>

#include "common/RegularFile.h"
#include "logic/LanguageFiles.h"
#include "state/UComon.h"

namespace {

const QString kFlagExtension = QStringLiteral(".bmp");
const QString kDefaultFlag = QStringLiteral("DefaultFlag.bmp");
constexpr int kLanguageExtensionLength = 4;  // ".lng"

// A flag picture is a few kilobytes; anything larger is not one and is not read.
constexpr qint64 kMaxFlagFileBytes = 1024 * 1024;

// A picture larger than the flag's place is scaled down to fit it; a smaller one keeps
// its size, as blowing it up would blur it. Only a regular file is read, so a FIFO or
// device named like a flag cannot stop the dialog.
QImage Read_Picture(const QString& path) {
    const RegularFileRead read = Read_Regular_File(path, kMaxFlagFileBytes);
    if (!read.ok()) return QImage();
    QImage picture = QImage::fromData(read.bytes);
    if (picture.width() <= kFlagPixels && picture.height() <= kFlagPixels) return picture;
    return picture.scaled(kFlagPixels, kFlagPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QStringList Create_Lang_List(const QString& languageDir) {
    QStringList names = Offered_Language_Files(languageDir);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int byLetters = a.compare(b, Qt::CaseInsensitive);
        return byLetters != 0 ? byLetters < 0 : a < b;
    });
    return names;
}

QString Language_Of_File(const QString& fileName) {
    return fileName.chopped(std::min<qsizetype>(kLanguageExtensionLength, fileName.size()));
}

LanguagePage Language_Page(int count, int numPage) {
    LanguagePage page;
    page.pages = (count + kLanguageSlotsPerPage - 1) / kLanguageSlotsPerPage;
    page.prev = numPage != 1;
    // With no languages there is no page to go to either (page 1 of 0).
    page.next = numPage < page.pages;
    page.firstEntry = (numPage - 1) * kLanguageSlotsPerPage;
    page.shownSlots = std::clamp(count - page.firstEntry, 0, kLanguageSlotsPerPage);
    return page;
}

int Turn_Page(int showPage, int pages, bool forward) {
    if (forward) return pages >= showPage + 1 ? showPage + 1 : showPage;
    return showPage - 1 > 0 ? showPage - 1 : showPage;
}

QImage Load_Flag(const QString& languageDir, const QString& language) {
    for (const QString& name : {language + kFlagExtension, kDefaultFlag}) {
        const QImage picture = Read_Picture(Join_Path(languageDir, name));
        if (!picture.isNull()) return picture;
    }
    return QImage();
}

ConnectionEnabling Update_CheckBox_Rule(bool internetChecked, bool updateChecked) {
    ConnectionEnabling enabling;
    enabling.update = internetChecked;
    enabling.checkButton = enabling.update && updateChecked;
    return enabling;
}
