/*
 * Brings the open configuration and the other side to one common form, ParGenValues, and reports
 * how they differ. Both routes meet in Compared; a side that cannot be brought to that form ends
 * in Refused, with a text in place of rows. The image route compiles and decodes, while the file
 * route reads the values straight from the two parameter files. The state passed in is only read.
 */
#include "logic/VerifyConfiguration.h"

#include <QDir>

#include "common/RegularFile.h"
#include "image/ImageDecoder.h"
#include "image/USaveBincc.h"
#include "logic/ReadConfiguration.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"
#include "state/UComon.h"

namespace {

constexpr RefusalSlots kVerifyRefusalSlots{601, 602, 603};

VerifyOutcome Refused(const QString& why) {
    VerifyOutcome outcome;
    outcome.kind = VerifyOutcome::Kind::Refused;
    outcome.refusal = why;
    return outcome;
}

// The open configuration's ParGen.xml cannot be compiled: told in the words Step 3 uses.
VerifyOutcome Not_Compiled(const AppState& state, const OpResult& built) {
    return Refused(Result_Text(state, built));
}

// Equal needs both lists empty: matching parameters with one finding on the other side still give
// Different.
VerifyOutcome Compared(const AppState& state, const ParGenValues& ours, const ParGenValues& theirs,
                       const std::vector<ImageFinding>& findings) {
    VerifyOutcome outcome;
    outcome.rows = Compare_Configurations(ours, theirs, state.LangTexts);
    outcome.findings = Finding_Lines(state, findings);
    const bool equal = outcome.rows.empty() && outcome.findings.isEmpty();
    outcome.kind = equal ? VerifyOutcome::Kind::Equal : VerifyOutcome::Kind::Different;
    return outcome;
}

}  // namespace

VerifyOutcome Verify_Image(const AppState& state, const QByteArray& image) {
    return Verify_Image_Against(state, state.ParGenFile, image);
}

VerifyOutcome Verify_Image_Against(const AppState& state, const QString& parGenFile,
                                   const QByteArray& image) {
    const DecodedImage theirs = Decode_Image(image);
    // Tested before the banks are built, so an undecodable image is the refusal told even when the
    // parameter file has a fault too.
    if (!theirs.ok()) return Refused(Refusal_Message(state, theirs, kVerifyRefusalSlots));
    ImageBanks banks;
    if (OpResult built = Build_Banks(banks, parGenFile); !built.ok()) {
        return Not_Compiled(state, built);
    }
    // The open configuration goes through the same image and decoder, so that both sides
    // hold exactly what that image can hold.
    const DecodedImage ours = Decode_Image(Compiled_Image(banks, theirs.withEthernet));
    return Compared(state, ours.values, theirs.values, theirs.findings);
}

VerifyOutcome Verify_ParGen_File(const AppState& state, const QString& parGenFile) {
    const ParGenFile other = ParGenFile::Load(parGenFile);
    if (other.state() != ParGenFile::State::Loaded) {
        const QString why = other.state() == ParGenFile::State::Missing
                                ? File_Problem_Text(FileProblem::Missing, 0)
                                : other.Error_Text();
        // Both arguments go in with one call, so a "%2" inside the path stays as it is instead of
        // being replaced by the reason.
        return Refused(
            state.text(kSlotVerifyNotParGen).arg(QDir::toNativeSeparators(parGenFile), why));
    }
    const ParGenFile own = ParGenFile::Load(state.ParGenFile);
    if (own.state() == ParGenFile::State::Malformed) {
        // The banks are built for the OpResult alone, whose text becomes the refusal; their
        // content is dropped.
        ImageBanks banks;
        return Not_Compiled(state, Build_Banks(banks, state.ParGenFile));
    }
    const ParGenValues theirs = Read_ParGen_Values(other);
    // No decoder runs on this route, so the findings are worked out from the other file's values.
    return Compared(state, Read_ParGen_Values(own), theirs, Value_Findings(theirs));
}
