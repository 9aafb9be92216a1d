/*
 * Holds a series of units that share one configuration and differ in a few parameters, such as
 * device IDs and address bytes. A series is made by counting, from a CSV list or from its saved
 * XML form; the two readers fill a local series and hand it over once the whole input has passed.
 * Check then lays each unit's values over the base configuration to find values that are refused
 * or that collide. During production Next_Unit picks the unit to do and Mark_Passed closes it, and
 * Serialize writes that progress in the form Parse accepts.
 */
#include "production/Series.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

#include "common/XmlReading.h"
#include "production/SeriesCsv.h"
#include "production/SlotFailure.h"
#include "settings/ParGenChecks.h"
#include "settings/ParGenFile.h"

namespace {

const QString kUnitColumn = QStringLiteral("unit");

// The canonical key for a column name: blanks around it and the case do not matter.
std::optional<QString> Known_Key(const QString& name) {
    const QString trimmed = name.trimmed();
    for (const QString& key : Series_Keys()) {
        if (trimmed.compare(key, Qt::CaseInsensitive) == 0) return key;
    }
    return std::nullopt;
}

// A whole number in decimal, blanks around it allowed, within 32 bits; as the series stores
// it (no blanks, no leading zeros, no plus sign).
std::optional<QString> Whole_Number(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    if (at < trimmed.size() && (trimmed[at] == u'+' || trimmed[at] == u'-')) ++at;
    const qsizetype digits = trimmed.size() - at;
    // Ten digits are enough for any 32-bit number and cannot overflow the 64-bit conversion below.
    // Leading zeros count, so 1 written with eleven digits is refused.
    if (digits < 1 || digits > 10) return std::nullopt;
    for (qsizetype i = at; i < trimmed.size(); ++i) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9') return std::nullopt;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // Ten digits can still be too large: 4294967296 passes the digit count and is refused here.
    if (!ok || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    // Printing the number again gives the one stored form: "+007" becomes "7" and "-0" becomes
    // "0".
    return QString::number(value);
}

// Whether a unit's label can be kept: not empty, no control character, storable in XML.
bool Label_Storable(const QString& label) {
    if (!Is_Xml_Text(label)) return false;
    return std::none_of(label.begin(), label.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// Labels are told apart as a person reads them: "a7" and "A7" are the same unit.
QString Label_Identity(const QString& label) { return label.toCaseFolded(); }

OpResult Row_Failure(int row, int reasonSlot, const QStringList& arguments = {}) {
    // The reason is itself a language slot. It goes into argument 1 of the row message, where the
    // empty string holds its place.
    return With_Slot_Argument(Slot_Failure(kSlotListRow, {QString::number(row), QString()}), 1,
                              reasonSlot, arguments);
}

QString Keys_Text() { return Series_Keys().join(QStringLiteral(", ")); }

// The file's form: the root element and its attribute.
const QString kRoot = QStringLiteral("Series");
const QString kFormat = QStringLiteral("format");
const QString kFormatVersion = QStringLiteral("1");
const QString kKeyElement = QStringLiteral("Key");
const QString kUnitElement = QStringLiteral("Unit");
const QString kValueElement = QStringLiteral("Value");
const QString kLabel = QStringLiteral("label");
const QString kPassed = QStringLiteral("passed");
const QString kAt = QStringLiteral("at");
const QString kKeyAttribute = QStringLiteral("key");

QString Time_Text(const QDateTime& when) {
    // A time with a fixed offset is written with that offset, such as +02:00, so the file gives
    // the same instant when it is read in another time zone.
    return when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

}  // namespace

const QStringList& Series_Keys() {
    // The order here is the order of keys in a series, whichever way it was made. A key added here
    // becomes a valid CSV column and a valid key in the saved file.
    static const QStringList keys = {pargen_keys::Port_0_DevID, pargen_keys::Port_1_DevID,
                                     pargen_keys::Ethernet_IP1, pargen_keys::Ethernet_IP2,
                                     pargen_keys::Ethernet_IP3, pargen_keys::Ethernet_IP4};
    return keys;
}

Series Series::Counted(const std::vector<SeriesCount>& keys, int count) {
    Series series;
    std::vector<SeriesCount> counted;
    for (const QString& key : Series_Keys()) {
        // Walking the known keys, not the caller's list, puts them in the standard order, drops
        // unknown ones and takes the first entry of a key given twice.
        const auto found = std::find_if(keys.begin(), keys.end(),
                                        [&key](const SeriesCount& c) { return c.key == key; });
        if (found == keys.end()) continue;
        series.keys_.append(key);
        counted.push_back(*found);
    }
    // A negative count gives no units and a too large one is cut to the limit, without an error.
    count = std::clamp(count, 0, kMaxSeriesUnits);
    for (int i = 0; i < count; ++i) {
        SeriesUnit unit;
        unit.index = i;
        // The index counts from 0 and the label from 1. With start 10 and step 5, units "1", "2"
        // and "3" get 10, 15 and 20.
        unit.label = QString::number(i + 1);
        for (const SeriesCount& c : counted) {
            // Wide enough for any start and step; a value outside 32 bits fails the checks.
            unit.values.insert(c.key, QString::number(qint64(c.start) + qint64(i) * c.step));
        }
        series.units_.push_back(unit);
    }
    return series;
}

OpResult Series::From_Csv(const QByteArray& csv, Series& series) {
    QByteArray body = csv;
    // Spreadsheet programs often put this mark before UTF-8 text. Left in place, it would be
    // refused as part of the first line.
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    // Line by line, so that the failure names where the text stops being UTF-8 (a UTF-8
    // sequence never holds a line-feed byte).
    QString text;
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A byte-order mark past the first is text here, and refused below.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        const QString line = decoder(lines[i]);
        if (decoder.hasError() || line.contains(QChar(0xFEFF))) {
            // i counts lines from 0 and the message counts from 1.
            return Row_Failure(int(i) + 1, kSlotListNotUtf8);
        }
        // Puts back the line feed the split took out, so the CSV reader sees the line structure of
        // the file, including line breaks inside quoted fields.
        if (i > 0) text += u'\n';
        text += line;
    }

    std::vector<CsvRecord> records;
    if (const std::optional<int> bad = Read_Csv_Records(text, records, Csv_Separator(text))) {
        return Row_Failure(*bad, kSlotListMalformed);
    }
    if (records.empty()) {
        // A file without any record is reported as a series of 0 units, not as a bad row.
        return Slot_Failure(kSlotSeriesSize, {QString::number(kMaxSeriesUnits), "0"});
    }

    // The header: "unit" and the keys, each once.
    const QStringList& header = records.front().fields;
    int unitColumn = -1;
    std::vector<std::pair<int, QString>> keyColumns;  // column, key
    QSet<QString> seen;
    for (int column = 0; column < header.size(); ++column) {
        const QString name = header[column].trimmed();
        const bool isUnit = name.compare(kUnitColumn, Qt::CaseInsensitive) == 0;
        const std::optional<QString> key = Known_Key(name);
        // Past this test a column that is not "unit" has a key, which is why *key can be read
        // below without another check.
        if (!isUnit && !key) {
            return Row_Failure(1, kSlotListUnknownColumn, {name, Keys_Text()});
        }
        const QString canonical = isUnit ? kUnitColumn : *key;
        // Repeats are found by the standard name, so "Unit" and " unit " in one header clash even
        // though they are spelled differently.
        if (seen.contains(canonical)) return Row_Failure(1, kSlotListRepeatedColumn, {name});
        seen.insert(canonical);
        if (isUnit) {
            unitColumn = column;
        } else {
            // Keeps the file's column order for reading values, while the series itself gets its
            // keys in the standard order further down.
            keyColumns.emplace_back(column, *key);
        }
    }
    // Both are needed: a label to tell the units apart and at least one key that varies.
    if (unitColumn < 0 || keyColumns.empty()) {
        return Row_Failure(1, kSlotListHeader, {Keys_Text()});
    }
    // The header is one of the records, so a header alone means no units, and the limit applies to
    // the count less one.
    if (records.size() == 1 || records.size() - 1 > size_t(kMaxSeriesUnits)) {
        return Slot_Failure(kSlotSeriesSize, {QString::number(kMaxSeriesUnits),
                                              QString::number(records.size() - 1)});
    }

    Series read;
    for (const QString& key : Series_Keys()) {
        if (seen.contains(key)) read.keys_.append(key);
    }
    QHash<QString, int> rowOfLabel;
    for (size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        // With equal field counts, the column numbers found in the header are valid indexes into
        // this record. Without this test a short row would be read past its end.
        if (record.fields.size() != header.size()) {
            return Row_Failure(
                record.row, kSlotListFieldCount,
                {QString::number(record.fields.size()), QString::number(header.size())});
        }
        SeriesUnit unit;
        // Record 0 is the header, so record 1 becomes unit 0. The index equals the unit's place in
        // units_, which Values_For and Mark_Passed rely on.
        unit.index = int(r) - 1;
        unit.label = record.fields[unitColumn].trimmed();
        if (unit.label.isEmpty()) return Row_Failure(record.row, kSlotListEmptyUnit);
        if (!Label_Storable(unit.label)) return Row_Failure(record.row, kSlotListMalformed);
        const QString identity = Label_Identity(unit.label);
        if (rowOfLabel.contains(identity)) {
            // The message names the row where the label was first used as well as the row that
            // repeats it.
            return Row_Failure(record.row, kSlotListRepeatedUnit,
                               {unit.label, QString::number(rowOfLabel.value(identity))});
        }
        rowOfLabel.insert(identity, record.row);
        for (const auto& [column, key] : keyColumns) {
            const std::optional<QString> value = Whole_Number(record.fields[column]);
            if (!value) {
                // Reports the field as it was typed, so that the user can find it in the list.
                return Row_Failure(record.row, kSlotListBadValue, {key, record.fields[column]});
            }
            unit.values.insert(key, *value);
        }
        read.units_.push_back(unit);
    }
    // Reached after the last row has passed, so a failure leaves the caller's series as it was.
    series = read;
    return OpResult::Success();
}

QStringList Series::Keys() const { return keys_; }

ParGenValues Series::Values_For(const ParGenValues& base, int index) const {
    ParGenValues values = base;
    // An index outside the series yields the base values unchanged, with no sign of an error.
    if (index < 0 || index >= Count()) return values;
    const SeriesUnit& unit = Unit(index);
    for (auto it = unit.values.begin(); it != unit.values.end(); ++it) {
        // insert() replaces the base value of a key the series varies; other parameters keep the
        // base's value.
        values.insert(it.key(), it.value());
    }
    return values;
}

OpResult Series::Check(const ParGenValues& base, bool ethernet) const {
    if (Empty() || Count() > kMaxSeriesUnits) {
        return Slot_Failure(kSlotSeriesSize,
                            {QString::number(kMaxSeriesUnits), QString::number(Count())});
    }
    // Taken from the base once, because this setting is not among the keys a series can vary.
    const bool gateway = base.value(pargen_keys::Ethernet_EN_GAT) == QLatin1String("1");
    const QStringList ipKeys = {pargen_keys::Ethernet_IP1, pargen_keys::Ethernet_IP2,
                                pargen_keys::Ethernet_IP3, pargen_keys::Ethernet_IP4};
    const bool ipVaries = std::any_of(ipKeys.begin(), ipKeys.end(),
                                      [this](const QString& key) { return keys_.contains(key); });
    // Units that share a line must not answer to the same device ID or address: only the
    // keys the series varies can tell them apart.
    QHash<QString, QString> owner;  // "key=value" → the first unit's label
    for (const SeriesUnit& unit : units_) {
        const ParGenValues values = Values_For(base, unit.index);
        // The merged values are checked, not the unit's alone, so a fault in the base
        // configuration is reported too, under the first unit's label.
        if (const std::optional<int> failed = First_Failed_Check(values, ethernet, gateway)) {
            return With_Slot_Argument(Slot_Failure(kSlotUnitCheck, {unit.label, QString()}), 1,
                                      *failed);
        }
        QStringList identities;
        for (const QString& key :
             {QString(pargen_keys::Port_0_DevID), QString(pargen_keys::Port_1_DevID)}) {
            // A device ID the series does not vary is the same for all its units and would make
            // the second one clash at once. The key is part of the identity, so ID 5 on one port
            // does not clash with ID 5 on the other.
            if (keys_.contains(key)) {
                identities.append(key + QStringLiteral(" = ") +
                                  QString::number(Parse_Field_Int(values.value(key), -1)));
            }
        }
        // One varying byte is enough to compare whole addresses, with the fixed bytes taken from
        // the base. If two bytes vary, units may share one of them as long as the other differs.
        if (ethernet && ipVaries) {
            QStringList bytes;
            for (const QString& key : ipKeys) {
                bytes.append(QString::number(Parse_Field_Int(values.value(key), -1)));
            }
            identities.append(QStringLiteral("Ethernet_IP1-IP4 = ") + bytes.join(u'.'));
        }
        for (const QString& identity : identities) {
            // Stops at the first clash and names the earlier unit, this one and the value they
            // share.
            if (owner.contains(identity)) {
                return Slot_Failure(kSlotSeriesClash,
                                    {owner.value(identity), unit.label, identity});
            }
            owner.insert(identity, unit.label);
        }
    }
    return OpResult::Success();
}

std::optional<int> Series::Next_Unit(const std::vector<int>& taken) const {
    for (const SeriesUnit& unit : units_) {
        if (unit.passed) continue;
        // Units in `taken` are passed over although they are still open. With unit 0 passed and
        // unit 1 taken, the result is 2.
        if (std::find(taken.begin(), taken.end(), unit.index) != taken.end()) continue;
        return unit.index;
    }
    // No result means that nothing is left to hand out. Taken units may still be unfinished, so it
    // does not prove that the series is complete.
    return std::nullopt;
}

void Series::Mark_Passed(int index, const QDateTime& when) {
    if (index < 0 || index >= Count()) return;
    SeriesUnit& unit = units_[size_t(index)];
    // Marking a unit again replaces its earlier time.
    unit.passed = true;
    // The file keeps a time with every passed unit.
    unit.passedAt = when.isValid() ? when : QDateTime::currentDateTime();
}

void Series::Reset() {
    for (SeriesUnit& unit : units_) {
        unit.passed = false;
        // The time is cleared along with the flag, since an open unit has none.
        unit.passedAt = QDateTime();
    }
}

QByteArray Series::Serialize() const {
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    // The indentation adds blanks between elements, which the reader skips. Text inside Key and
    // Value gets none, so it reads back exactly.
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(kRoot);
    writer.writeAttribute(kFormat, kFormatVersion);
    // Keys come before the units because the reader refuses a key after the first unit: it needs
    // the full set to check their values.
    for (const QString& key : keys_) writer.writeTextElement(kKeyElement, key);
    for (const SeriesUnit& unit : units_) {
        writer.writeStartElement(kUnitElement);
        writer.writeAttribute(kLabel, unit.label);
        writer.writeAttribute(kPassed, unit.passed ? QStringLiteral("1") : QStringLiteral("0"));
        // The reader demands a time on a passed unit and refuses one on an open unit, so this
        // condition has to match its test.
        if (unit.passed) writer.writeAttribute(kAt, Time_Text(unit.passedAt));
        for (const QString& key : keys_) {
            writer.writeStartElement(kValueElement);
            writer.writeAttribute(kKeyAttribute, key);
            writer.writeCharacters(unit.values.value(key));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

namespace {

// Reads the series file strictly: every element, attribute and value where it belongs, and
// nothing else. A fault raises an error on the reader, with its line and column.
class SeriesReader {
  public:
    explicit SeriesReader(const QByteArray& bytes) : reader_(bytes) {
        // With this off, an xmlns declaration appears as an ordinary attribute, and
        // Only_Attributes refuses it.
        reader_.setNamespaceProcessing(false);
    }

    bool Read(QStringList& keys, std::vector<SeriesUnit>& units) {
        if (!Next_Element() || reader_.name() != kRoot) return Fail("the root is not Series");
        // The version is compared as exact text, so "1.0" is refused as well.
        if (!Only_Attributes({kFormat}) || reader_.attributes().value(kFormat) != kFormatVersion) {
            return Fail("the format is not 1");
        }
        QHash<QString, int> labels;
        while (Next_Child()) {
            if (reader_.name() == kKeyElement) {
                if (!units.empty()) return Fail("a key after the units");
                if (!Only_Attributes({})) return false;
                const QString text = Text_Only();
                // Text_Only returns an empty string on a fault, so the reader's error state tells
                // a fault from an empty element.
                if (reader_.hasError()) return false;
                if (!Series_Keys().contains(text)) return Fail("an unknown key");
                if (keys.contains(text)) return Fail("a key named twice");
                keys.append(text);
            } else if (reader_.name() == kUnitElement) {
                if (units.size() >= size_t(kMaxSeriesUnits)) return Fail("too many units");
                SeriesUnit unit;
                unit.index = int(units.size());
                if (!Read_Unit(keys, unit)) return false;
                // Uses the same identity as the CSV list, so "a7" and "A7" cannot both be in a
                // saved series.
                if (labels.contains(Label_Identity(unit.label))) return Fail("a label twice");
                labels.insert(Label_Identity(unit.label), unit.index);
                units.push_back(unit);
            } else {
                return Fail("an unknown element");
            }
        }
        // Next_Child returns false both at the end of the root and on a fault; this tells the two
        // apart.
        if (reader_.hasError()) return false;
        // Nothing but comments and blanks after the root.
        while (!reader_.atEnd()) {
            const QXmlStreamReader::TokenType token = Read_Xml_Token(reader_);
            if (token == QXmlStreamReader::StartElement) return Fail("a second root");
            if (token == QXmlStreamReader::Characters && !reader_.isWhitespace()) {
                return Fail("text after the root");
            }
        }
        return !reader_.hasError();
    }

    QString Error() const {
        return QStringLiteral("%1 (line %2, column %3)")
            .arg(reader_.errorString())
            .arg(reader_.lineNumber())
            .arg(reader_.columnNumber());
    }

  private:
    bool Fail(const char* reason) {
        // The first error stays. When Next_Element has already failed with "no element", the
        // caller's "the root is not Series" does not replace it, so the message names the original
        // cause.
        if (!reader_.hasError()) reader_.raiseError(QString::fromLatin1(reason));
        return false;
    }

    // The next start element at any depth below the document; false at the end or a fault.
    bool Next_Element() {
        while (!reader_.atEnd()) {
            const QXmlStreamReader::TokenType token = Read_Xml_Token(reader_);
            if (token == QXmlStreamReader::StartElement) return true;
            if (token == QXmlStreamReader::Characters && !reader_.isWhitespace()) {
                return Fail("text outside the elements");
            }
            // An invalid token means that the reader already holds an error, so no reason is
            // added.
            if (token == QXmlStreamReader::Invalid) return false;
        }
        return Fail("no element");
    }

    // The next child of the open element; false at its end (or a fault).
    bool Next_Child() {
        while (!reader_.atEnd()) {
            const QXmlStreamReader::TokenType token = Read_Xml_Token(reader_);
            if (token == QXmlStreamReader::StartElement) return true;
            // This end tag belongs to the parent, because Text_Only and Read_Unit read a child
            // through to its own end tag before the next call. A new kind of child must do the
            // same.
            if (token == QXmlStreamReader::EndElement) return false;
            if (token == QXmlStreamReader::Characters && !reader_.isWhitespace()) {
                return Fail("text between the elements");
            }
            if (token == QXmlStreamReader::Invalid) return false;
        }
        return Fail("the file ends inside an element");
    }

    // The text of an element that holds only text; its end is read.
    QString Text_Only() {
        QString text;
        while (!reader_.atEnd()) {
            const QXmlStreamReader::TokenType token = Read_Xml_Token(reader_);
            if (token == QXmlStreamReader::Characters) {
                // Text may arrive in several pieces, for example around a comment or a CDATA
                // section, so the pieces are joined until the end tag.
                text += reader_.text();
            } else if (token == QXmlStreamReader::EndElement) {
                return text;
            } else if (token == QXmlStreamReader::StartElement) {
                Fail("an element inside a value");
                return {};
            } else if (token == QXmlStreamReader::Invalid) {
                return {};
            }
        }
        Fail("the file ends inside a value");
        return {};
    }

    bool Only_Attributes(const QStringList& allowed) {
        for (const QXmlStreamAttribute& attribute : reader_.attributes()) {
            if (!allowed.contains(attribute.qualifiedName().toString())) {
                return Fail("an unknown attribute");
            }
        }
        return true;
    }

    bool Read_Unit(const QStringList& keys, SeriesUnit& unit) {
        if (!Only_Attributes({kLabel, kPassed, kAt})) return false;
        const QXmlStreamAttributes attributes = reader_.attributes();
        if (!attributes.hasAttribute(kLabel) || !attributes.hasAttribute(kPassed)) {
            return Fail("a unit without its label or state");
        }
        unit.label = attributes.value(kLabel).toString();
        // Blanks around a label are refused here, not trimmed, because the CSV reader removes them
        // before a label is stored.
        if (unit.label.isEmpty() || unit.label != unit.label.trimmed() ||
            !Label_Storable(unit.label)) {
            return Fail("a unit's label is empty or holds a control character");
        }
        const QStringView passed = attributes.value(kPassed);
        if (passed != QLatin1String("0") && passed != QLatin1String("1")) {
            return Fail("a unit's state is not 0 or 1");
        }
        unit.passed = passed == QLatin1String("1");
        // Refuses both mismatches in one test: passed without a time, and a time without passed.
        if (unit.passed != attributes.hasAttribute(kAt)) {
            return Fail("a passed unit without its time, or an open one with one");
        }
        if (unit.passed) {
            unit.passedAt =
                QDateTime::fromString(attributes.value(kAt).toString(), Qt::ISODateWithMs);
            if (!unit.passedAt.isValid()) return Fail("a unit's time is not a date and time");
        }
        while (Next_Child()) {
            if (reader_.name() != kValueElement) return Fail("an unknown element in a unit");
            if (!Only_Attributes({kKeyAttribute})) return false;
            const QString key = reader_.attributes().value(kKeyAttribute).toString();
            // Checks against the keys this file named, not all known ones. A known key that the
            // file does not list is refused too.
            if (!keys.contains(key)) return Fail("a value of a key the series does not vary");
            if (unit.values.contains(key)) return Fail("a value given twice");
            const QString text = Text_Only();
            if (reader_.hasError()) return false;
            const std::optional<QString> number = Whole_Number(text);
            // The text must already be in the stored form: "5" is accepted, while "+5", "05" and "
            // 5" are valid numbers but are refused.
            if (!number || *number != text) return Fail("a value is not a whole number");
            unit.values.insert(key, text);
        }
        if (reader_.hasError()) return false;
        // The values are known to belong to listed keys and to be given once, so equal counts mean
        // that no key is missing.
        if (unit.values.size() != keys.size()) return Fail("a unit without a value of each key");
        return true;
    }

    QXmlStreamReader reader_;
};

}  // namespace

OpResult Series::Parse(const QByteArray& bytes, Series& series) {
    SeriesReader reader(bytes);
    Series read;
    // The message carries the reader's reason with its line and column, in place of a language
    // slot.
    if (!reader.Read(read.keys_, read.units_)) return OpResult::Failure(reader.Error());
    QStringList ordered;
    // The file may list its keys in any order; they are put in the standard order here, as the
    // other ways of making a series do.
    for (const QString& key : Series_Keys()) {
        if (read.keys_.contains(key)) ordered.append(key);
    }
    read.keys_ = ordered;
    series = read;
    return OpResult::Success();
}
