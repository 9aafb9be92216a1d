// The link against a device whose replies come at the times a real line delivers them: each
// reply leaves once its frame has crossed the wire at 115200 baud, and faults add pieces that
// come late, twice or split. Whatever comes, a transfer that ends well has moved exactly the
// right bytes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "FakeTransport.h"
#include "arm_usb.h"
#include "support/TestFiles.h"

namespace {

constexpr int kBlocks = 12;
constexpr uint32_t kFirst = 0x24000;  // the project section
constexpr int kSettleMs = 60000;

// Milliseconds that `bytes` characters take on the wire at 115200 baud, rounded up.
int Wire_Ms(qsizetype bytes) { return static_cast<int>((bytes * 10 * 1000 + 115199) / 115200); }

QByteArray Block_Of(uint32_t address) {
    QByteArray block;
    for (int i = 0; i < kBlockSize; ++i)
        block.append(static_cast<char>((address >> 7) * 5 + i * 3));
    return block;
}

QByteArray Data_Reply(const QByteArray& data) {
    return data.toHex().toUpper() +
           QByteArray::number(Xor_Checksum(data), 16).toUpper().rightJustified(2, '0');
}

uint32_t Address_Of(const QByteArray& frame) { return frame.mid(2, 6).toUInt(nullptr, 16); }

// What the device sends for one frame: pieces, each with the time it arrives after the frame
// was written. `refused`: a write that the device does not keep.
struct Answer {
    std::vector<std::pair<QByteArray, int>> pieces;
    bool refused = false;
};

// A fault: the answer to frame `number`, given the sound answer's bytes and wire time. The
// device's memory and the frame are at hand for replies that tell of other blocks.
using Fault = std::function<Answer(FakeDevice&, const QByteArray& frame, int number,
                                   const QByteArray& sound, int soundMs)>;

Answer Sound(FakeDevice&, const QByteArray&, int, const QByteArray& sound, int soundMs) {
    return {{{sound, soundMs}}, false};
}

// A device on a timed line that answers as `fault` says; reads are answered from its memory.
void Serve(const std::shared_ptr<FakeDevice>& device, Fault fault) {
    FakeDevice* raw = device.get();
    device->Set_Responder([raw, fault](const QByteArray& frame, int number) {
        const bool write = frame.mid(8, 2) == "02";
        const QByteArray sound =
            write ? QByteArray("02 O.K.\r") : Data_Reply(raw->Block_At_Locked(Address_Of(frame)));
        const int soundMs = Wire_Ms(frame.size()) + Wire_Ms(sound.size());
        const Answer answer = fault(*raw, frame, number, sound, soundMs);
        if (answer.refused) raw->Refuse_This_Frame();
        for (const auto& [bytes, ms] : answer.pieces) raw->Arrive_Later(bytes, ms);
        return QByteArray();
    });
}

struct Outcome {
    bool ok = false;  // the transfer ended without being given up
    bool right = false;
    qint64 ms = 0;
    size_t frames = 0;
    int latenessMs = 0;  // how much later than asked the device's latest bytes came
};

// The device's bytes may come this much later than asked and the case still has its timing
// (some cases are apart from another by 6 ms).
constexpr int kTimingToleranceMs = 3;

// Runs a case until its outcome is acceptable, or its device kept the case's timing; a loaded
// machine that wakes the device late gives a run of another case, which is made again (at
// most five runs). A run that kept the timing is judged as it came.
Outcome Judged_Run(const std::function<Outcome()>& run,
                   const std::function<bool(const Outcome&)>& acceptable) {
    Outcome outcome;
    for (int attempt = 0; attempt < 5; ++attempt) {
        outcome = run();
        if (acceptable(outcome) || outcome.latenessMs <= kTimingToleranceMs) break;
    }
    return outcome;
}

bool Wait_Idle(Tarm_SER& link) {
    QElapsedTimer clock;
    clock.start();
    while (link.stato.load() != kStateIdle) {
        if (clock.elapsed() > kSettleMs) return false;
        QThread::msleep(1);
    }
    return true;
}

// Writes kBlocks blocks; right when the device holds exactly the file.
Outcome Write_Through(Fault fault) {
    auto device = std::make_shared<FakeDevice>();
    Serve(device, fault);
    Tarm_SER link(Fake_Factory(device));
    link.start();
    QTemporaryDir dir;
    QByteArray contents;
    for (int i = 0; i < kBlocks; ++i) contents += Block_Of(kFirst + 128 * i);
    link.filename = Write_File(dir.filePath("bank.bin"), contents);
    QElapsedTimer clock;
    clock.start();
    int dim = 0;
    if (link.write_mem_prg(1, dim) != kAccepted || !Wait_Idle(link)) return {};
    Outcome outcome;
    outcome.ms = clock.elapsed();
    outcome.ok = !link.Transfer_Aborted();
    outcome.right = true;
    for (int i = 0; i < kBlocks; ++i)
        outcome.right =
            outcome.right && device->Block_At(kFirst + 128 * i) == contents.mid(128 * i, 128);
    outcome.frames = device->Frames().size();
    device->Finish_Sending();
    outcome.latenessMs = device->Latest_Lateness_Ms();
    return outcome;
}

// Reads kBlocks blocks of a device that holds `held`; right when the file is what it holds.
Outcome Read_Through(Fault fault, const std::function<QByteArray(int)>& held) {
    auto device = std::make_shared<FakeDevice>();
    for (int i = 0; i < kBlocks; ++i) device->Hold_Block(kFirst + 128 * i, held(i));
    Serve(device, fault);
    Tarm_SER link(Fake_Factory(device));
    link.start();
    QTemporaryDir dir;
    link.filename = dir.filePath("back.b79");
    QElapsedTimer clock;
    clock.start();
    if (link.read_mem_prg(1, kBlocks * kBlockSize) != kAccepted || !Wait_Idle(link)) return {};
    Outcome outcome;
    outcome.ms = clock.elapsed();
    outcome.ok = !link.Transfer_Aborted();
    QByteArray expected;
    for (int i = 0; i < kBlocks; ++i) expected += held(i);
    outcome.right = Read_File(link.filename) == expected;
    outcome.frames = device->Frames().size();
    device->Finish_Sending();
    outcome.latenessMs = device->Latest_Lateness_Ms();
    return outcome;
}

QByteArray Own_Block(int i) { return Block_Of(kFirst + 128 * i); }
// Alike blocks, as erased memory or padding gives them, but one the device really holds wrong.
QByteArray Alike_But_Sixth(int i) { return QByteArray(kBlockSize, i == 6 ? '\x5A' : '\xFF'); }

// The sound answer and, `ms` after it, the same answer again.
Fault Repeated_At(int frame, int ms, bool refuseNext) {
    return [=](FakeDevice&, const QByteArray&, int number, const QByteArray& sound, int soundMs) {
        Answer answer{{{sound, soundMs}}, false};
        if (number == frame) answer.pieces.push_back({sound, soundMs + ms});
        if (refuseNext && number == frame + 1) answer = {{{"02 ERR\r", soundMs}}, true};
        return answer;
    };
}

}  // namespace

TEST(LinkTimedFaults, WritesEndWellOnlyOverTheRightBytes) {
    struct Case {
        const char* name;
        Fault fault;
        bool mustEndWell;       // a sound device, however slow or chatty
        int fastWithinMs = -1;  // >= 0: the device's own delay per block, all that may be added
    } cases[] = {
        {"sound device", Sound, true, 0},
        {"second acknowledgement 12 ms later, next frame refused", Repeated_At(4, 12, true), false},
        {"second acknowledgement 25 ms later, next frame refused", Repeated_At(4, 25, true), false},
        {"second acknowledgement 40 ms later, next frame refused", Repeated_At(4, 40, true), false},
        {"second acknowledgement 25 ms later", Repeated_At(4, 25, false), true},
        {"acknowledgement and refusal in one burst",
         [](FakeDevice&, const QByteArray&, int number, const QByteArray& sound, int soundMs) {
             if (number != 5) return Answer{{{sound, soundMs}}, false};
             return Answer{{{"ACKO.K.NAKERR!", soundMs}}, true};
         },
         false},
        {"\"ACK\" and then \"O.K.\" 18 ms later, every block",
         [](FakeDevice&, const QByteArray&, int, const QByteArray&, int soundMs) {
             return Answer{{{"ACK", soundMs}, {"O.K.\r", soundMs + 18}}, false};
         },
         true, 18},
        {"CR LF 20 to 50 ms after every acknowledgement",
         [](FakeDevice&, const QByteArray&, int number, const QByteArray& sound, int soundMs) {
             return Answer{{{sound, soundMs}, {"\r\n", soundMs + 20 + (number * 7) % 31}}, false};
         },
         true, 0},
        {"acknowledgement in front of a refusal, late",
         [](FakeDevice&, const QByteArray&, int number, const QByteArray& sound, int soundMs) {
             if (number != 7) return Answer{{{sound, soundMs}}, false};
             return Answer{{{"02 ERR\r", soundMs + 30}}, true};
         },
         false},
    };
    const Outcome sound = Judged_Run([] { return Write_Through(Sound); },
                                     [](const Outcome& o) { return o.ok && o.right; });
    for (const Case& c : cases) {
        // A device's slowness is its own; a tail or a split reply costs the link no wait.
        const auto fast = [&](const Outcome& o) {
            return c.fastWithinMs < 0 || o.ms <= 1.5 * (sound.ms + kBlocks * c.fastWithinMs);
        };
        const Outcome outcome = Judged_Run(
            [&] { return Write_Through(c.fault); },
            [&](const Outcome& o) {
                return !(o.ok && !o.right) && (!c.mustEndWell || (o.ok && o.right)) && fast(o);
            });
        EXPECT_FALSE(outcome.ok && !outcome.right) << c.name << ": OK over wrong bytes";
        if (c.mustEndWell) {
            EXPECT_TRUE(outcome.ok && outcome.right) << c.name;
        }
        EXPECT_TRUE(fast(outcome)) << c.name << ": " << outcome.ms << " ms";
    }
}

TEST(LinkTimedFaults, ReadsEndWellOnlyOverTheRightBytes) {
    struct Case {
        const char* name;
        Fault fault;
        std::function<QByteArray(int)> held;
        bool mustEndWell;
    } cases[] = {
        {"sound device", Sound, Own_Block, true},
        {"the previous block's reply once more, alike blocks",
         [](FakeDevice& device, const QByteArray& frame, int number, const QByteArray& sound,
            int soundMs) {
             if (number != 6) return Answer{{{sound, soundMs}}, false};
             const QByteArray before = Data_Reply(device.Block_At_Locked(Address_Of(frame) - 128));
             return Answer{{{before, soundMs}, {sound, soundMs + Wire_Ms(sound.size())}}, false};
         },
         Alike_But_Sixth, false},
        {"the previous block's reply once more, later",
         [](FakeDevice& device, const QByteArray& frame, int number, const QByteArray& sound,
            int soundMs) {
             if (number != 6) return Answer{{{sound, soundMs}}, false};
             const QByteArray before = Data_Reply(device.Block_At_Locked(Address_Of(frame) - 128));
             return Answer{{{before, soundMs}, {sound, soundMs + 30}}, false};
         },
         Alike_But_Sixth, false},
        // The first reply a little late, so that the next block's reply comes just before
        // the second: the replies after it are displaced one by one, each in its own time,
        // while the line's pace is still being learnt.
        // A stray "00" after a later reply then shows that something is wrong.
        {"the previous block's reply once more, the first 8 ms late, \"00\" later",
         [](FakeDevice& device, const QByteArray& frame, int number, const QByteArray& sound,
            int soundMs) {
             if (number == 10) return Answer{{{sound, soundMs}, {"00", soundMs + 2}}, false};
             if (number != 6) return Answer{{{sound, soundMs}}, false};
             const QByteArray before = Data_Reply(device.Block_At_Locked(Address_Of(frame) - 128));
             return Answer{{{before, soundMs + 8}, {sound, soundMs + 30}}, false};
         },
         Alike_But_Sixth, false},
        {"a digit doubled, its extra character 16 ms after the rest",
         [](FakeDevice&, const QByteArray&, int number, const QByteArray& sound, int soundMs) {
             if (number != 4) return Answer{{{sound, soundMs}}, false};
             const QByteArray doubled = sound.left(41) + sound.mid(40);
             return Answer{{{doubled.left(258), soundMs}, {doubled.mid(258), soundMs + 16}}, false};
         },
         Own_Block, false},
        {"a reply that starts 485 ms late, in 62-byte packets 16 ms apart",
         [](FakeDevice&, const QByteArray&, int number, const QByteArray& sound, int soundMs) {
             if (number != 3) return Answer{{{sound, soundMs}}, false};
             Answer answer;
             for (int at = 0, i = 0; at < sound.size(); at += 62, ++i)
                 answer.pieces.push_back({sound.mid(at, 62), 485 + 16 * i});
             return answer;
         },
         Own_Block, true},
        {"every reply in 62-byte packets 16 ms apart",
         [](FakeDevice&, const QByteArray&, int, const QByteArray& sound, int soundMs) {
             Answer answer;
             for (int at = 0, i = 0; at < sound.size(); at += 62, ++i)
                 answer.pieces.push_back({sound.mid(at, 62), soundMs + 16 * i});
             return answer;
         },
         Own_Block, true},
        {"\"00\" in front of a reply",
         [](FakeDevice&, const QByteArray&, int number, const QByteArray& sound, int soundMs) {
             return Answer{{{number == 5 ? "00" + sound : sound, soundMs}}, false};
         },
         Own_Block, false},
        {"a digit missing",
         [](FakeDevice&, const QByteArray&, int number, const QByteArray& sound, int soundMs) {
             return Answer{{{number == 5 ? sound.left(9) + sound.mid(10) : sound, soundMs}}, false};
         },
         Own_Block, false},
        {"a reply 600 ms late",
         [](FakeDevice&, const QByteArray&, int number, const QByteArray& sound, int soundMs) {
             return Answer{{{sound, number == 5 ? 600 : soundMs}}, false};
         },
         Own_Block, true},
        {"a reply 600 ms late, alike blocks",
         [](FakeDevice&, const QByteArray&, int number, const QByteArray& sound, int soundMs) {
             return Answer{{{sound, number == 6 ? 600 : soundMs}}, false};
         },
         Alike_But_Sixth, true},
    };
    for (const Case& c : cases) {
        const Outcome outcome =
            Judged_Run([&] { return Read_Through(c.fault, c.held); },
                       [&](const Outcome& o) {
                           return !(o.ok && !o.right) && (!c.mustEndWell || (o.ok && o.right));
                       });
        EXPECT_FALSE(outcome.ok && !outcome.right) << c.name << ": OK over wrong bytes";
        if (c.mustEndWell) {
            EXPECT_TRUE(outcome.ok && outcome.right) << c.name;
        }
    }
}
