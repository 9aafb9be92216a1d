#pragma once

// Verify Device with a configuration open, shared by its unit and whole-program tests.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "image/USaveBincc.h"
#include "logic/ReadConfiguration.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"

struct VerifyDeviceFixture : ShellFixture {
    // The values of a configuration for the device without Ethernet port.
    static ParGenValues Serial_Values() {
        ParGenValues values = ParGen_Defaults_Without_File();
        values[QStringLiteral("Device_Type_Type")] = QStringLiteral("0");
        values[QStringLiteral("Port_0_DevID")] = QStringLiteral("7");
        values[QStringLiteral("Opt_Off_Reg")] = QStringLiteral("12345");
        return values;
    }

    // `values` with the baud rate of port 0 set to another entry of its list.
    static ParGenValues With_Other_Baud_Rate(ParGenValues values) {
        QString& baud = values[QStringLiteral("Port_0_Baud")];
        baud = baud == QStringLiteral("2") ? QStringLiteral("3") : QStringLiteral("2");
        return values;
    }

    // Writes the configuration `name` with `values` (and its bank files) and returns its
    // ParGen.xml.
    QString Make_Configuration(const QString& name, const ParGenValues& values) {
        Make_Project(name);
        const QString parGen = dir.file("PROJECTS/" + name + "/ParGen.xml");
        EXPECT_TRUE(Write_ParGen_File(parGen, ParGen_Pairs(values)).ok());
        EXPECT_TRUE(Build_And_Save_Bank_Files(parGen, dir.file("PROJECTS/" + name)).ok());
        return parGen;
    }

    // Opens the configuration `name` as Open Configuration leaves it.
    void Open(const QString& name) {
        state.ProjectName = name;
        state.ProjectDir = dir.file("PROJECTS/" + name);
        state.ParGenFile = state.ProjectDir + "/ParGen.xml";
    }

    // The image compiled from `values`: the compact image, or the device image.
    static QByteArray Image_Of(const QString& parGen, bool withEthernet) {
        ImageBanks banks;
        EXPECT_TRUE(Build_Banks(banks, parGen).ok());
        return Compiled_Image(banks, withEthernet);
    }
};
