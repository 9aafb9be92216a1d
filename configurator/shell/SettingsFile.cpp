/*
 * Moves the program's settings between a small XML file and AppState. Reading parses the bytes
 * into a tree of elements, then looks the values up by group and name; a missing file, a damaged
 * one or an absent value ends in a default, not in an error. Writing builds the whole text from
 * AppState alone, so elements it does not know are dropped at the next save. The group and element
 * names must stay the same on both sides.
 */
#include "shell/SettingsFile.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <memory>
#include <vector>

#include "common/AtomicFile.h"
#include "shell/UComon.h"

namespace {

const QString kFileName = QStringLiteral("Fabricor.xml");
const QString kRootName = QStringLiteral("Conf_Settings");
const QString kDefaultIpAddress = QStringLiteral("192.168.2.205");
const QString kDefaultLanguage = QStringLiteral("English");

// One element of the file as far as it was read. Below the root only elements whose
// end tag was reached count, so a file cut short keeps what lies before the cut.
struct Element {
    QString name;
    QString text;  // character data directly inside the element
    bool complete = false;
    std::vector<std::unique_ptr<Element>> children;

    // Skips an element that was cut off; of several complete ones with the same name the first
    // counts.
    const Element* child(const QString& childName) const {
        for (const auto& c : children) {
            if (c->complete && c->name == childName) return c.get();
        }
        return nullptr;
    }
};

// Reads the top-level elements of the file; stops at the first fault.
std::vector<std::unique_ptr<Element>> Read_Top_Level(const QByteArray& bytes) {
    std::vector<std::unique_ptr<Element>> top;
    // The path from the top-level element down to the current one. The raw pointers stay valid
    // while the vectors grow, because the elements live on the heap and only their unique_ptrs
    // move.
    std::vector<Element*> open;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                auto element = std::make_unique<Element>();
                element->name = reader.name().toString();
                Element* raw = element.get();
                if (open.empty()) {
                    top.push_back(std::move(element));
                } else {
                    open.back()->children.push_back(std::move(element));
                }
                open.push_back(raw);
                break;
            }
            case QXmlStreamReader::EndElement:
                if (!open.empty()) {
                    open.back()->complete = true;
                    open.pop_back();
                }
                break;
            case QXmlStreamReader::Characters:
                // The reader may deliver one text in several pieces, so they are appended.
                // Indentation between elements lands in the group's own text, which is not looked
                // up.
                if (!open.empty()) open.back()->text += reader.text();
                break;
            default:
                break;
        }
    }
    return top;
}

const Element* Find_Root(const std::vector<std::unique_ptr<Element>>& top) {
    for (const auto& element : top) {
        if (element->name == kRootName) return element.get();
    }
    return nullptr;
}

// The text at root/group/name, if every step is there.
const QString* Value_At(const Element* root, const QString& group, const QString& name) {
    if (!root) return nullptr;
    // Both levels must be complete: in a file cut inside lastinternet, after a closed
    // enable_internet, that flag is not found either, because its group never ended. The pointer
    // returned points into the tree and is valid only as long as the tree is.
    const Element* parent = root->child(group);
    const Element* leaf = parent ? parent->child(name) : nullptr;
    return leaf ? &leaf->text : nullptr;
}

// The fallback stands in only for an absent element; one that is present but empty gives an empty
// text.
QString Text_Or(const Element* root, const QString& group, const QString& name,
                const QString& fallback) {
    const QString* value = Value_At(root, group, name);
    return value ? *value : fallback;
}

bool Flag(const Element* root, const QString& name) {
    const QString* value = Value_At(root, QStringLiteral("lastinternet"), name);
    // Only the exact text 1 counts as on; a missing element, 0 or true all read as off.
    return value && *value == QLatin1String("1");
}

QString Flag_Text(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

QString Settings_File_Path(const QString& appDir) { return Join_Path(appDir, kFileName); }

// Gives the same values as Read_Settings_File does when no file can be read, so a new default has
// to be set in both.
void Set_Default_Settings(AppState& state) {
    state.ProjectName.clear();
    state.LastIpAddress = kDefaultIpAddress;
    state.LanguageName = kDefaultLanguage;
    state.EnableInternet = false;
    state.EnableUpdate = false;
    state.JumpFieldTables = false;
    state.DoubleClickAutoSize = false;
}

void Read_Settings_File(AppState& state, const QString& appDir) {
    QFile file(Settings_File_Path(appDir));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    // Owns the elements that root and the looked-up values point into, so it must outlive the
    // lookups below. Without a file the bytes are empty, root is null and the defaults apply.
    const auto top = Read_Top_Level(bytes);
    const Element* root = Find_Root(top);

    state.ProjectName =
        Text_Or(root, QStringLiteral("lastproj"), QStringLiteral("projectname"), QString());
    state.LastIpAddress =
        Text_Or(root, QStringLiteral("lastipadd"), QStringLiteral("ipaddress"), kDefaultIpAddress);
    state.LanguageName =
        Text_Or(root, QStringLiteral("lastlang"), QStringLiteral("language"), kDefaultLanguage);
    state.EnableInternet = Flag(root, QStringLiteral("enable_internet"));
    state.EnableUpdate = Flag(root, QStringLiteral("enable_update"));
    state.JumpFieldTables = Flag(root, QStringLiteral("enable_jump_field_tables"));
    state.DoubleClickAutoSize = Flag(root, QStringLiteral("Double_Click_Auto_Size"));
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
        for (const auto& [element, text] : values) writer.writeTextElement(element, text);
        writer.writeEndElement();
    };
    group(QStringLiteral("lastproj"), {{QStringLiteral("projectname"), state.ProjectName}});
    group(QStringLiteral("lastipadd"), {{QStringLiteral("ipaddress"), state.LastIpAddress}});
    group(QStringLiteral("lastlang"), {{QStringLiteral("language"), state.LanguageName}});
    group(QStringLiteral("lastinternet"),
          {{QStringLiteral("enable_internet"), Flag_Text(state.EnableInternet)},
           {QStringLiteral("enable_update"), Flag_Text(state.EnableUpdate)},
           {QStringLiteral("enable_jump_field_tables"), Flag_Text(state.JumpFieldTables)},
           {QStringLiteral("Double_Click_Auto_Size"), Flag_Text(state.DoubleClickAutoSize)}});
    writer.writeEndElement();
    // Nothing more goes through the writer, so its array can be edited directly from here on.
    bytes.append('\n');
    // The writer starts its first element on a new line; the file starts with it.
    while (bytes.startsWith('\n')) bytes.remove(0, 1);
    return bytes;
}

OpResult Write_Settings_File(const AppState& state, const QString& appDir) {
    return Write_File_Atomically(Settings_File_Path(appDir), Settings_File_Bytes(state));
}
