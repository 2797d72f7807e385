/*
 * Checks how ScheduleAdd::start() spreads the operations of a schedule over controllers and over
 * time. The tests pass it a recorder in place of a real sender; it unpacks each add frame into a
 * Written entry in m_written. They then step the test clock by hand and compare the entries with
 * the rooms and controllers they built.
 */
#include "frames/Frame.h"
#include "frames/ScheduleFrames.h"
#include "link/LinkEngine.h"
#include "link/ScheduleAdd.h"
#include "support/TestSupport.h"

#include <QTest>

namespace {
struct Written
{
    QString controller;
    QStringList rooms;
    QString name;
};

KivoDevicePtr room(const QString &mac, const KivoWiFiHostPtr &controller)
{
    auto device = std::make_shared<KivoDevice>();
    device->MAC = mac;
    device->wifiHost = controller;
    return device;
}

KivoWiFiHostPtr controller(const QString &mac)
{
    auto host = std::make_shared<KivoWiFiHost>();
    host->MAC = mac;
    return host;
}

// nullopt leaves that part of the operation unset, which is a different case from an empty room
// list; the skipping test needs both.
Operation operation(std::optional<CommandDictionary> command, std::optional<QList<KivoDevicePtr>> rooms)
{
    Operation op;
    op.schedule_command = std::move(command);
    op.schedule_macAdrs = std::move(rooms);
    return op;
}
} // namespace

class ScheduleAddTest : public QObject
{
    Q_OBJECT

    std::vector<Written> m_written;

    // A failed check in the lambda returns from the lambda only, so a bad frame is never added to
    // m_written.
    ScheduleAdd::Write recorder()
    {
        return [this](const KivoWiFiHostPtr &host, const QByteArray &frame) {
            QVERIFY(Frame::checkPacketData(frame));
            QCOMPARE(Frame::destinationAddress(frame), host->MAC);
            // The add frame: name at 21, room count at 42, rooms from 43.
            Written w{host->MAC, {}, ScheduleFrames::nameFromField(frame.mid(21, 20))};
            // The count is read as quint8 because a plain char may be signed. An address takes 7
            // bytes, so the second room starts at 43 + 7 = 50.
            for (int i = 0; i < quint8(frame.at(42)); ++i)
                w.rooms.append(Frame::convertBytesToMACString(frame, 43 + 7 * i, 7));
            m_written.push_back(w);
        };
    }

private slots:
    // Qt Test calls this before each test function. They share one object, so entries left by an
    // earlier test would spoil the counts.
    void init() { m_written.clear(); }

    void oneOperationEveryTwoSeconds()
    {
        TestEnvironment env;
        QObject owner;
        const auto c1 = controller("C1C1C1C1C1C1C1");
        const auto c2 = controller("C2C2C2C2C2C2C2");
        const auto a = room("0A0A0A0A0A0A0A", c1);
        const auto b = room("0B0B0B0B0B0B0B", c2);
        const auto c = room("0C0C0C0C0C0C0C", c1);
        const auto loose = room("0D0D0D0D0D0D0D", nullptr);
        ScheduleMold schedule;
        schedule.name = "起床";
        schedule.time = QTime(7, 0);
        // The first operation spans two controllers and gives two frames: a and c for c1, b for
        // c2. loose has no controller and appears in neither.
        schedule.control_arr = {operation(CommandDictionary{{16, 170}}, QList<KivoDevicePtr>{a, b, loose, c}),
                                operation(CommandDictionary{{16, 85}}, QList<KivoDevicePtr>{b})};
        QVERIFY(ScheduleAdd::start(&owner, schedule, recorder()));

        // The editor goes on changing its schedule: the add keeps its copy.
        schedule.name = "changed";
        schedule.control_arr.clear();

        QCOMPARE(m_written.size(), std::size_t(2)); // at once: one frame per controller
        QCOMPARE(m_written[0].controller, c1->MAC);
        QCOMPARE(m_written[0].rooms, (QStringList{a->MAC, c->MAC}));
        QCOMPARE(m_written[1].controller, c2->MAC);
        QCOMPARE(m_written[1].rooms, QStringList{b->MAC});
        // One millisecond short of the interval nothing more may go out; the next one releases the
        // second operation, for c2 alone.
        env.clock.advance(LinkEngine::kScheduleOperationIntervalMs - 1);
        QCOMPARE(m_written.size(), std::size_t(2));
        env.clock.advance(1);
        QCOMPARE(m_written.size(), std::size_t(3));
        QCOMPARE(m_written[2].controller, c2->MAC);
        QCOMPARE(m_written[2].name, QString("起床"));
        env.clock.advance(10 * LinkEngine::kScheduleOperationIntervalMs);
        QCOMPARE(m_written.size(), std::size_t(3));
        QCOMPARE(env.clock.activeCount(), 0);
    }

    void incompleteOperationsSkipped()
    {
        TestEnvironment env;
        QObject owner;
        const auto a = room("0A0A0A0A0A0A0A", controller("C1C1C1C1C1C1C1"));
        ScheduleMold schedule;
        schedule.time = QTime(7, 0);
        schedule.control_arr = {operation(std::nullopt, QList<KivoDevicePtr>{a}),
                                operation(CommandDictionary{{16, 170}}, std::nullopt),
                                operation(CommandDictionary{{16, 170}}, QList<KivoDevicePtr>{}),
                                operation(CommandDictionary{{16, 85}}, QList<KivoDevicePtr>{a})};
        QVERIFY(ScheduleAdd::start(&owner, schedule, recorder()));
        // The only complete operation comes last yet is written at once: skipped ones use up no
        // interval.
        QCOMPARE(m_written.size(), std::size_t(1));
        QCOMPARE(env.clock.activeCount(), 0);

        // With just the three incomplete operations left, start() reports failure and writes
        // nothing, so the count stays at 1.
        schedule.control_arr.removeLast();
        QVERIFY(!ScheduleAdd::start(&owner, schedule, recorder()));
        QCOMPARE(m_written.size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(ScheduleAddTest)
#include "tst_scheduleadd.moc"
