/*
 * Turns the bytes of a compact or device image back into the text values of the settings keys.
 * Decode_Image picks a decoder by size; each decoder rules out erased or blank memory, checks the
 * structure, starts from the values for missing keys and overwrites those the image holds. Two
 * kinds of trouble are kept apart: an image that cannot be understood is refused with details,
 * while readable values outside the dialog's limits are kept and listed as findings by
 * Value_Findings.
 */
#include "image/ImageDecoder.h"

#include <QtEndian>
#include <algorithm>

#include "image/CompiledFields.h"
#include "image/DeviceImage.h"
#include "settings/ParGenChecks.h"
#include "settings/ParGenNumber.h"

using namespace compiled_fields;
using image_layout::ImageField;
using image_layout::kDeviceImageLayout;
namespace fields = image_fields;
namespace keys = pargen_keys;
using Rule = ImageFinding::Rule;

namespace {

// A list index byte of 0xFF is what the dialog writes for a list with no choice (-1).
constexpr std::uint32_t kNoChoiceByte = 0xFF;
constexpr int kNoChoice = -1;

// What the settings dialog shows and accepts, key by key. The list sizes are those of
// the dialog's lists: eight baud rates, three parities, two port 1 interfaces.
struct ValueRule {
    QLatin1String key;
    int min;
    int max;
    Rule rule;
};

constexpr int kLastBaudIndex = int(kBaudRates.size()) - 1;
constexpr int kLastParity = 2;
constexpr int kLastInterface = 1;

// The device type and the Ethernet keys have no row, so Value_Findings does not look at them.
// Findings come out in the order of these rows.
constexpr ValueRule kValueRules[] = {
    {keys::Port_0_Baud, 0, kLastBaudIndex, Rule::OutsideList},
    {keys::Port_0_Par, 0, kLastParity, Rule::OutsideList},
    {keys::Port_0_DevID, kMinDeviceId, kMaxDeviceId, Rule::DeviceIdRange},
    {keys::Port_0_BroadCast, 0, 1, Rule::FlagNotZeroOne},
    {keys::Port_1_Port, 0, kLastInterface, Rule::OutsideList},
    {keys::Port_1_Baud, 0, kLastBaudIndex, Rule::OutsideList},
    {keys::Port_1_Par, 0, kLastParity, Rule::OutsideList},
    {keys::Port_1_DevID, kMinDeviceId, kMaxDeviceId, Rule::DeviceIdRange},
    {keys::Port_1_BroadCast, 0, 1, Rule::FlagNotZeroOne},
    {keys::Opt_Off_Reg, 0, kMaxOffset, Rule::OffsetRange},
    {keys::Opt_Off_Status, 0, kMaxOffset, Rule::OffsetRange},
};

bool Is_List(const QString& key) {
    for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
        if (info.key == key) return info.kind == ParGenKind::ListIndex;
    }
    return false;
}

// True for no bytes at all: Empty_Memory therefore tests for emptiness itself, and a compact image
// without a tail passes the tail check.
bool All_Bytes(const QByteArray& bytes, char value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](char b) { return b == value; });
}

// Erased and blank memory say more than "no header"; anything else is judged by its
// header and size.
DecodedImage Refused(ImageRefusal refusal, QStringList detail = {}) {
    DecodedImage image;
    image.refusal = refusal;
    image.detail = std::move(detail);
    return image;
}

// No bytes at all is neither erased nor blank; the compact decoder then reports NoHeader and the
// device decoder WrongSize.
std::optional<DecodedImage> Empty_Memory(const QByteArray& bytes) {
    if (!bytes.isEmpty() && All_Bytes(bytes, char(0xFF))) return Refused(ImageRefusal::Erased);
    if (!bytes.isEmpty() && All_Bytes(bytes, '\0')) return Refused(ImageRefusal::Blank);
    return std::nullopt;
}

// Hex(28, 3) gives 0x01C; a number with more digits than asked for is not cut.
QString Hex(std::uint32_t value, int digits) {
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// Every key the image does not hold takes the dialog's value for a missing key.
ParGenValues Missing_Key_Values() {
    ParGenValues values;
    for (const ParGenKeyInfo& info : ParGen_Key_Table()) values.insert(info.key, info.missingValue);
    return values;
}

// A list index as the dialog writes it: the byte of "no choice" becomes -1.
QString List_Text(std::uint32_t value) {
    return value == kNoChoiceByte ? QString::number(kNoChoice) : QString::number(value);
}

}  // namespace

// A text that is not a number breaks the same rule as a number out of range. A parity of 3 is
// reported because the list ends at 2.
std::vector<ImageFinding> Value_Findings(const ParGenValues& values) {
    std::vector<ImageFinding> findings;
    for (const ValueRule& rule : kValueRules) {
        const QString text = values.value(rule.key);
        const std::optional<std::int32_t> number = Parse_Number(text);
        // No choice is a valid state of a list, but just there: a broadcast flag of -1 is still a
        // finding.
        if (number && rule.rule == Rule::OutsideList && *number == kNoChoice) continue;
        if (!number || *number < rule.min || *number > rule.max) {
            findings.push_back({rule.rule, rule.key, text});
        }
    }
    return findings;
}

DecodedImage Decode_Compact_Image(const QByteArray& bytes) {
    if (auto empty = Empty_Memory(bytes)) return *empty;
    // The length is tested first, since reading the header takes four bytes.
    if (bytes.size() < qsizetype(kCompactHeaderWidth) ||
        qFromLittleEndian<quint32>(bytes.constData()) != kCompactHeader) {
        return Refused(ImageRefusal::NoHeader);
    }
    if (bytes.size() < kCompactImageBytes || bytes.size() > kDeviceBlockBytes) {
        return Refused(ImageRefusal::WrongSize, {QString::number(bytes.size())});
    }

    DecodedImage image;
    image.values = Missing_Key_Values();
    image.values.insert(keys::Device_Type_Type, QStringLiteral("0"));
    qsizetype position = kCompactHeaderWidth;
    for (const CompactField& field : kCompactFields) {
        const auto* at = reinterpret_cast<const uchar*>(bytes.constData()) + position;
        // The compact table has widths 1 and 2 alone; a wider field would need a case of its own
        // here.
        const std::uint32_t value = field.width == 1 ? *at : qFromLittleEndian<quint16>(at);
        // For a list key a byte of 255 becomes -1; for the others it stays 255, which
        // Value_Findings then judges.
        image.values.insert(field.key,
                            Is_List(field.key) ? List_Text(value) : QString::number(value));
        // Fields lie without gaps: the first starts at 4, after the header, and the last ends at
        // 17.
        position += qsizetype(field.width);
    }
    image.findings = Value_Findings(image.values);
    // Bytes other than zero after the image do not change the values before it, so they give a
    // finding, not a refusal.
    if (!All_Bytes(bytes.mid(kCompactImageBytes), '\0')) {
        image.findings.push_back({Rule::TrailingBytes, QString(), QString()});
    }
    return image;
}

namespace {

// The first field of the device image that does not hold what this configurator always
// leaves there, as (offset, found, expected); nothing when all do. `port1Slot` is the
// slot port 1 uses; the other unused slots keep their defaults.
std::optional<QStringList> Fixed_Field_Fault(const DeviceImage& image, std::size_t port1Slot) {
    const auto fault = [](const ImageField& field, std::size_t element, std::uint32_t found,
                          std::uint32_t expected) {
        const std::size_t offset = field.offset + element * field.width;
        return QStringList{Hex(std::uint32_t(offset), 3), QString::number(found),
                           QString::number(expected)};
    };
    const std::uint32_t flags = image.Load(fields::Port_Flags, 0);
    const std::uint32_t knownFlags = kFlagPort1Rs485 | kFlagBroadcastPort0 | kFlagBroadcastPort1;
    // Flags of 9 hold the unknown bit 8, so the fault reports 9 found and 1 expected, the known
    // bits alone.
    if ((flags & ~knownFlags) != 0) return fault(fields::Port_Flags, 0, flags, flags & knownFlags);

    for (const ImageField& field : kDeviceImageLayout) {
        // Rows are recognised by address, so the named fields have to refer to the layout's own
        // rows, not to copies.
        const bool portTable = &field == &fields::Port_Baud || &field == &fields::Port_Parity;
        const bool constant = &field == &fields::Port_Frame || &field == &fields::Port_Data_Bits;
        // Rows without a name, the port tables and the two constants are compared with their
        // defaults; other named rows are passed over here.
        if (!field.name.empty() && !portTable && !constant) continue;
        for (std::size_t element = 0; element < field.count; ++element) {
            // Slots in use hold settings. With port 1 in slot 2, a changed slot 3 is a fault, and
            // the reverse.
            if (portTable && (element == kSlotPort0 || element == port1Slot)) continue;
            const std::uint32_t found = image.Load(field, element);
            if (found != field.defaultOf(element)) {
                return fault(field, element, found, field.defaultOf(element));
            }
        }
    }
    return std::nullopt;
}

// The baud-rate index of a slot's rate: -1 for 0 (what an index outside the list
// compiles to), nothing for a rate that is not in the list.
std::optional<QString> Baud_Index(std::uint32_t rate) {
    if (rate == 0) return QString::number(kNoChoice);
    const auto found = std::find(kBaudRates.begin(), kBaudRates.end(), rate);
    if (found == kBaudRates.end()) return std::nullopt;
    // The position in the table is the index: 9600 gives 3.
    return QString::number(found - kBaudRates.begin());
}

}  // namespace

DecodedImage Decode_Device_Image(const QByteArray& bytes) {
    if (auto empty = Empty_Memory(bytes)) return *empty;
    if (bytes.size() != kDeviceImageBytes) {
        return Refused(ImageRefusal::WrongSize, {QString::number(bytes.size())});
    }
    DeviceImage image;
    std::copy(bytes.begin(), bytes.end(), image.bytes().begin());

    const std::uint32_t stored = image.Load(fields::Checksum, 0);
    const std::uint32_t computed = Image_Checksum(image);
    // The checksum is compared before the fields are interpreted, so damaged bytes are reported as
    // damage and not as odd settings.
    if (stored != computed) {
        return Refused(ImageRefusal::BadChecksum,
                       {QString::number(stored), QString::number(computed)});
    }
    const std::uint32_t flags = image.Load(fields::Port_Flags, 0);
    // Port 1 has a slot for each interface, and one flag tells which is in use. The choice is
    // needed twice: to excuse that slot from the fixed-field check and to read the port's rate and
    // parity.
    const std::size_t port1Slot = (flags & kFlagPort1Rs485) ? kSlotPort1Rs485 : kSlotPort1Rs232;
    if (auto fault = Fixed_Field_Fault(image, port1Slot)) {
        return Refused(ImageRefusal::FixedField, *fault);
    }

    DecodedImage decoded;
    decoded.withEthernet = true;
    ParGenValues& values = decoded.values;
    values = Missing_Key_Values();
    values.insert(keys::Device_Type_Type, QStringLiteral("1"));

    struct Port {
        std::size_t slot;
        QLatin1String baud, parity, deviceId, broadcast;
        std::uint32_t broadcastFlag;
    };
    const Port ports[] = {
        {kSlotPort0, keys::Port_0_Baud, keys::Port_0_Par, keys::Port_0_DevID,
         keys::Port_0_BroadCast, kFlagBroadcastPort0},
        {port1Slot, keys::Port_1_Baud, keys::Port_1_Par, keys::Port_1_DevID, keys::Port_1_BroadCast,
         kFlagBroadcastPort1},
    };
    for (const Port& port : ports) {
        const std::uint32_t rate = image.Load(fields::Port_Baud, port.slot);
        const std::optional<QString> index = Baud_Index(rate);
        // A rate outside the table has no index that could stand for it, so the whole image is
        // refused. A parity outside its list is kept as a number and left to Value_Findings.
        if (!index) {
            const auto offset = fields::Port_Baud.offset + port.slot * fields::Port_Baud.width;
            return Refused(ImageRefusal::UnknownRate,
                           {Hex(std::uint32_t(offset), 3), QString::number(rate)});
        }
        values.insert(port.baud, *index);
        values.insert(port.parity, List_Text(image.Load(fields::Port_Parity, port.slot)));
        values.insert(port.broadcast,
                      (flags & port.broadcastFlag) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Numbers are taken over even when out of range, so that the findings can show what the image
    // holds.
    values.insert(keys::Port_0_DevID, QString::number(image.Load(fields::Port_0_DevID, 0)));
    values.insert(keys::Port_1_DevID, QString::number(image.Load(fields::Port_1_DevID, 0)));
    // Interface index 1 is RS-485 and 0 is RS-232, matching slots 2 and 3.
    values.insert(keys::Port_1_Port,
                  (flags & kFlagPort1Rs485) ? QStringLiteral("1") : QStringLiteral("0"));
    values.insert(keys::Opt_Off_Reg, QString::number(image.Load(fields::Opt_Off_Reg, 0)));
    values.insert(keys::Opt_Off_Status, QString::number(image.Load(fields::Opt_Off_Status, 0)));

    const std::pair<const ImageField*, std::array<QLatin1String, 4>> addresses[] = {
        {&fields::Ethernet_IP,
         {keys::Ethernet_IP1, keys::Ethernet_IP2, keys::Ethernet_IP3, keys::Ethernet_IP4}},
        {&fields::Ethernet_SM,
         {keys::Ethernet_SM1, keys::Ethernet_SM2, keys::Ethernet_SM3, keys::Ethernet_SM4}},
        {&fields::Ethernet_GAT,
         {keys::Ethernet_GAT1, keys::Ethernet_GAT2, keys::Ethernet_GAT3, keys::Ethernet_GAT4}},
    };
    bool noGateway = true;
    for (std::size_t octet = 0; octet < 4; ++octet) {
        noGateway = noGateway && image.Load(fields::Ethernet_GAT, octet) == kNoGatewayOctet;
    }
    for (const auto& [field, octetKeys] : addresses) {
        // "No gateway" is stored as 255.255.255.255; the gateway keys then keep the
        // dialog's values and the gateway is off.
        if (field == &fields::Ethernet_GAT && noGateway) continue;
        for (std::size_t octet = 0; octet < octetKeys.size(); ++octet) {
            values.insert(octetKeys[octet], QString::number(image.Load(*field, octet)));
        }
    }
    values.insert(keys::Ethernet_EN_GAT, noGateway ? QStringLiteral("0") : QStringLiteral("1"));

    decoded.findings = Value_Findings(values);
    return decoded;
}

// Size alone decides: a device image that is one byte short goes to the compact decoder and is
// judged by that one's rules.
DecodedImage Decode_Image(const QByteArray& bytes) {
    return bytes.size() == kDeviceImageBytes ? Decode_Device_Image(bytes)
                                             : Decode_Compact_Image(bytes);
}
