#include <gtest/gtest.h>

#include "UpdateTestSupport.h"
#include "update/IpAddress.h"

namespace {

struct AddressCase {
    const char* address;
    bool valid;
    const char* fields;  // the four fields joined with "|" when valid
};

// Valid addresses, blanks around the text and the fields, and each way of failing.
const AddressCase kCases[] = {
    {"192.168.2.205", true, "192|168|2|205"},
    {"  192 . 168 .2. 205\t", true, "192|168|2|205"},  // blanks everywhere
    {"0.0.0.0", true, "0|0|0|0"},
    {"255.255.255.255", true, "255|255|255|255"},
    {"010.0.0.7", true, "010|0|0|7"},  // fields are given as typed, trimmed
    {"256.1.1.1", false, ""},
    {"1.2.3.256", false, ""},
    {"-1.2.3.4", false, ""},
    {"a.b.c.d", false, ""},
    {"1.2.3", false, ""},      // two dots only
    {"1.2.3.4.5", false, ""},  // the fourth field "4.5" is not an integer
    {"1..3.4", false, ""},     // an empty field
    {"", false, ""},
    {"192.168.0.300", false, ""},
    {"0x10.1.1.1", false, ""},  // decimal only
};

}  // namespace

TEST(CheckIpAddress, TableOfCases) {
    for (const AddressCase& c : kCases) {
        QString f1, f2, f3, f4;
        const bool valid = Check_IP_Address(QString::fromLatin1(c.address), f1, f2, f3, f4);
        EXPECT_EQ(valid, c.valid) << c.address;
        if (c.valid && valid) {
            EXPECT_EQ(QStringList({f1, f2, f3, f4}).join('|'), QString::fromLatin1(c.fields))
                << c.address;
        }
    }
}
