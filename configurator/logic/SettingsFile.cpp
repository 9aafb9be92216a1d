#include "logic/SettingsFile.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "common/AtomicFile.h"
#include "common/RegularFile.h"
#include "common/XmlReading.h"
#include "state/UComon.h"

namespace {

const QString kFileName = QStringLiteral("Fabricor.xml");
// "the settings do not read back as they are"
constexpr int kSlotNotReadBack = 559;
const QString kRootName = QStringLiteral("Conf_Settings");
const QString kDefaultIpAddress = QStringLiteral("192.168.2.205");
const QString kDefaultLanguage = QStringLiteral("English");
const QString kFlagGroup = QStringLiteral("lastinternet");

// The file holds a few hundred bytes; anything above this is not a settings file and
// is not read (all values take their defaults).
constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

// Where each value lives: the root's child `group`, then that child's child `name`.
struct ValuePath {
    QString group;
    QString name;
};

enum Value {
    Project,
    IpAddress,
    ComPort,
    Language,
    Internet,
    Update,
    JumpFields,
    AutoSize,
    Backup,
    kValueCount
};

const ValuePath kPaths[kValueCount] = {
    {QStringLiteral("lastproj"), QStringLiteral("projectname")},
    {QStringLiteral("lastipadd"), QStringLiteral("ipaddress")},
    {QStringLiteral("lastcomport"), QStringLiteral("comport")},
    {QStringLiteral("lastlang"), QStringLiteral("language")},
    {kFlagGroup, QStringLiteral("enable_internet")},
    {kFlagGroup, QStringLiteral("enable_update")},
    {kFlagGroup, QStringLiteral("enable_jump_field_tables")},
    {kFlagGroup, QStringLiteral("Double_Click_Auto_Size")},
    {QStringLiteral("lastupdate"), QStringLiteral("backup_before_overwrite")},
};

using Values = std::array<std::optional<QString>, kValueCount>;

// Reads the values below the file's first element in one pass, keeping no element
// tree, so neither the depth nor the size of the file can exhaust the stack. Each
// step of a path takes the first child element of that exact name; a value counts
// once its element has ended and only when it holds text alone. A fault in the file
// ends the reading; values complete before it are kept. A document type declaration
// is such a fault; as it comes before any element, the file then gives no value.
class SettingsReader {
  public:
    Values Read(const QByteArray& bytes) {
        QXmlStreamReader reader(bytes);
        // Names are compared as they are written, prefix included.
        reader.setNamespaceProcessing(false);
        while (!reader.atEnd() && !reader.hasError()) {
            switch (Read_Xml_Token(reader)) {
                case QXmlStreamReader::StartElement:
                    // Nesting far beyond the file's three levels is a fault; stopping
                    // here also bounds the parser's own stack of open elements.
                    if (depth_ >= kMaxDepth) return values_;
                    Start(reader.qualifiedName());
                    break;
                case QXmlStreamReader::EndElement:
                    End();
                    break;
                case QXmlStreamReader::Characters:
                    if (value_ >= 0 && depth_ == kLeafDepth) text_ += reader.text();
                    break;
                default:
                    break;
            }
        }
        return values_;
    }

  private:
    static constexpr int kRootDepth = 1;
    static constexpr int kGroupDepth = 2;
    static constexpr int kLeafDepth = 3;
    static constexpr int kMaxDepth = 64;

    void Start(QStringView name) {
        ++depth_;
        if (depth_ == kRootDepth) {
            // Only the first top-level element is read: anything after it ends the
            // document with a fault.
            inRoot_ = !rootSeen_;
            rootSeen_ = true;
        } else if (depth_ == kGroupDepth && inRoot_) {
            // Only the first child of each wanted name is looked into.
            group_.clear();
            const bool wanted = std::any_of(std::begin(kPaths), std::end(kPaths),
                                            [name](const ValuePath& p) { return p.group == name; });
            if (wanted && !seenGroups_.contains(name.toString())) {
                seenGroups_.append(name.toString());
                group_ = name.toString();
            }
        } else if (depth_ == kLeafDepth && !group_.isEmpty()) {
            value_ = -1;
            for (int v = 0; v < kValueCount; ++v) {
                if (kPaths[v].group == group_ && kPaths[v].name == name) value_ = v;
            }
            if (value_ < 0) return;
            if (met_[value_]) {
                value_ = -1;  // not the first element of its name
                return;
            }
            met_[value_] = true;
            text_.clear();
            holdsElements_ = false;
        } else if (depth_ > kLeafDepth) {
            holdsElements_ = true;
        }
    }

    void End() {
        if (depth_ == kLeafDepth && value_ >= 0) {
            if (!holdsElements_) values_[value_] = text_;
            value_ = -1;
        } else if (depth_ == kGroupDepth) {
            group_.clear();
        } else if (depth_ == kRootDepth) {
            inRoot_ = false;
        }
        --depth_;
    }

    Values values_;
    int depth_ = 0;
    bool rootSeen_ = false;
    bool inRoot_ = false;
    QStringList seenGroups_;               // wanted children of the root met so far, by name
    QString group_;                        // the group being read; empty when it is not a first one
    std::array<bool, kValueCount> met_{};  // whether each value's element was met
    int value_ = -1;                       // the value being read, or -1
    QString text_;
    bool holdsElements_ = false;
};

// The file's bytes, or nothing when it is missing, unreadable, too large to be one or not a
// file at all (a FIFO there would otherwise keep the program from ever starting).
QByteArray Settings_Bytes(const QString& path) {
    return Read_Regular_File(path, kMaxSettingsFileBytes).bytes;
}

bool Is_Flag_On(const std::optional<QString>& text) { return text == QLatin1String("1"); }

QString Flag_Text(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }

// Writes `text` as element text. A carriage return is written as a character
// reference: as it stands, a reader would turn it into a line feed.
void Write_Text_Element(QXmlStreamWriter& writer, const QString& name, const QString& text) {
    writer.writeStartElement(name);
    const QStringList parts = text.split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) writer.writeEntityReference(QStringLiteral("#13"));
        if (!parts[i].isEmpty()) writer.writeCharacters(parts[i]);
    }
    writer.writeEndElement();
}

void Apply_Settings_Bytes(AppState& state, const QByteArray& bytes) {
    const Values values = SettingsReader().Read(bytes);
    state.ProjectName = values[Project].value_or(QString());
    state.LastIpAddress = values[IpAddress].value_or(kDefaultIpAddress);
    state.LastComPort = values[ComPort].value_or(QString());
    state.LanguageName = values[Language].value_or(kDefaultLanguage);
    state.EnableInternet = Is_Flag_On(values[Internet]);
    state.EnableUpdate = Is_Flag_On(values[Update]);
    state.JumpFieldTables = Is_Flag_On(values[JumpFields]);
    state.DoubleClickAutoSize = Is_Flag_On(values[AutoSize]);
    // On unless the user turned it off.
    state.BackupBeforeOverwrite = values[Backup] != QLatin1String("0");
}

// Whether `text` reads back from the file exactly as it is. The writer leaves out what XML
// cannot carry (a control character, U+FFFE, U+FFFF, an unpaired surrogate).
bool Reads_Back_The_Same(const QString& text) {
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    Write_Text_Element(writer, QStringLiteral("v"), text);
    if (writer.hasError()) return false;
    QXmlStreamReader reader(bytes);
    QString back;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::Characters) back += reader.text();
    }
    return !reader.hasError() && back == text;
}

bool Same_Settings(const AppState& a, const AppState& b) {
    return a.ProjectName == b.ProjectName && a.LastIpAddress == b.LastIpAddress &&
           a.LastComPort == b.LastComPort && a.LanguageName == b.LanguageName &&
           a.EnableInternet == b.EnableInternet && a.EnableUpdate == b.EnableUpdate &&
           a.JumpFieldTables == b.JumpFieldTables &&
           a.DoubleClickAutoSize == b.DoubleClickAutoSize &&
           a.BackupBeforeOverwrite == b.BackupBeforeOverwrite;
}

}  // namespace

QString Settings_File_Path(const QString& appDir) { return Join_Path(appDir, kFileName); }

void Set_Default_Settings(AppState& state) {
    state.ProjectName.clear();
    state.LastIpAddress = kDefaultIpAddress;
    state.LastComPort.clear();
    state.LanguageName = kDefaultLanguage;
    state.EnableInternet = false;
    state.EnableUpdate = false;
    state.JumpFieldTables = false;
    state.DoubleClickAutoSize = false;
    state.BackupBeforeOverwrite = true;
}

void Read_Settings_File(AppState& state, const QString& appDir) {
    Apply_Settings_Bytes(state, Settings_Bytes(Settings_File_Path(appDir)));
}

QByteArray Settings_File_Bytes(const AppState& state) {
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartElement(kRootName);
    const auto group = [&writer](const QString& name,
                                 std::initializer_list<std::pair<QString, QString>> values) {
        writer.writeStartElement(name);
        for (const auto& [element, text] : values) Write_Text_Element(writer, element, text);
        writer.writeEndElement();
    };
    group(QStringLiteral("lastproj"), {{QStringLiteral("projectname"), state.ProjectName}});
    group(QStringLiteral("lastipadd"), {{QStringLiteral("ipaddress"), state.LastIpAddress}});
    group(QStringLiteral("lastcomport"), {{QStringLiteral("comport"), state.LastComPort}});
    group(QStringLiteral("lastlang"), {{QStringLiteral("language"), state.LanguageName}});
    group(QStringLiteral("lastinternet"),
          {{QStringLiteral("enable_internet"), Flag_Text(state.EnableInternet)},
           {QStringLiteral("enable_update"), Flag_Text(state.EnableUpdate)},
           {QStringLiteral("enable_jump_field_tables"), Flag_Text(state.JumpFieldTables)},
           {QStringLiteral("Double_Click_Auto_Size"), Flag_Text(state.DoubleClickAutoSize)}});
    group(QStringLiteral("lastupdate"),
          {{QStringLiteral("backup_before_overwrite"), Flag_Text(state.BackupBeforeOverwrite)}});
    writer.writeEndElement();
    bytes.append('\n');
    // The writer starts its first element on a new line; the file starts with it.
    while (bytes.startsWith('\n')) bytes.remove(0, 1);
    return bytes;
}

OpResult Write_Settings_File(const AppState& state, const QString& appDir) {
    const QString path = Settings_File_Path(appDir);
    // A text the file cannot hold as it is is stored as its default: read back changed, a
    // configuration's name would open another configuration, or none, at the next start.
    AppState stored = state;
    if (!Reads_Back_The_Same(stored.ProjectName)) stored.ProjectName.clear();
    if (!Reads_Back_The_Same(stored.LastIpAddress)) stored.LastIpAddress = kDefaultIpAddress;
    if (!Reads_Back_The_Same(stored.LastComPort)) stored.LastComPort.clear();
    if (!Reads_Back_The_Same(stored.LanguageName)) stored.LanguageName = kDefaultLanguage;
    const QByteArray bytes = Settings_File_Bytes(stored);
    AppState back;
    Apply_Settings_Bytes(back, bytes);
    if (!Same_Settings(back, stored)) {
        return Cannot_Write_Failure(path,
                                    QStringLiteral("the settings do not read back as they are"))
            .With_Argument_Slot(kCannotWriteReasonArgument, kSlotNotReadBack, {});
    }
    return Write_File_Atomically(path, bytes);
}
