#include "image/USaveBincc.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <memory>
#include <vector>

#include "common/AtomicFile.h"
#include "image/CompiledFields.h"
#include "image/ValueRules.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"

using image_layout::ImageField;
namespace fields = image_fields;
namespace keys = pargen_keys;
using namespace compiled_fields;

namespace {

// "The communication settings could not be read: %1", %1 naming the file and the reason.
constexpr int kSlotSettingsUnreadable = 557;

// Stands in for a missing key or a text that is no number, not for a number out of range: an index
// of -1 stays -1, fails the range test in Compile_Port_Slot and leaves the rate at the layout's 0.
constexpr std::int32_t kDefaultBaudIndex = 7;
constexpr std::int32_t kDefaultParity = 0;
constexpr std::int32_t kDefaultDeviceId = 10;
constexpr std::int32_t kDefaultOffset = 0;

// The Ethernet addresses: four keys fill the four octets.
struct AddressKeys {
    std::array<QLatin1String, 4> keys;
    const ImageField& field;
    std::array<std::int32_t, 4> fallbacks;
};

const AddressKeys kAddressKeys[] = {
    {{keys::Ethernet_IP1, keys::Ethernet_IP2, keys::Ethernet_IP3, keys::Ethernet_IP4},
     fields::Ethernet_IP,
     {192, 168, 0, 10}},
    {{keys::Ethernet_SM1, keys::Ethernet_SM2, keys::Ethernet_SM3, keys::Ethernet_SM4},
     fields::Ethernet_SM,
     {255, 255, 255, 0}},
    {{keys::Ethernet_GAT1, keys::Ethernet_GAT2, keys::Ethernet_GAT3, keys::Ethernet_GAT4},
     fields::Ethernet_GAT,
     {192, 168, 0, 1}},
};

// Low bits of a compiled number, as the field stores them.
std::uint32_t Bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// Rate, parity, framing and data bits of one port slot. An index outside the baud-rate
// table leaves the slot's rate at its default.
void Compile_Port_Slot(DeviceImage& image, const ParGenFile& file, std::size_t slot,
                       const QString& baudKey, const QString& parityKey) {
    const std::int32_t index = Read_Number(file, baudKey, kDefaultBaudIndex);
    if (index >= 0 && static_cast<std::size_t>(index) < kBaudRates.size()) {
        image.Store(fields::Port_Baud, slot, kBaudRates[static_cast<std::size_t>(index)]);
    }
    image.Store(fields::Port_Parity, slot, Bits(Read_Number(file, parityKey, kDefaultParity)));
    image.Store(fields::Port_Data_Bits, slot, kDataBits);
    image.Store(fields::Port_Frame, slot, kFrame);
}

const QString kBinFolder = QStringLiteral("bin");

}  // namespace

void Build_Compact_Image(ImageBanks& banks, const ParGenFile& file) {
    std::uint8_t* buffer = banks.Bank_Buffer.data();
    Store_Little_Endian(buffer, kCompactHeaderWidth, kCompactHeader);
    // The length is set before the early return; otherwise a missing file would leave the length
    // of an earlier build in reused banks.
    banks.Bank_Length = kCompactHeaderWidth;
    if (file.state() != ParGenFile::State::Loaded) {
        return;
    }
    std::size_t position = kCompactHeaderWidth;
    // The rows carry no offsets: each field starts where the one before it ends, so changing the
    // order or a width in kCompactFields moves the fields after it.
    for (const CompactField& field : kCompactFields) {
        const std::int32_t value = Read_Number(file, field.key, field.fallback);
        Store_Little_Endian(buffer + position, field.width, Bits(value));
        position += field.width;
    }
    banks.Bank_Length = static_cast<std::uint32_t>(position);
}

void Compile_Device_Image(DeviceImage& image, const ParGenFile& file) {
    if (file.state() != ParGenFile::State::Loaded) {
        return;
    }
    // The flag bits of both ports share one byte, so they are gathered here and stored once after
    // the last of them is known.
    std::uint32_t flags = 0;

    Compile_Port_Slot(image, file, kSlotPort0, keys::Port_0_Baud, keys::Port_0_Par);
    image.Store(fields::Port_0_DevID, 0,
                Bits(Read_Number(file, keys::Port_0_DevID, kDefaultDeviceId)));
    if (Read_Yes_No(file, keys::Port_0_BroadCast)) {
        flags |= kFlagBroadcastPort0;
    }

    // Port 1's interface chooses its slot, so it is read before the port's settings.
    if (Read_Yes_No(file, keys::Port_1_Port)) {
        flags |= kFlagPort1Rs485;
    }
    // Only the chosen slot is filled; the other port 1 slot keeps its defaults.
    const std::size_t slotPort1 = (flags & kFlagPort1Rs485) ? kSlotPort1Rs485 : kSlotPort1Rs232;
    Compile_Port_Slot(image, file, slotPort1, keys::Port_1_Baud, keys::Port_1_Par);
    image.Store(fields::Port_1_DevID, 0,
                Bits(Read_Number(file, keys::Port_1_DevID, kDefaultDeviceId)));
    if (Read_Yes_No(file, keys::Port_1_BroadCast)) {
        flags |= kFlagBroadcastPort1;
    }
    image.Store(fields::Port_Flags, 0, flags);

    image.Store(fields::Opt_Off_Reg, 0, Bits(Read_Number(file, keys::Opt_Off_Reg, kDefaultOffset)));
    image.Store(fields::Opt_Off_Status, 0,
                Bits(Read_Number(file, keys::Opt_Off_Status, kDefaultOffset)));

    for (const AddressKeys& address : kAddressKeys) {
        for (std::size_t octet = 0; octet < address.fallbacks.size(); ++octet) {
            image.Store(address.field, octet,
                        Bits(Read_Number(file, address.keys[octet], address.fallbacks[octet])));
        }
    }
    // A gateway that is not enabled is stored as 255.255.255.255, "no gateway".
    if (!Read_Yes_No(file, keys::Ethernet_EN_GAT)) {
        for (std::size_t octet = 0; octet < fields::Ethernet_GAT.count; ++octet) {
            image.Store(fields::Ethernet_GAT, octet, kNoGatewayOctet);
        }
    }
}

void Build_Device_Bank(ImageBanks& banks, const ParGenFile& file) {
    // Compiling writes only the fields that have a parameter, so the defaults must come first, or
    // they would erase the compiled values.
    Set_Image_Defaults(banks.Device_Image);
    Compile_Device_Image(banks.Device_Image, file);
    banks.BankK_Length = 0;
    banks.BankK_Length =
        static_cast<std::uint32_t>(Append_Image(banks.Device_Image, banks.BankK_Buffer, 0));
}

OpResult Build_Banks(ImageBanks& banks, const QString& parGenFile) {
    // One load serves both images, so they are built from the same file contents.
    const ParGenFile file = ParGenFile::Load(parGenFile);
    // Tested before either builder runs, since they would treat a malformed file like a missing
    // one and produce default images without an error.
    if (file.state() == ParGenFile::State::Malformed) {
        return OpResult::Failure_Slot(
            kSlotSettingsUnreadable, {file.Error_Text()},
            QStringLiteral("The communication settings could not be read: %1")
                .arg(file.Error_Text()));
    }
    Build_Compact_Image(banks, file);
    Build_Device_Bank(banks, file);
    return OpResult::Success();
}

OpResult Save_Bank_Files(const ImageBanks& banks, const QString& projectDir) {
    struct BankFile {
        QString path;
        const std::vector<std::uint8_t>& buffer;
        std::uint32_t length;
    };
    const QDir project(projectDir);
    const QString binPath = project.filePath(kBinFolder);
    const std::array<BankFile, 2> files = {{
        {binPath + QStringLiteral("/bank.bin"), banks.Bank_Buffer, banks.Bank_Length},
        {binPath + QStringLiteral("/bankK.bin"), banks.BankK_Buffer, banks.BankK_Length},
    }};

    if (!QFileInfo(binPath).isDir() && !project.mkdir(kBinFolder)) {
        return Folder_Not_Made_Failure(files[0].path, binPath);
    }

    // Write both in full first; a QSaveFile that is not committed leaves its target as it
    // was and removes its temporary file.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const BankFile& file : files) {
        Q_ASSERT(file.length <= file.buffer.size());
        const qsizetype length = std::min<qsizetype>(file.length, file.buffer.size());
        auto out = std::make_unique<QSaveFile>(file.path);
        const QByteArray bytes(reinterpret_cast<const char*>(file.buffer.data()), length);
        if (OpResult written = Write_Beside(*out, bytes); !written.ok()) return written;
        pending.push_back(std::move(out));
    }
    for (const std::unique_ptr<QSaveFile>& out : pending) {
        if (OpResult placed = Put_In_Place(*out); !placed.ok()) return placed;
    }
    return OpResult::Success();
}

OpResult Build_And_Save_Bank_Files(const QString& parGenFile, const QString& projectDir) {
    // QDir takes an empty path as the current directory, so without this test the files would land
    // in a bin folder there.
    if (projectDir.isEmpty()) {
        return OpResult::Failure(QStringLiteral("No configuration is open."));
    }
    ImageBanks banks;
    const OpResult built = Build_Banks(banks, parGenFile);
    if (!built.ok()) {
        return built;
    }
    return Save_Bank_Files(banks, projectDir);
}
