#include "update/JobFile.h"

#include <QXmlStreamWriter>

#include "common/AtomicFile.h"
#include "state/UComon.h"
#include "update/UpdaterCommand.h"

namespace {

// One Operation of the job: the values that differ between the firmware and the
// configuration; the rest is the same for both.
struct OperationFile {
    QString fileName;
    // These pointers are not owned. The callers pass string literals, which outlive the structure;
    // keep to that when adding an operation.
    const char* startAddress;
    const char* bankType;
    const char* writeCss;
    bool goToAppAfter;
};

// Writes the elements in a fixed order. Only the file name, start address, bank type, CSS flag,
// final go-to-application flag and read-back vary; the rest are constants.
void Write_Operation(QXmlStreamWriter& xml, const OperationFile& operation, bool readBack) {
    const auto text = [&xml](const char* name, const QString& value) {
        xml.writeTextElement(QLatin1String(name), value);
    };
    xml.writeStartElement(QStringLiteral("Operation"));
    text("Ope_GoToBoot_Before", QStringLiteral("0"));
    text("Ope_GoToApp_Before", QStringLiteral("0"));
    text("Ope_IP_Address", QString());
    text("Ope_Port", QStringLiteral("2008"));
    text("Ope_Port_Sec", QStringLiteral("2007"));
    text("Ope_Erase_Memory", QStringLiteral("0"));
    text("Ope_FileName", operation.fileName);
    // Addresses are written as text exactly as given, so the prefix and leading zeros of "0x07000"
    // are kept.
    text("Ope_Start_Address", QLatin1String(operation.startAddress));
    text("Ope_Memory_Type", QStringLiteral("0"));
    text("Ope_Bank_Type", QLatin1String(operation.bankType));
    text("Ope_Read_Back", readBack ? QStringLiteral("1") : QStringLiteral("0"));
    text("Ope_Write_CSS", QLatin1String(operation.writeCss));
    text("Ope_Address_CSS", QStringLiteral("0x07A00"));
    text("Ope_Command_CSS", QStringLiteral("0x02"));
    text("Ope_GoToApp_After", operation.goToAppAfter ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeEndElement();
}

}  // namespace

QByteArray Job_File_Contents(const JobSettings& job) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("LanFlasher"));
    xml.writeTextElement(QStringLiteral("Version"), QStringLiteral("1000"));
    xml.writeTextElement(QStringLiteral("Title"), QStringLiteral("Brivex - ZE52836 LanFlasher"));
    xml.writeTextElement(QStringLiteral("IP_Address_Dev"), job.ipAddress);
    xml.writeTextElement(QStringLiteral("Application_Port"), QStringLiteral("10000"));
    xml.writeTextElement(QStringLiteral("Boot_Port"), QStringLiteral("2008"));
    xml.writeTextElement(QStringLiteral("Boot_Port_Sec"), QStringLiteral("2007"));
    xml.writeStartElement(QStringLiteral("Operations"));
    // The combined option sets both flags and gives two operations. An option that matches none of
    // the three constants leaves Operations empty.
    const bool firmware =
        job.optionIndex == kFirmwareAndConfiguration || job.optionIndex == kFirmwareOnly;
    const bool configuration =
        job.optionIndex == kFirmwareAndConfiguration || job.optionIndex == kConfigurationOnly;
    if (firmware) {
        // The firmware sends the device back to its application only when it is the
        // job's last operation.
        Write_Operation(xml,
                        {Join_Path(job.masterDir, QStringLiteral("Rud52836K.sim")), "0x8000", "1",
                         "1", job.optionIndex == kFirmwareOnly},
                        job.readBack);
    }
    // Comes last whenever it is present, so it always asks for the return to the application. With
    // both parts chosen, the firmware operation carries 0 in Ope_GoToApp_After and this one 1.
    if (configuration) {
        Write_Operation(
            xml,
            {Join_Path(job.projectDir, QStringLiteral("bin/bankK.bin")), "0x07000", "2", "0", true},
            job.readBack);
    }
    xml.writeEndElement();  // Operations
    xml.writeEndElement();  // LanFlasher
    xml.writeEndDocument();
    return bytes;
}

QString Job_File_Path(const QString& appDir) {
    return Join_Path(appDir, QStringLiteral("LanFlasher.xml"));
}

// The caller gets the atomic writer's result unchanged and must check it to learn whether the job
// was written.
OpResult Write_Job_File(const QString& path, const JobSettings& job) {
    return Write_File_Atomically(path, Job_File_Contents(job));
}
