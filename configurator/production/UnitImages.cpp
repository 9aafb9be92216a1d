/*
 * Builds the files of one series unit in a folder of its own. The configuration's ParGen.xml
 * supplies the base values, the unit's values are laid over them, and the result is written as the
 * unit's ParGen.xml and compiled into two bank files. Those files are then decoded again and held
 * against the unit's values, so a success means the images were read back and not merely written.
 * The checks come before the folder is made, so a refused series changes nothing on disk.
 */
#include "production/UnitImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/AtomicFile.h"
#include "common/RegularFile.h"
#include "image/ImageDecoder.h"
#include "image/USaveBincc.h"
#include "logic/DeviceType.h"
#include "production/SlotFailure.h"
#include "settings/ParGenFile.h"
#include "state/UComon.h"

namespace {

// "The communication settings could not be read: %1"
constexpr int kSlotSettingsUnreadable = 557;
constexpr int kSlotReasonMissing = 553;
// The bank files are a few kilobytes at most.
constexpr qint64 kMaxBankBytes = 64 * 1024;

const QString kBankFile = QStringLiteral("bank.bin");
const QString kBankKFile = QStringLiteral("bankK.bin");

QString Bin_File(const QString& folder, const QString& name) {
    return Join_Path(Join_Path(folder, QStringLiteral("bin")), name);
}

// The unit's keys as the compiled files give them back. Each image holds the device IDs; the
// device image of the Ethernet variant holds the IP address too.
OpResult Check_Compiled(const QString& folder, const SeriesUnit& unit) {
    struct Image {
        QString name;
        bool ethernet;
    };
    const Image images[] = {{kBankFile, false}, {kBankKFile, true}};
    for (const Image& image : images) {
        const QString path = Bin_File(folder, image.name);
        const RegularFileRead read = Read_Regular_File(path, kMaxBankBytes);
        // A failed read gets an empty DecodedImage in place of a decoder call, so no decoder sees
        // the bytes of a file that could not be read.
        const DecodedImage decoded = read.ok() ? (image.ethernet ? Decode_Device_Image(read.bytes)
                                                                 : Decode_Compact_Image(read.bytes))
                                               : DecodedImage{};
        if (!read.ok() || !decoded.ok()) {
            return Cannot_Write_Failure(path, QStringLiteral("it does not read back as written"));
        }
        for (auto it = unit.values.begin(); it != unit.values.end(); ++it) {
            // Ethernet keys are skipped for bank.bin, which cannot give them back: a unit varying
            // Ethernet_IP4 and Port_0_DevID has only the second compared there, and both in
            // bankK.bin.
            const bool held = image.ethernet || !it.key().startsWith(QLatin1String("Ethernet_"));
            // Compared as text, so a value has to be spelled as the decoder spells it.
            if (held && decoded.values.value(it.key()) != it.value()) {
                return Cannot_Write_Failure(
                    path, QStringLiteral("%1 reads back as %2, not %3")
                              .arg(it.key(), decoded.values.value(it.key()), it.value()));
            }
        }
    }
    return OpResult::Success();
}

}  // namespace

// The index counts from 0 and the folder from 1, padded to four digits: index 0 gives units/0001,
// index 41 gives units/0042.
QString Unit_Folder(const QString& projectDir, int index) {
    return Join_Path(Join_Path(projectDir, QStringLiteral("units")),
                     QStringLiteral("%1").arg(index + 1, 4, 10, QLatin1Char('0')));
}

OpResult Build_Unit_Images(const QString& projectDir, const Series& series, int index) {
    if (index < 0 || index >= series.Count()) {
        return Slot_Failure(kSlotSeriesSize,
                            {QString::number(kMaxSeriesUnits), QString::number(series.Count())});
    }
    const QString parGen = Join_Path(projectDir, QStringLiteral("ParGen.xml"));
    const ParGenFile file = ParGenFile::Load(parGen);
    if (file.state() == ParGenFile::State::Missing) {
        return With_Slot_Argument(
            Slot_Failure(kSlotSettingsUnreadable, {QDir::toNativeSeparators(parGen)}), 0,
            kSlotReasonMissing);
    }
    if (file.state() == ParGenFile::State::Malformed) {
        return Slot_Failure(kSlotSettingsUnreadable, {file.Error_Text()});
    }
    const ParGenValues base = Read_ParGen_Values(file);
    const bool ethernet = Device_Type_Of(parGen) == kDeviceTypeWithEthernet;
    // The last test before the disk is touched; past this point the unit's folder changes.
    if (OpResult checked = series.Check(base, ethernet); !checked.ok()) return checked;

    const QString folder = Unit_Folder(projectDir, index);
    const QString unitParGen = Join_Path(folder, QStringLiteral("ParGen.xml"));
    // mkpath also makes the missing parents, the unit's folder among them, and succeeds when the
    // path is already there, so a rebuild gets through.
    if (!QDir().mkpath(Join_Path(folder, QStringLiteral("bin")))) {
        return Folder_Not_Made_Failure(unitParGen, folder);
    }
    // Bank files of an earlier build go first, so that a build that fails halfway leaves no
    // images of other values behind.
    for (const QString& name : {kBankFile, kBankKFile}) {
        const QString path = Bin_File(folder, name);
        // QFile::remove fails for a file that is not there, so without the exists() test a unit's
        // first build would be refused.
        if (QFileInfo(path).exists() && !QFile::remove(path)) {
            return Cannot_Write_Failure(path, QStringLiteral("the earlier file cannot be removed"));
        }
    }
    const ParGenValues values = series.Values_For(base, index);
    if (OpResult written = Write_ParGen_File(unitParGen, ParGen_Pairs(values)); !written.ok()) {
        return written;
    }
    // Needs the ParGen.xml written just above, since the compiler is given that file's path and
    // not the values.
    if (OpResult built = Build_And_Save_Bank_Files(unitParGen, folder); !built.ok()) return built;
    const OpResult compiled = Check_Compiled(folder, series.Unit(index));
    if (!compiled.ok()) {
        // Images that do not match the unit are taken away again, while the unit's ParGen.xml
        // stays.
        for (const QString& name : {kBankFile, kBankKFile}) QFile::remove(Bin_File(folder, name));
    }
    return compiled;
}
