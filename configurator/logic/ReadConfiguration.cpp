/*
 * Turns the bytes of an image into a configuration folder and words the messages about it. The
 * bytes are decoded to settings, the settings are written as a parameter file in a staging folder,
 * and that file is compiled again and compared with the bytes. Only a match is saved and renamed
 * into place. Failure texts come from the language table, where a general message often takes a
 * more specific one as its argument.
 */
#include "logic/ReadConfiguration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/AtomicFile.h"
#include "common/RegularFile.h"
#include "image/USaveBincc.h"
#include "logic/ProjectFolders.h"
#include "logic/StagingFolder.h"
#include "settings/ParGenFile.h"
#include "state/UComon.h"

namespace {

using Rule = ImageFinding::Rule;

constexpr int kSlotNotConfiguration = 523;
constexpr int kSlotFindingsIntro = 545;
constexpr int kSlotNotReproduced = 535;
constexpr int kSlotWrongSize = 531;

// Reasons given inside the message of slot 523, by refusal.
struct RefusalText {
    ImageRefusal refusal;
    int slot;
};
// Erased and Blank have no entry because Refusal_Message answers them before it searches this
// table.
constexpr RefusalText kRefusalTexts[] = {
    {ImageRefusal::NoHeader, 530},    {ImageRefusal::WrongSize, kSlotWrongSize},
    {ImageRefusal::BadChecksum, 532}, {ImageRefusal::FixedField, 533},
    {ImageRefusal::UnknownRate, 534},
};

struct FindingText {
    Rule rule;
    int slot;
};
constexpr FindingText kFindingTexts[] = {
    {Rule::OutsideList, 540},    {Rule::DeviceIdRange, 541}, {Rule::OffsetRange, 542},
    {Rule::FlagNotZeroOne, 543}, {Rule::TrailingBytes, 544},
};

QString With_Arguments(QString text, const QStringList& arguments) {
    // Each pass fills the lowest-numbered marker left in the text, so the arguments must come in
    // the order of the markers.
    for (const QString& argument : arguments) text = text.arg(argument);
    return text;
}

// Writes the configuration into `folder`; fails when its compiled image is not the
// image read.
OpResult Write_Configuration(const AppState& state, const QString& folder,
                             const DecodedImage& image, const QByteArray& bytes) {
    if (!QDir(folder).mkdir(QStringLiteral("bin"))) {
        const QString bin = Join_Path(folder, QStringLiteral("bin"));
        return Folder_Not_Made_Failure(bin, bin);
    }
    const QString parGen = Project_ParGen_File(folder);
    if (OpResult written = Write_ParGen_File(parGen, ParGen_Pairs(image.values)); !written.ok()) {
        return written;
    }
    // The banks are built from the file just written and not from `image.values`, so the
    // comparison below also covers the writing and reading back of that file.
    ImageBanks banks;
    if (OpResult built = Build_Banks(banks, parGen); !built.ok()) return built;
    // The serial variant compiles to the compact image only, so bytes after the first
    // kCompactImageBytes are left out of the comparison.
    const QByteArray read = image.withEthernet ? bytes : bytes.left(kCompactImageBytes);
    // Compared before saving, so no bank files are written for settings that do not reproduce the
    // image.
    if (Compiled_Image(banks, image.withEthernet) != read) {
        return OpResult::Failure(
            state.text(kSlotNotConfiguration).arg(state.text(kSlotNotReproduced)));
    }
    return Save_Bank_Files(banks, folder);
}

}  // namespace

QByteArray Compiled_Image(const ImageBanks& banks, bool withEthernet) {
    const auto& buffer = withEthernet ? banks.BankK_Buffer : banks.Bank_Buffer;
    const std::uint32_t length = withEthernet ? banks.BankK_Length : banks.Bank_Length;
    // This constructor copies the bytes, so the result stays valid after `banks` is gone.
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(length));
}

QString Refusal_Message(const AppState& state, const DecodedImage& image,
                        const RefusalSlots& texts) {
    if (image.refusal == ImageRefusal::Erased) return state.text(texts.erased);
    if (image.refusal == ImageRefusal::Blank) return state.text(texts.blank);
    for (const RefusalText& entry : kRefusalTexts) {
        if (entry.refusal == image.refusal) {
            // The reason gets its own arguments first and is then inserted as a finished text into
            // the outer message.
            return state.text(texts.notConfiguration)
                .arg(With_Arguments(state.text(entry.slot), image.detail));
        }
    }
    // A refusal without a table entry still gives the general message, with an empty reason.
    return state.text(texts.notConfiguration).arg(QString());
}

OpResult Read_Image_File(const AppState& state, const QString& path, QByteArray& bytes) {
    // Only a regular file is opened, and no more than an image and one byte is read: a
    // FIFO or a device chosen here gives a message at once.
    const RegularFileRead read = Read_Regular_File(path, kDeviceImageBytes);
    if (read.problem == FileProblem::TooLarge) {
        // The read stopped at its limit and cannot tell the full size, so the size for the message
        // is asked from the file system.
        const QString size = QString::number(QFileInfo(path).size());
        return OpResult::Failure(
            state.text(kSlotNotConfiguration).arg(state.text(kSlotWrongSize).arg(size)));
    }
    if (!read.ok()) {
        return OpResult::Failure(state.text(kSlotFileUnreadable)
                                     .arg(QDir::toNativeSeparators(path),
                                          Read_Problem_Text(state, read, kDeviceImageBytes)));
    }
    // `bytes` is assigned only on success; after a failure it still holds what the caller had in
    // it.
    bytes = read.bytes;
    return OpResult::Success();
}

OpResult Create_Configuration_From_Image(const AppState& state, const QString& name,
                                         const QByteArray& bytes,
                                         std::vector<ImageFinding>& findings) {
    findings.clear();
    if (OpResult checked = Check_Project_Name(state.ProjectsDir, name); !checked.ok()) {
        // Check_Project_Name gives a slot with each of its refusals, which is why the slot is
        // dereferenced unchecked. The number becomes text here because callers of this function
        // expect a finished message.
        return OpResult::Failure(state.text(*checked.Message_Slot()));
    }
    const DecodedImage image = Decode_Image(bytes);
    if (!image.ok()) return OpResult::Failure(Refusal_Message(state, image, kReadRefusalSlots));

    // Built in a hidden folder beside its place; removed with `staging` unless renamed.
    StagingFolder staging(state.ProjectsDir, QStringLiteral(".reading-"));
    if (!staging.isValid()) {
        return Folder_Not_Made_Failure(state.ProjectsDir, state.ProjectsDir);
    }
    if (OpResult written = Write_Configuration(state, staging.path(), image, bytes);
        !written.ok()) {
        return written;
    }
    // The name is checked again: a folder of that name may have come meanwhile.
    if (OpResult checked = Check_Project_Name(state.ProjectsDir, name); !checked.ok()) {
        return OpResult::Failure(state.text(*checked.Message_Slot()));
    }
    // Staging lies in PROJECTS as well, so this renames within one parent folder and copies no
    // files.
    if (!QDir().rename(staging.path(), Join_Path(state.ProjectsDir, name))) {
        return OpResult::Failure(state.text(kSlotNameNotValid));
    }
    // Keep() must follow the successful rename; called earlier, it would leave the hidden folder
    // behind when the rename fails.
    staging.Keep();
    // Handed over only at the end: since `findings` was cleared at the start, it is empty after
    // every failure.
    findings = image.findings;
    return OpResult::Success();
}

// Lines keep the order of the findings. A finding whose rule has no entry in kFindingTexts adds no
// line, so the result can be shorter than `findings`.
QStringList Finding_Lines(const AppState& state, const std::vector<ImageFinding>& findings) {
    QStringList lines;
    for (const ImageFinding& finding : findings) {
        for (const FindingText& entry : kFindingTexts) {
            if (entry.rule != finding.rule) continue;
            QString text = state.text(entry.slot);
            // The trailing bytes text is used as it stands; the other texts take the setting's key
            // and its value, in that order.
            if (finding.rule != Rule::TrailingBytes) text = text.arg(finding.key, finding.value);
            lines << text;
        }
    }
    return lines;
}

QString Findings_Message(const AppState& state, const QString& name,
                         const std::vector<ImageFinding>& findings) {
    // The intro line comes first, so two findings with known rules give three lines, and no
    // findings give the intro alone.
    QStringList lines{state.text(kSlotFindingsIntro).arg(name)};
    for (const QString& line : Finding_Lines(state, findings)) lines << QStringLiteral("- ") + line;
    return lines.join(QLatin1Char('\n'));
}
