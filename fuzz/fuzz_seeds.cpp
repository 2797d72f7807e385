// Writes the seed corpus of every fuzz target: the well-formed frames,
// answers, archives, pictures and databases of the table tests, in each
// target's input format, made with the application's own builders so that
// they follow its formats as they change.
//
// Usage: fuzz_seeds <folder>; each target's seeds go to <folder>/<target>/.

#include "FuzzSupport.h"

#include "frames/Frame.h"
#include "frames/ScheduleFrames.h"
#include "model/Archive.h"
#include "model/CommandDictionary.h"
#include "model/Operation.h"
#include "peers/PeerFrames.h"
#include "platform/Sqlite.h"
#include "services/Settings.h"
#include "services/UserDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <initializer_list>

namespace {

// The output folder, shared by the whole program: main sets it once from its argument before the
// first seed function runs, and write() reads it on each call.
QString g_root;

// Puts one seed at <root>/<target>/seed-<name>, creating the target's folder on demand. An
// existing file of that name is replaced, so a second run refreshes the corpus, but a seed that
// has been renamed leaves its old file behind. The bytes are stored as given: the selector or mode
// byte a target reads first must already be in front.
void write(const char *target, const QString &name, const QByteArray &bytes)
{
    const QString folder = g_root + u'/' + QLatin1String(target);
    QFile file(folder + QStringLiteral("/seed-") + name);
    // The order matters: a file can't be opened in a folder that isn't there, and the short
    // circuit makes mkpath run first. Any failure ends the program with status 1, so an incomplete
    // corpus isn't reported as success.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// The spaces only group the digits for the reader and may stand anywhere: "00 12 04" and "001204"
// both give the three bytes 00 12 04.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The parse result is dereferenced without a test, so the text must be an address that
// Frame::macBytes accepts. The link's addresses have fourteen digits, seven bytes; the
// twelve-digit ones of the earlier engine go through fromHex instead.
QByteArray mac(const char *text)
{
    return *Frame::macBytes(QLatin1String(text));
}

// ---- The controller link ------------------------------------------------------------------

constexpr const char *kC1 = "C1C1C1C1C1C1C1";
constexpr const char *kC2 = "C2C2C2C2C2C2C2";
constexpr const char *kR1 = "0A0B0C0D0E0F10";
constexpr const char *kR2 = "0A0B0C0D0E0F11";
// The source of the answers from "login" to "rename". The address alone doesn't mark a relayed
// frame: "devices-relay" comes from kC2 with the relay flag set.
constexpr const char *kRelay = "00000000000000";

// One case of the controller link, from which linkSeeds makes both a stream seed and a frames
// seed.
struct LinkFrame
{
    const char *name;
    std::uint8_t code;
    const char *source;
    // Ends up as bit 7 of every piece's length byte in a stream seed, and as the flag byte after
    // the code in a frames seed.
    bool relay;
    // At most 255 bytes, since a frames record counts it in one byte. The longest here is
    // parameterBlock() with 71 * 3 = 213.
    QByteArray data;
};

// An entry of the "devices" lists, twelve bytes: seven of address, four fixed, one of type. With
// kR1 and type 1 it carries the same values, 1234, 0002 and 1, that archiveSeeds gives its room.
QByteArray unit(const char *address, int type)
{
    return mac(address) + hex("1234 0002") + char(type);
}

// A read of offsets 0 to 70 of a room's parameter block: three bytes per
// parameter, the value last.
QByteArray parameterBlock()
{
    QByteArray data;
    for (int offset = 0; offset <= 70; ++offset) {
        // All parameters but five are zero. Offsets 16, 18 and 19 get the values that the schedule
        // in archiveSeeds has in its command_dic; offset 16, for example, comes out as 01 10 AA.
        const int value = offset == 16 ? 0xAA : offset == 6 ? 3 : offset == 18 ? 4 : offset == 19 ? 1 : offset == 66 ? 12 : 0;
        data.append(char(0x01)).append(char(offset)).append(char(value));
    }
    return data;
}

// The counts inside the data are written by hand and must follow any change: the 04 in "devices"
// stands for the four units after it, the 02 in "names" for its two entries. "devices" lists kR2
// twice on purpose of the data, so the count includes a repeated address. "heartbeat" has no data
// at all.
QList<LinkFrame> linkFrames()
{
    // Pads the name with zeros to 20 bytes, which makes an entry of 27. leftJustified doesn't cut,
    // so a longer name would shift the entries after it. The empty name of kR2 becomes 20 zeros.
    const auto nameEntry = [](const char *address, const QByteArray &name) { return mac(address) + name.leftJustified(20, '\0'); };
    return {
        {"report", 0x70, kR1, false, hex("00 12 04 00 13 01 00 10 AA 00 43")},
        {"devices", 0x7B, kC1, false,
         hex("01") + mac(kC1) + hex("0100 04") + unit(kR1, 1) + unit(kR2, 1) + unit(kR2, 1) + unit("0A0B0C0D0E0F12", 2)},
        {"devices-relay", 0x7B, kC2, true, hex("01") + mac(kC2) + hex("0100 01") + unit("0A0B0C0D0E0F13", 1)},
        {"read", 0x55, kR1, false, parameterBlock()},
        {"read-short", 0x55, kR1, false, hex("00 00 00")},
        {"read-56", 0x56, kR1, false, hex("00 10 AA")},
        {"ignored-7C", 0x7C, kC1, false, hex("00")},
        {"names", 0x7D, kC1, false, hex("02 00") + nameEntry(kR1, "Room1") + nameEntry(kR2, {})},
        {"deleted", 0x7E, kC1, false, hex("00")},
        {"set", 0x51, kR1, false, hex("00")},
        {"pairs", 0x52, kR1, false, hex("00")},
        {"group", 0x77, kC1, false, hex("03")},
        {"wifi", 0x47, kC1, false, hex("00 00 04") + QByteArray("home") + hex("10 00 3C")},
        {"settings", 0x48, kC1, false, hex("00")},
        {"schedule", 0x79, kC1, false,
         hex("01 00 07") + ScheduleFrames::nameField(QStringLiteral("起床")) + hex("01 03") + mac(kR2)
             + mac("0A0B0C0D0E0F19") + mac(kR1) + hex("BE 071E00 01 0F0501 08 5201 1204 1301 10AA")},
        {"schedule-added", 0x78, kC1, false, hex("00 07 00")},
        {"heartbeat", 0xF3, kC1, false, {}},
        {"login", 0x01, kRelay, true, hex("00")},
        {"register", 0x02, kRelay, true, hex("00")},
        {"password", 0x09, kRelay, true, hex("00")},
        {"bind", 0x0B, kRelay, true, hex("00")},
        {"user", 0x0C, kRelay, true, hex("06 0061 2006 0062")},
        {"unbind", 0x0D, kRelay, true, hex("01")},
        {"controllers", 0x0E, kRelay, true, hex("02") + mac(kC1) + mac(kC2)},
        {"rename", 0x0F, kRelay, true, hex("00")},
    };
}

// Writes each case in the target's two formats, told apart by the first byte: 0 for a stream of
// raw chunks, 1 for frames already taken apart. Two further seeds string all cases together, so
// that frames also follow one another within a single input.
void linkSeeds()
{
    QByteArray stream(1, '\x00');
    QByteArray frames(1, '\x01');
    for (const LinkFrame &f : linkFrames()) {
        const QByteArray frame = PeerFrames::build(f.code, QLatin1String(f.source), f.data);
        // A stream: the frame after a byte of noise, in two chunks.
        QByteArray alone(1, '\x00');
        const QByteArray bytes = QByteArray(1, '\x55') + frame;
        // Cutting in the middle makes the frame arrive in two parts, so it has to be put together
        // from more than one chunk.
        const qsizetype half = bytes.size() / 2;
        for (const QByteArray &chunk : {bytes.left(half), bytes.mid(half)}) {
            // A piece's length has only the low seven bits of its byte, as bit 7 is the relay
            // flag, so a chunk is cut every 127 bytes. A chunk of 150 gives pieces of 127 and 23,
            // with the length bytes 7F and 17, or FF and 97 when relayed.
            for (qsizetype at = 0; at < chunk.size(); at += 0x7F) {
                const QByteArray piece = chunk.mid(at, 0x7F);
                alone.append(char((f.relay ? 0x80 : 0x00) | piece.size())).append(piece);
            }
        }
        write("link", QStringLiteral("stream-") + QLatin1String(f.name), alone);
        // Drops the selector byte, which the joint stream already has at its start; a second one
        // would be read as a piece's length.
        stream += alone.mid(1);

        // Code, flag, seven bytes of source, data length, data: "ignored-7C" becomes 7C 00, seven
        // times C1, 01 00. PeerFrames::build has no part in it, as this format holds the frame's
        // fields and not its bytes on the wire.
        QByteArray record(1, char(f.code));
        record.append(char(f.relay ? 0x01 : 0x00)).append(mac(f.source)).append(char(f.data.size())).append(f.data);
        write("link", QStringLiteral("frames-") + QLatin1String(f.name), QByteArray(1, '\x01') + record);
        frames += record;
    }
    write("link", QStringLiteral("stream-all"), stream);
    write("link", QStringLiteral("frames-all"), frames);
}

// ---- The earlier engine -------------------------------------------------------------------

constexpr const char *kUnit = "0A0B0C0D0E0F";

// Ten bytes, the last saying how many unitEntry() records follow. The caller must append exactly
// that many; moduleHeader(0) stands alone.
QByteArray moduleHeader(int units)
{
    return hex("01 02 03 04 05 06 07 08 09") + char(units);
}

QByteArray unitEntry(const char *address, bool taken)
{
    QByteArray bytes = QByteArray::fromHex(address);
    // Within an entry the address is stored last byte first: 0A0B0C0D0E0F becomes 0F 0E 0D 0C 0B
    // 0A. The decoded bytes are reversed, not the text, which would also swap the digits of each
    // byte. The source address in a record's head stays in reading order.
    std::reverse(bytes.begin(), bytes.end());
    return bytes + hex("00 12 AB 07 00") + char(taken ? 1 : 0);
}

void legacySeeds()
{
    struct Answer
    {
        const char *name;
        std::uint8_t code;
        const char *source;
        // Sets bit 1 of the record's flags; the "-other-phone" cases differ from "login" and
        // "read" in this alone.
        bool otherPhone;
        // Shifted above the two flag bits, so it must stay below 64. Tag 9 of "schedule" gives 9
        // << 2 = 0x24, and with bit 0 the flags byte 0x25.
        int tag;
        QByteArray data;
    };
    const QList<Answer> answers{
        {"login", 0x01, "000000000000", false, 0, hex("00")},
        {"login-refused", 0x01, "000000000000", false, 0, hex("01")},
        {"login-unknown", 0x01, "000000000000", false, 0, hex("02")},
        {"login-other-phone", 0x01, "000000000000", true, 0, hex("00")},
        {"register", 0x02, kUnit, false, 0, hex("00 01") + moduleHeader(1) + unitEntry(kUnit, true)},
        {"register-refused", 0x02, kUnit, false, 0, hex("03")},
        {"discovery", 0x41, "000000000000", false, 0, hex("00 00 00 00 00  7F 00 00 01  2A 1F  FF EE DD CC BB AA")},
        {"set", 0x51, kUnit, false, 0, hex("00")},
        {"pairs", 0x52, kUnit, false, 0, hex("00")},
        {"report", 0x70, kUnit, false, 0, hex("00 10 AA  00 12 09  00 13 01  00 05 33  00 29 01")},
        {"read", 0x55, kUnit, false, 0, hex("00 11 04  00 12 0A")},
        {"read-other-phone", 0x55, kUnit, true, 0, hex("00 11 04  00 12 0A")},
        {"read-56", 0x56, kUnit, false, 0, hex("00 10 55")},
        {"schedule", 0x78, kUnit, false, 9, hex("09")},
        {"units", 0x7B, kUnit, false, 0,
         hex("02") + moduleHeader(2) + unitEntry(kUnit, true) + unitEntry("BBBBBBBBBBBB", true) + moduleHeader(0)},
        {"units-none", 0x7B, kUnit, false, 0, hex("00")},
        {"units-untaken", 0x7B, kUnit, false, 0, hex("01") + moduleHeader(1) + unitEntry("CCCCCCCCCCCC", false)},
        {"heartbeat", 0xF3, kUnit, false, 0, {}},
        {"known-0E", 0x0E, kUnit, false, 0, {}},
        {"known-79", 0x79, kUnit, false, 0, hex("01 02")},
    };
    QByteArray all(1, '\x01');
    for (const Answer &a : answers) {
        // Flags: a block of its own, the phone it is addressed to, the read tag.
        const char flags = char(0x01 | (a.otherPhone ? 0x02 : 0x00) | (a.tag << 2));
        // Code, flags, six bytes of source, data length, data. The length is a single byte here
        // too, so data may not exceed 255 bytes.
        const QByteArray record = QByteArray(1, char(a.code)) + flags + QByteArray::fromHex(a.source) + char(a.data.size()) + a.data;
        write("legacy", QStringLiteral("frames-") + QLatin1String(a.name), QByteArray(1, '\x01') + record);
        all += record;
    }
    write("legacy", QStringLiteral("frames-all"), all);
    // Two frames in one block: the second record does not start a block.
    const auto record = [&](const char *name, char flags) {
        for (const Answer &a : answers)
            if (QByteArray(a.name) == name)
                return QByteArray(1, char(a.code)) + flags + QByteArray::fromHex(a.source) + char(a.data.size()) + a.data;
        // A name that isn't in the list yields no bytes, and the seed would be written without
        // that record; the names used below must match the list exactly.
        return QByteArray();
    };
    // Bit 0 is set for the first record and clear for the second, which keeps both in one block.
    // The flags are passed whole, so a case's otherPhone and tag don't count here.
    write("legacy", QStringLiteral("frames-one-block"), QByteArray(1, '\x01') + record("units", 0x01) + record("report", 0x00));
}

// ---- The web service ----------------------------------------------------------------------

void webSeeds()
{
    // Selector: the reader (0 login, 1 rooms, 2 groups, 3 scenes, 4 store
    // look-up), the Content-Type (bits 3-5; 1 is JSON in UTF-8) and a
    // failed call (bit 7).
    struct Answer
    {
        const char *name;
        // For example, 0x19 is reader 1 with Content-Type 3, and 0x2A is reader 2 with
        // Content-Type 5, ISO-8859-1, in which the byte E9 of "latin1" is a letter. 0x88 has bit 7
        // set: the target then uses an empty answer and doesn't read the body.
        std::uint8_t selector;
        // Taken up to its first zero byte, so a body with zeros in it, such as UTF-16 text, can't
        // stand in this table and is written separately below.
        const char *body;
    };
    // Some values depend on the target's own set-up: it stores scenes -1, 7 and 8 before a scene
    // answer, so "scenes-deleted" names a stored scene with 7, and "scenes-new" brings a record
    // for the existing 8. Several lists mix usable records with null, wrongly typed or non-object
    // ones.
    const Answer answers[] = {
        {"login", 0x08, R"({"code":0,"session_id":"5F2C-77"})"},
        {"login-refused", 0x08, R"({"code":1})"},
        {"login-no-session", 0x08, R"({"code":0,"session_id":null})"},
        {"login-failed", 0x88, R"({"code":0,"session_id":"5F2C-77"})"},
        {"rooms", 0x09,
         R"({"code":0,"List":[{"roomid":5,"room_name":"卧室","room_mac":"0a0b0c0d0e0f10","pic_url":"http://127.0.0.1/a.png"},)"
         R"({"roomid":null,"room_name":null,"room_mac":"FFFFFFFFFFFFFF","pic_url":"file:///etc/passwd"},"not a record"]})"},
        {"rooms-null", 0x09, R"({"code":0,"List":null})"},
        {"rooms-refused", 0x09, R"({"code":2,"List":[{"room_mac":"x"}]})"},
        {"rooms-html", 0x19, "<html>"},
        {"groups", 0x0A,
         R"({"code":0,"List":[{"Group_name":"一楼","device_id":"3","pic_url":"http://127.0.0.1/g"},)"
         R"({"Group_name":7,"device_id":4,"pic_url":"qrc:/x"},{"Group_name":"坏","device_id":"abc"}]})"},
        {"scenes-deleted", 0x0B, R"({"code":0,"DeleteSceneID":"-2,7","List":null})"},
        {"scenes-new", 0x0B,
         R"({"code":0,"DeleteSceneID":null,"List":[{"scene_id":8,"scene_name":"新","scene_url":"http:\/\/p","scene_command":"43:1-","scene_type":"1","scene_time":"t2"}]})"},
        {"scenes-predefined", 0x0B,
         R"({"code":0,"DeleteSceneID":"","List":[{"scene_id":"-2","scene_name":"回家","scene_url":"http:\/\/home","scene_command":"16:170-","scene_type":0,"scene_time":null}]})"},
        {"scenes-wrong-kinds", 0x0B, R"({"code":0,"DeleteSceneID":7,"List":{"scene_id":"9"}})"},
        {"store-newer", 0x0C, R"({"results":[{"version":"9.9"}]})"},
        {"store-numeric", 0x4C, R"({"results":[{"version":2}]})"},
        {"store-same", 0x4C, R"({"results":[{"version":"1.0"}]})"},
        {"store-empty", 0x4C, R"({"results":[]})"},
        {"store-wrong-kind", 0x4C, R"({"results":{"version":"9"}})"},
        {"latin1", 0x2A, "{\"code\":0,\"List\":[{\"Group_name\":\"caf\xE9\",\"device_id\":\"1\"}]}"},
    };
    for (const Answer &a : answers)
        write("web", QLatin1String(a.name), QByteArray(1, char(a.selector)) + QByteArray(a.body));
    // A Content-Type of the answer's own.
    const QByteArray contentType("application/json; charset=\"utf-16\"");
    // 0x39 is reader 1 with Content-Type 7, the value for which the target reads a counted type
    // from the input. The body is "{}" in little-endian UTF-16; its length of 4 is given because a
    // plain string would end at the first zero.
    write("web", QStringLiteral("own-content-type"),
          QByteArray(1, char(0x39)) + char(contentType.size()) + contentType + QByteArray::fromRawData("{\0}\0", 4));
}

// ---- Pictures and archives ----------------------------------------------------------------

QImage drawing(int width, int height, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    // A new QImage has undefined pixels. Without this, the lower right quarter, which nothing
    // paints, would hold chance values and the seed would change from run to run.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, QColor(30, 90, 200));
    // Gives the picture three kinds of pixel: opaque on the left, half transparent at the upper
    // right, clear at the lower right. Subtracting the left half covers odd widths: at width 3 the
    // left part is 1 wide and this one 2.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(250, 200, 40, 128));
    return image;
}

// Encodes in memory; the format has to be named because there is no file name whose suffix could
// tell it.
QByteArray saved(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Most pictures are written twice with the same bytes, after selector 0 as a download and after
// selector 1 as a file.
void pictureSeeds()
{
    const QImage picture = drawing(12, 8);
    for (const char *format : {"png", "jpg", "bmp", "ico", "ppm", "xpm", "xbm"}) {
        // XBM holds one bit per pixel, hence the conversion. The QByteArray makes the comparison
        // one of text; two plain char pointers would be compared by address.
        const QByteArray bytes = saved(format == QByteArray("xbm") ? picture.convertToFormat(QImage::Format_Mono) : picture, format);
        write("picture", QStringLiteral("download.") + QLatin1String(format), QByteArray(1, '\x00') + bytes);
        write("picture", QStringLiteral("file.") + QLatin1String(format), QByteArray(1, '\x01') + bytes);
    }
    write("picture", QStringLiteral("download.svg"),
          QByteArray(1, '\x00')
              + R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="4" height="8" fill="#1e5ac8"/><text x="1" y="7">A</text></svg>)");
    // Qt reads GIF but does not write it: a two-colour picture of 1 x 1, by hand.
    const QByteArray gif = QByteArray("GIF89a") + hex("0100 0100 80 00 00  000000 FFFFFF  2C 0000 0000 0100 0100 00  02 02 44 01 00  3B");
    write("picture", QStringLiteral("download.gif"), QByteArray(1, '\x00') + gif);
    write("picture", QStringLiteral("file.gif"), QByteArray(1, '\x01') + gif);
    // Converted after drawing, so this PNG has a single channel of 16 bits where "download.png"
    // has channels of eight.
    write("picture", QStringLiteral("download-grey16.png"),
          QByteArray(1, '\x00') + saved(drawing(6, 6).convertToFormat(QImage::Format_Grayscale16), "png"));
}

void archiveSeeds()
{
    // The objects are built from the inside out: the controller before the room that refers to it,
    // the rooms before the schedule that lists them. They are shared pointers, so the seeds for
    // the room, the room list and the schedule all start from the same room object.
    auto host = std::make_shared<KivoWiFiHost>();
    host->IP = QStringLiteral("127.0.0.1");
    host->MAC = QLatin1String(kC1);
    host->port = QStringLiteral("7015");
    host->isBinding = true;

    auto room = std::make_shared<KivoDevice>();
    room->MAC = QLatin1String(kR1);
    room->deviceID = QStringLiteral("1234");
    room->version = QStringLiteral("0002");
    room->type = QStringLiteral("1");
    room->name = QStringLiteral("卧室");
    room->state = 170;
    room->curMode = 4;
    room->curTemp = 26;
    room->curWind = 7;
    room->sleep = 1;
    room->wifiHost = host;
    room->pic = drawing(4, 4);
    room->web_id = QStringLiteral("5");
    room->image_url = QStringLiteral("http://127.0.0.1/a.png");

    // Only the address is set, so this room is archived with the other fields at their defaults,
    // next to the fully filled one.
    auto bare = std::make_shared<KivoDevice>();
    bare->MAC = QLatin1String(kR2);

    auto group = std::make_shared<KivoGroup>();
    group->name = QStringLiteral("一楼");
    group->groupID = 3;
    group->pic = drawing(3, 3);
    group->image_url = QStringLiteral("http://127.0.0.1/g");
    group->state = 85;

    auto module = std::make_shared<KivoRFModule>();
    module->MAC = QLatin1String(kC2);
    module->version = QStringLiteral("07");

    auto schedule = std::make_shared<ScheduleMold>();
    schedule->ID = 7;
    schedule->type = 1;
    schedule->week = 0x3E;
    schedule->macAddress = QLatin1String(kC1);
    schedule->name = QStringLiteral("起床");
    schedule->room_arr = {room, bare};
    schedule->time = QTime(7, 30);
    schedule->date_arr = {QDate(2015, 5, 1)};
    // The same settings as command_string below, there in hexadecimal: 10 AA, 12 04, 13 01 are 16
    // to 170, 18 to 4 and 19 to 1.
    schedule->command_dic = {{16, 0xAA}, {18, 4}, {19, 1}};
    Operation operation;
    operation.schedule_command = schedule->command_dic;
    operation.schedule_macAdrs = QList<KivoDevicePtr>{room};
    operation.command_string = QStringLiteral("10AA1204");
    // One filled operation and one with nothing set, so that the list covers both.
    schedule->control_arr = {operation, Operation{}};
    schedule->command_string = QStringLiteral("10AA12041301");

    // Selector: 0 room, 1 group, 2 controller, 3 radio module, 4 room list,
    // 5 group list, 6 schedule.
    const auto seed = [](const char *name, std::uint8_t kind, const QByteArray &archive) {
        write("archive", QLatin1String(name), QByteArray(1, char(kind)) + archive);
    };
    seed("room", 0, Archive::encode(room));
    // The null pointer has a type because a bare nullptr wouldn't tell encode which kind of record
    // is missing.
    seed("room-null", 0, Archive::encode(KivoDevicePtr()));
    seed("group", 1, Archive::encode(group));
    seed("controller", 2, Archive::encode(host));
    seed("module", 3, Archive::encode(module));
    seed("rooms", 4, Archive::encode(QList<KivoDevicePtr>{room, bare, nullptr}));
    seed("groups", 5, Archive::encode(QList<KivoGroupPtr>{group}));
    seed("schedule", 6, Archive::encode(schedule));
}

// ---- The user database --------------------------------------------------------------------

void userDatabaseSeeds()
{
    // A file as the application leaves it.
    QFile::remove(UserDatabase::getPath());
    // The target saves the same identifier at its start, so the account stored below with "S-1"
    // belongs to the session under which the file is read back.
    Settings::saveSessionID(QStringLiteral("S-1"));
    UserDatabase::createNewTable();
    UserDatabase::createUserInfoTable();
    SceneMold scene;
    scene.ID = QStringLiteral("-1");
    scene.title = QStringLiteral("睡眠");
    scene.img_url = QStringLiteral("scene_night");
    scene.type = QStringLiteral("0");
    scene.handle_type = QStringLiteral("43:1-0A0B0C0D0E0F10");
    scene.time = QStringLiteral("2014/05/01 08:00:00");
    UserDatabase::insertScene(scene);
    // The object is reused: the second scene differs from the first only in ID and type, "7" and
    // "1" in place of "-1" and "0".
    scene.ID = QStringLiteral("7");
    scene.type = QStringLiteral("1");
    UserDatabase::insertScene(scene);
    UserDatabase::replaceUserInfo({QStringLiteral("user@example.com"), QStringLiteral("secret"), QStringLiteral("S-1"),
                           QStringLiteral("B53715C01E0000,C1C1C1C1C1C1C1")});
    {
        // On small pages, so that the seed stays small.
        Sqlite::Database db(UserDatabase::getPath());
        // On a database that already has tables a new page size takes effect only when vacuum
        // rebuilds the file, so this must come first.
        db.execute(QStringLiteral("pragma page_size=512"));
        db.execute(QStringLiteral("vacuum"));
    }
    // Read only after the block above has closed its connection, so that the bytes are those of
    // the rebuilt file.
    QFile file(UserDatabase::getPath());
    file.open(QIODevice::ReadOnly);
    write("userdb", QStringLiteral("file"), QByteArray(1, '\x00') + file.readAll());
    // The text has 15 characters, and the explicit 16 keeps the zero that ends SQLite's signature.
    // The file thus begins like a database and stops before the rest of its header.
    write("userdb", QStringLiteral("file-truncated"), QByteArray(1, '\x00') + QByteArray("SQLite format 3\0", 16));

    // Rows, for each shape of tables: text values (3, counted), the session (5).
    const auto text = [](const QByteArray &value) { return QByteArray(1, '\x03') + char(value.size()) + value; };
    // A type byte without a value: the target puts in its own session identifier.
    const QByteArray session(1, '\x05');
    // Table byte 0, then seven values for the seven Scene columns of shape 0.
    const QByteArray sceneRow = QByteArray(1, '\x00') + text("7") + text("Scene") + text("scene_gohome") + text("1")
                                + text("16:170-0A0B0C0D0E0F10") + text("2014/05/01") + session;
    // Table byte 1, then four values for UserInfo; the single zero byte is a null password.
    const QByteArray accountRow = QByteArray(1, '\x01') + text("user") + QByteArray(1, '\x00') + session + text("C1C1C1C1C1C1C1");
    // The mode bytes are 1, 3, 5 and 7. The rows fit shapes 0 and 3; the others split the same
    // bytes differently. In shape 1 a Scene row ends after "7" and "Scene", so the 03 of the next
    // text is taken as a table byte, which selects UserInfo, and its length 12 as a value type, 12
    // % 6 = 0, a null.
    for (int shape = 0; shape < 4; ++shape)
        write("userdb", QStringLiteral("rows-%1").arg(shape), QByteArray(1, char(0x01 | (shape << 1))) + sceneRow + accountRow);
}

// ---- Discovery ----------------------------------------------------------------------------

void discoverySeeds()
{
    // Step bytes: bits 0-2 the step, bits 3-7 its argument. An answer names
    // an address (0: its sender's), a port (0 keeps, 1 drops, 2 refuses,
    // 3 the relay's, 4 none) and one of three controllers.
    const QByteArray prefix = QByteArray("\x7E\x7E", 2).leftJustified(24, '\0');
    const auto answer = [&](int address, int port, int controller) {
        // 28 bytes: the step byte, port, controller, a 24-byte prefix and a closing zero. The step
        // number is 0, so only the address shows in the first byte: address 3 gives 0x18.
        return QByteArray(1, char(address << 3)) + char(port) + char(controller) + prefix + char(0);
    };
    const QByteArray heartbeat(1, '\x01');
    const QByteArray shutDown(1, '\x02');
    // The argument has five bits, so 31 is the longest wait. wait(12), three seconds, is 0x63.
    const auto wait = [](int quarterSeconds) { return QByteArray(1, char(0x03 | (quarterSeconds << 3))); };
    const QByteArray network(1, '\x04');
    const QByteArray reconnect(1, '\x05');
    const QByteArray relay(1, '\x06');
    const QByteArray drop(1, '\x07');

    write("discovery", QStringLiteral("keeps"), answer(0, 0, 0) + network + wait(4) + network + heartbeat + network);
    write("discovery", QStringLiteral("refused"), answer(0, 2, 0) + network + network + wait(12) + network + wait(12) + network);
    write("discovery", QStringLiteral("drops"), answer(0, 1, 1) + network + network + reconnect + network + wait(12) + network);
    // The same controller answers twice, first on a port that keeps the connection and then on one
    // that refuses it.
    write("discovery", QStringLiteral("moved"), answer(0, 0, 2) + network + answer(0, 2, 2) + network + wait(12) + network);
    write("discovery", QStringLiteral("one-destination"),
          answer(0, 0, 0) + answer(0, 0, 1) + answer(0, 0, 2) + network + drop + network + wait(12) + network + drop + network);
    QByteArray many;
    // The two remainders run through all twelve pairs of ports 0 to 3 and the three controllers,
    // and repeat after every twelve answers.
    for (int i = 0; i < 40; ++i)
        many += answer(0, i % 4, i % 3);
    write("discovery", QStringLiteral("many"), many + network + wait(12) + network + reconnect + network);
    // Four answers name addresses other than their sender's; the fifth has the right address but
    // no port.
    write("discovery", QStringLiteral("foreign"),
          answer(3, 0, 0) + answer(4, 0, 0) + answer(5, 0, 0) + answer(6, 0, 0) + answer(0, 4, 0) + network);
    write("discovery", QStringLiteral("relay"), relay + network + drop + network + wait(12) + reconnect + network);
    // The steps go on after the shut-down, with a new answer, network changes and a wait, so the
    // input also covers what happens afterwards.
    write("discovery", QStringLiteral("shut-down"),
          answer(0, 2, 0) + relay + network + shutDown + answer(0, 2, 0) + network + wait(12) + network);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    // Both targets likewise call this before they touch the settings or the database. Here it
    // precedes userDatabaseSeeds, which deletes and rebuilds the file at UserDatabase::getPath().
    Fuzz::initialize("fuzz_seeds");
    g_root = QString::fromLocal8Bit(argv[1]);
    linkSeeds();
    legacySeeds();
    webSeeds();
    pictureSeeds();
    archiveSeeds();
    userDatabaseSeeds();
    discoverySeeds();
    return 0;
}
