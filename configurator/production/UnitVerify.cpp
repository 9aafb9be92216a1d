#include "production/UnitVerify.h"

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "common/AtomicFile.h"
#include "image/ImageDecoder.h"
#include "production/RunRecord.h"
#include "production/SeriesStore.h"
#include "production/UnitValues.h"
#include "settings/ParGenFile.h"
#include "state/UComon.h"

namespace {

// The labels named when more than one unit holds the device's values; more are cut short.
constexpr int kLabelsNamed = 5;

// The keys an image holds of those a series varies: the compact image of the serial variant
// holds the device IDs only.
QStringList Held_Keys(const Series& series, bool withEthernet) {
    QStringList held;
    for (const QString& key : series.Keys()) {
        if (withEthernet || !key.startsWith(QLatin1String("Ethernet_"))) held << key;
    }
    return held;
}

// Two values as the device receives them: whole numbers, "010" and "10" alike.
bool Same_Number(const QString& a, const QString& b) {
    bool okA = false;
    bool okB = false;
    const qint64 x = a.trimmed().toLongLong(&okA);
    const qint64 y = b.trimmed().toLongLong(&okB);
    return okA && okB && x == y;
}

std::vector<int> Units_Holding(const Series& series, const QStringList& keys,
                               const ParGenValues& device) {
    std::vector<int> found;
    for (const SeriesUnit& unit : series.Units()) {
        bool holds = true;
        for (const QString& key : keys) {
            holds = holds && Same_Number(unit.values.value(key), device.value(key));
        }
        if (holds) found.push_back(unit.index);
    }
    return found;
}

UnitVerifyOutcome Against_Configuration(const AppState& state, const QByteArray& image) {
    UnitVerifyOutcome verified;
    verified.outcome = Verify_Image(state, image);
    verified.bankSha256 = Compiled_Bank_Sha256(state);
    return verified;
}

UnitVerifyOutcome Refused(const QString& why) {
    UnitVerifyOutcome verified;
    verified.outcome.kind = VerifyOutcome::Kind::Refused;
    verified.outcome.refusal = why;
    return verified;
}

}  // namespace

UnitVerifyOutcome Verify_Unit_Image(const AppState& state, const QByteArray& image) {
    if (state.ProjectDir.isEmpty() || !Has_Series(state.ProjectDir)) {
        return Against_Configuration(state, image);
    }
    Series series;
    if (const OpResult loaded = Load_Series(state.ProjectDir, series); !loaded.ok()) {
        // Compared with the configuration's own values, every unit would differ: nothing is.
        return Refused(state.text(kSlotSeriesNotCompared).arg(Result_Text(state, loaded)));
    }
    const DecodedImage theirs = Decode_Image(image);
    const ParGenFile own = ParGenFile::Load(state.ParGenFile);
    // Bytes that are no configuration, or a configuration that does not compile: refused as
    // Verify_Image refuses them.
    if (series.Empty() || !theirs.ok() || own.state() != ParGenFile::State::Loaded) {
        return Against_Configuration(state, image);
    }
    const ParGenValues base = Read_ParGen_Values(own);
    const QStringList keys = Held_Keys(series, theirs.withEthernet);
    const std::vector<int> found = Units_Holding(series, keys, theirs.values);

    if (found.size() != 1) {
        UnitVerifyOutcome verified = Against_Configuration(state, image);
        verified.series = series;
        SeriesUnit held;  // the device's values of the keys, as a unit's are shown
        for (const QString& key : keys) held.values.insert(key, theirs.values.value(key));
        const QString values = Unit_Values_Shown(held, base);
        if (keys.isEmpty()) {
            verified.note =
                state.text(kSlotNoUnitKeyHeld).arg(series.Keys().join(QStringLiteral(", ")));
        } else if (found.empty()) {
            verified.note = state.text(kSlotNoUnitHolds).arg(values);
        } else {
            QStringList labels;
            for (size_t i = 0; i < found.size() && i < size_t(kLabelsNamed); ++i) {
                labels << series.Unit(found[i]).label;
            }
            if (found.size() > size_t(kLabelsNamed)) labels << QStringLiteral("…");
            verified.note =
                state.text(kSlotSeveralUnitsHold).arg(values, labels.join(QStringLiteral(", ")));
        }
        return verified;
    }

    // The unit's own parameter file, compiled and decoded as the configuration's is, so that
    // both sides hold what the image can hold.
    const int index = found.front();
    QTemporaryDir folder;
    if (!folder.isValid()) {
        return Refused(
            Result_Text(state, Folder_Not_Made_Failure(QDir::tempPath(), QDir::tempPath())));
    }
    const QString unitParGen = folder.filePath(QStringLiteral("ParGen.xml"));
    if (const OpResult written =
            Write_ParGen_File(unitParGen, ParGen_Pairs(series.Values_For(base, index)));
        !written.ok()) {
        return Refused(Result_Text(state, written));
    }
    UnitVerifyOutcome verified;
    verified.outcome = Verify_Image_Against(state, unitParGen, image);
    verified.bankSha256 = Compiled_Bank_Sha256(unitParGen);
    verified.unit = series.Unit(index);
    verified.unitShown = Unit_Values_Shown(*verified.unit, base);
    verified.series = std::move(series);
    return verified;
}

QString Compared_Name(const AppState& state, const UnitVerifyOutcome& verified) {
    if (!verified.unit) return state.ProjectName;
    return state.text(kSlotUnitComparedName)
        .arg(state.ProjectName, verified.unit->label, verified.unitShown);
}
