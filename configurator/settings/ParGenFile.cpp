#include "settings/ParGenFile.h"

#include <QDir>
#include <QFile>

#include "shell/AtomicFile.h"

const QStringList kParGenKeys = {
    "Device_Type_Type", "Port_0_Baud",    "Port_0_Par",    "Port_0_DevID",  "Port_0_BroadCast",
    "Port_1_Port",      "Port_1_Baud",    "Port_1_Par",    "Port_1_DevID",  "Port_1_BroadCast",
    "Opt_Off_Reg",      "Opt_Off_Status", "Ethernet_IP1",  "Ethernet_IP2",  "Ethernet_IP3",
    "Ethernet_IP4",     "Ethernet_SM1",   "Ethernet_SM2",  "Ethernet_SM3",  "Ethernet_SM4",
    "Ethernet_GAT1",    "Ethernet_GAT2",  "Ethernet_GAT3", "Ethernet_GAT4", "Ethernet_EN_GAT",
};

ParGenFile ParGenFile::Load(const QString& path) {
    ParGenFile file;
    QFile source(path);
    if (!source.exists()) {
        return file;
    }
    if (!source.open(QIODevice::ReadOnly)) {
        file.state_ = State::Malformed;
        file.errorText_ =
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), source.errorString());
        return file;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!file.document_.setContent(&source, &message, &line, &column)) {
        file.state_ = State::Malformed;
        file.errorText_ = QStringLiteral("%1: %2 (line %3, column %4)")
                              .arg(QDir::toNativeSeparators(path), message)
                              .arg(line)
                              .arg(column);
        return file;
    }
    file.state_ = State::Loaded;
    return file;
}

std::optional<QString> ParGenFile::Value(const QString& key) const {
    if (state_ != State::Loaded) {
        return std::nullopt;
    }
    const QDomElement record = document_.firstChild().toElement();
    if (record.isNull()) {
        return std::nullopt;
    }
    const QDomElement element = record.firstChildElement(key);
    if (element.isNull() || !element.firstChildElement().isNull()) {
        return std::nullopt;
    }
    return element.text();
}

namespace {

// Whether XML can hold `text`: no control characters other than tab and line
// breaks, no unpaired surrogates, no U+FFFE or U+FFFF. Written as they are, such
// characters would leave a file that no reader can load.
bool Is_Xml_Text(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || QChar::isSurrogate(c) ||
                   c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString Write_ParGen_File(const QString& path, const QList<QPair<QString, QString>>& values) {
    for (const auto& [key, text] : values) {
        if (!Is_Xml_Text(text)) {
            return QStringLiteral(
                       "Cannot write the file %1: the value of %2 holds a character "
                       "that the file cannot store.")
                .arg(QDir::toNativeSeparators(path), key);
        }
    }
    QDomDocument document;
    QDomElement record = document.createElement(QStringLiteral("Par_Gen"));
    document.appendChild(record);
    document.appendChild(document.createComment(QStringLiteral("SW_VERSION = 2.001")));
    for (const auto& [key, text] : values) {
        QDomElement element = document.createElement(key);
        if (!text.isEmpty()) {
            element.appendChild(document.createTextNode(text));
        }
        record.appendChild(element);
    }
    return Write_File_Atomically(path, document.toByteArray(2));
}
