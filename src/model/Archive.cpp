#include "model/Archive.h"

#include <QBuffer>
#include <QDataStream>
#include <QImageReader>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace Archive {
namespace {

// Layout: magic, format version, then one value.
//   value := tag (quint8) payload
//   Null | Bool quint8 | Int qint64 | Double double | Text QString | Bytes QByteArray
//   | Map quint32 n, n x (QString key, value) | List quint32 n, n x value
// A record is a Map whose "$class" entry names its class.
constexpr quint32 kMagic = 0x4B564152; // "KVAR"
// parse accepts exactly this number, so raising it makes archives already written unreadable
// unless parse learns to take the older one too.
constexpr quint16 kFormatVersion = 1;
// Set on both the writing and the reading stream, so that strings and doubles keep one encoding
// whichever Qt release runs the program.
constexpr auto kStreamVersion = QDataStream::Qt_6_4;
// The root is at depth 0. A schedule goes deepest: control_arr is at 1, an operation at 2, its
// schedule_macAdrs at 3, a device at 4, its wifiHost at 5 and the host's fields at 6. The writer
// does not check the limit, so deeper nesting has to be weighed here.
constexpr int kMaxDepth = 8; // a list of rooms with their controllers needs 3
// Shares the map with the record's own fields, so no field may use this key.
const QString kClassKey = QStringLiteral("$class");

// The numeric values are stored in the archive, Null as 0 up to List as 7. Reordering them or
// inserting one in the middle changes the meaning of existing data; a new tag belongs at the end.
enum class Tag : quint8 { Null, Bool, Int, Double, Text, Bytes, Map, List };

// Chooses the tag by the exact type held and calls itself for the contents of maps and lists. A
// plain int has no case of its own and would end up as Null, which is why the Keyed writers
// convert their numbers to qint64 or double first.
void writeValue(QDataStream &out, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        out << quint8(Tag::Bool) << value.toBool();
        break;
    case QMetaType::LongLong:
        out << quint8(Tag::Int) << qint64(value.toLongLong());
        break;
    case QMetaType::Double:
        out << quint8(Tag::Double) << value.toDouble();
        break;
    case QMetaType::QString:
        out << quint8(Tag::Text) << value.toString();
        break;
    case QMetaType::QByteArray:
        out << quint8(Tag::Bytes) << value.toByteArray();
        break;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out << quint8(Tag::Map) << quint32(map.size());
        // QVariantMap iterates in key order, so the entries are stored sorted by key, not in the
        // order the fields were set.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            out << it.key();
            writeValue(out, it.value());
        }
        break;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out << quint8(Tag::List) << quint32(list.size());
        for (const QVariant &item : list)
            writeValue(out, item);
        break;
    }
    // Takes the invalid QVariant that stands for a null pointer, a missing picture or an absent
    // optional, and also any type without a case above.
    default:
        out << quint8(Tag::Null);
        break;
    }
}

QByteArray serialize(const QVariant &root)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << kFormatVersion;
    writeValue(out, root);
    return data;
}

// Reads values without trusting any count: QDataStream's own container
// operators reserve the claimed count up front, so they are not used here.
class Parser
{
public:
    explicit Parser(QDataStream &in) : m_in(in) {}

    // Reads one value and, for maps and lists, calls itself one level deeper. When it returns
    // false, out must not be used. A tag above 7 matches no case and ends at the final return
    // false.
    bool read(QVariant &out, int depth)
    {
        quint8 tag = 0;
        m_in >> tag;
        // The depth limit bounds the recursion. A nested list costs only five bytes a level, a tag
        // and a count, so a small input could otherwise exhaust the stack.
        if (!ok() || depth > kMaxDepth)
            return false;
        switch (Tag(tag)) {
        case Tag::Null:
            out = QVariant();
            return true;
        case Tag::Bool: return readScalar<bool>(out);
        case Tag::Int: return readScalar<qint64>(out);
        case Tag::Double: return readScalar<double>(out);
        case Tag::Text: return readScalar<QString>(out);
        case Tag::Bytes: return readScalar<QByteArray>(out);
        case Tag::Map: {
            quint32 n = 0;
            if (!readCount(n))
                return false;
            QVariantMap map;
            for (quint32 i = 0; i < n; ++i) {
                QString key;
                QVariant value;
                m_in >> key;
                // The key is checked before the value is read, so a stream that has run out stops
                // the loop at once. A key that appears twice keeps its last value.
                if (!ok() || !read(value, depth + 1))
                    return false;
                map.insert(key, value);
            }
            out = map;
            return true;
        }
        case Tag::List: {
            quint32 n = 0;
            if (!readCount(n))
                return false;
            QVariantList list;
            for (quint32 i = 0; i < n; ++i) {
                QVariant value;
                if (!read(value, depth + 1))
                    return false;
                list.append(value);
            }
            out = list;
            return true;
        }
        }
        return false;
    }

private:
    bool ok() const { return m_in.status() == QDataStream::Ok; }

    template <class T>
    bool readScalar(QVariant &out)
    {
        // T decides the type held by the QVariant, and Fields later compares exactly that type:
        // qint64 arrives as LongLong, matching what writeValue accepts.
        T value{};
        m_in >> value;
        out = QVariant::fromValue(value);
        return ok();
    }

    // Every entry takes at least one byte, so a count beyond the bytes left is corrupt.
    bool readCount(quint32 &n)
    {
        m_in >> n;
        // With 12 bytes left, a count of 1000 is refused before the loop starts. The comparison is
        // made in qint64, so a large quint32 does not turn negative.
        return ok() && qint64(n) <= m_in.device()->bytesAvailable();
    }

    QDataStream &m_in;
};

std::optional<QVariant> parse(const QByteArray &data)
{
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kFormatVersion)
        return std::nullopt;
    QVariant root;
    Parser parser(in);
    // Bytes left over after the root value also make the archive corrupt.
    if (!parser.read(root, 0) || !in.atEnd())
        return std::nullopt;
    return root;
}

// Gives the picture as PNG bytes, or an invalid QVariant for a null image, which is stored as Null
// and read back as a null image.
QVariant pictureValue(QImage image)
{
    if (image.isNull())
        return {};
    // Fields::picture refuses a side above kMaxPictureSide, so larger images are shrunk before
    // they are stored. The proportions stay: an image twice as wide as the limit is halved in both
    // directions.
    if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide)
        image = image.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Typed access to the fields of one archived record. A field that is absent
// (or null) reads as its initial value; a field of the wrong type, a value out
// of range or an undecodable picture marks the whole record as corrupt.
class Fields
{
public:
    Fields(const QVariant &value, const char *className)
    {
        // Only a map whose class entry is a string equal to className is accepted, so an archived
        // group is not read as a device even where field names agree.
        m_ok = value.typeId() == QMetaType::QVariantMap;
        if (m_ok) {
            m_map = value.toMap();
            const QVariant name = m_map.value(kClassKey);
            m_ok = name.typeId() == QMetaType::QString && name.toString() == QLatin1String(className);
        }
    }

    bool ok() const { return m_ok; }
    // Nothing sets m_ok back to true. A reader can therefore go through all its fields without
    // checking each one, and fromValue asks ok() once at the end.
    void fail() { m_ok = false; }

    // Gives the stored value without a type check, for nested records, lists and dictionaries
    // whose own readers check it.
    QVariant raw(const char *key) const { return m_map.value(QLatin1String(key)); }

    QString text(const char *key) { return field(key, QMetaType::QString).toString(); }
    bool flag(const char *key) { return field(key, QMetaType::Bool).toBool(); }

    int integer(const char *key)
    {
        const qint64 v = field(key, QMetaType::LongLong).toLongLong();
        // The conversion to double may round a huge qint64, but every int is exact in a double, so
        // the range decision is still right. Out of range gives 0 and marks the record.
        return checkedInt(double(v)) ? int(v) : 0;
    }

    // A number written as floating point, read back cut to an integer.
    int truncated(const char *key)
    {
        const double v = field(key, QMetaType::Double).toDouble();
        // Cuts toward zero: 21.7 gives 21 and -0.5 gives 0.
        return checkedInt(v) ? int(std::trunc(v)) : 0;
    }

    QImage picture(const char *key)
    {
        const QByteArray png = field(key, QMetaType::QByteArray).toByteArray();
        // An absent picture is a null image and no error. The decoding is also skipped once the
        // record has failed, as its result would be dropped anyway.
        if (!m_ok || raw(key).isNull())
            return {};
        QBuffer buffer;
        buffer.setData(png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        // Without this the reader could pick another format from the content; now data that is not
        // PNG gives no valid size and fails below.
        reader.setAutoDetectImageFormat(false);
        // The size comes from the picture's header, before any pixels are decoded, so an image
        // claiming huge dimensions is refused without allocating them.
        const QSize size = reader.size();
        QImage image;
        if (png.size() <= kMaxPictureBytes && size.isValid() && size.width() <= kMaxPictureSide
            && size.height() <= kMaxPictureSide)
            image = reader.read();
        if (image.isNull())
            fail();
        return image;
    }

private:
    QVariant field(const char *key, QMetaType::Type type)
    {
        const QVariant v = raw(key);
        if (v.isNull())
            return {};
        // The types must match exactly and no conversion is tried: the text "5" in a number field
        // is corrupt, and so is an Int where a Double is expected.
        if (v.typeId() != type) {
            fail();
            return {};
        }
        return v;
    }

    bool checkedInt(double v)
    {
        // The bounds are one beyond the int range and exclusive, because truncated() cuts
        // afterwards: 2147483647.5 passes and becomes 2147483647, while 2147483648 is refused.
        // isfinite keeps out NaN and the infinities, which have no int value.
        const bool inRange = std::isfinite(v) && v > double(std::numeric_limits<int>::min()) - 1.0
                             && v < double(std::numeric_limits<int>::max()) + 1.0;
        if (!inRange)
            fail();
        return inRange;
    }

    QVariantMap m_map;
    bool m_ok = false;
};

// Describes one record type through className, write and read. There is no general definition, so
// using a type without a specialization does not compile. A key must be spelled alike in write and
// read: a misspelled one reads as absent, without an error.
template <class Record>
struct Keyed;

template <class Record>
QVariant toValue(const std::shared_ptr<Record> &record)
{
    if (!record)
        return {};
    // The class entry goes in first and write adds the fields beside it; fromValue needs it to
    // accept the map.
    QVariantMap map{{kClassKey, QString::fromLatin1(Keyed<Record>::className)}};
    Keyed<Record>::write(map, *record);
    return map;
}

// nullopt for a corrupt or foreign value; a null pointer for an archived null.
template <class Record>
std::optional<std::shared_ptr<Record>> fromValue(const QVariant &value)
{
    if (value.isNull())
        return std::shared_ptr<Record>();
    Fields fields(value, Keyed<Record>::className);
    if (!fields.ok())
        return std::nullopt;
    auto record = std::make_shared<Record>();
    Keyed<Record>::read(fields, *record);
    // Checked again because read reports bad fields only through the Fields object. The partly
    // filled record is dropped here.
    if (!fields.ok())
        return std::nullopt;
    return record;
}

// A null pointer in the list becomes a Null entry, so the count and the positions are kept.
template <class Record>
QVariant toValue(const QList<std::shared_ptr<Record>> &records)
{
    QVariantList items;
    items.reserve(records.size());
    for (const auto &record : records)
        items.append(toValue(record));
    return items;
}

// All or nothing: one corrupt entry refuses the whole list. Unlike recordList, it also refuses a
// null value.
template <class Record>
std::optional<QList<std::shared_ptr<Record>>> fromList(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<std::shared_ptr<Record>> records;
    for (const QVariant &item : value.toList()) {
        auto record = fromValue<Record>(item);
        // Tests the optional, not the pointer inside it: an archived null passes and is appended
        // as a null pointer.
        if (!record)
            return std::nullopt;
        records.append(*record);
    }
    return records;
}

template <>
struct Keyed<KivoWiFiHost>
{
    // Stored in every archived record of this type, so changing the text makes existing archives
    // unreadable. The same holds for the other className values.
    static constexpr char className[] = "KivoWiFiHost";

    static void write(QVariantMap &m, const KivoWiFiHost &h)
    {
        m["IP"] = h.IP;
        m["MAC"] = h.MAC;
        m["port"] = h.port;
        m["response"] = h.response;
        m["isBinding"] = h.isBinding;
    }

    static void read(Fields &f, KivoWiFiHost &h)
    {
        h.IP = f.text("IP");
        h.MAC = f.text("MAC");
        h.port = f.text("port");
        h.response = f.flag("response");
        h.isBinding = f.flag("isBinding");
    }
};

template <>
struct Keyed<KivoDevice>
{
    static constexpr char className[] = "KivoDevice";

    static void write(QVariantMap &m, const KivoDevice &d)
    {
        m["MAC"] = d.MAC;
        m["deviceID"] = d.deviceID;
        m["version"] = d.version;
        m["type"] = d.type;
        m["name"] = d.name;
        m["state"] = qint64(d.state);
        m["curMode"] = qint64(d.curMode);
        m["curTemp"] = double(d.curTemp);
        m["curWind"] = double(d.curWind);
        m["wifiHost"] = toValue(d.wifiHost);
        m["sleep"] = qint64(d.sleep);
        m["pic"] = pictureValue(d.pic);
        m["detail_pic"] = pictureValue(d.detail_pic);
        m["room_id"] = d.web_id;
        m["image_url"] = d.image_url;
    }

    static void read(Fields &f, KivoDevice &d)
    {
        d.MAC = f.text("MAC");
        d.deviceID = f.text("deviceID");
        d.version = f.text("version");
        d.type = f.text("type");
        d.name = f.text("name");
        d.state = f.integer("state");
        d.curMode = f.integer("curMode");
        d.curTemp = f.truncated("curTemp");
        d.curWind = f.truncated("curWind");
        if (auto host = fromValue<KivoWiFiHost>(f.raw("wifiHost")))
            d.wifiHost = *host;
        else
            f.fail();
        d.sleep = f.integer("sleep");
        d.pic = f.picture("pic");
        d.detail_pic = f.picture("detail_pic");
        d.web_id = f.text("room_id");
        d.image_url = f.text("image_url");
    }
};

// A group's keys are the names its fields had before rooms and groups shared
// their names (and a room's web record identifier is "room_id"): archives in
// the settings store are read back under them.
template <>
struct Keyed<KivoGroup>
{
    static constexpr char className[] = "KivoGroup";

    static void write(QVariantMap &m, const KivoGroup &g)
    {
        m["groupName"] = g.name;
        m["groupImage"] = pictureValue(g.pic);
        m["detailImage"] = pictureValue(g.detail_pic);
        m["img_url"] = g.image_url;
        m["ID"] = g.web_id;
        m["groupID"] = qint64(g.groupID);
        m["groupTemp"] = qint64(g.curTemp);
        m["groupMode"] = qint64(g.curMode);
        m["groupWind"] = qint64(g.curWind);
        m["groupState"] = qint64(g.state);
    }

    static void read(Fields &f, KivoGroup &g)
    {
        g.name = f.text("groupName");
        g.pic = f.picture("groupImage");
        g.detail_pic = f.picture("detailImage");
        g.image_url = f.text("img_url");
        g.web_id = f.text("ID");
        g.groupID = f.integer("groupID");
        g.curTemp = f.integer("groupTemp");
        g.curMode = f.integer("groupMode");
        g.curWind = f.integer("groupWind");
        g.state = f.integer("groupState");
    }
};

template <>
struct Keyed<KivoRFModule>
{
    static constexpr char className[] = "KivoRFModule";

    static void write(QVariantMap &m, const KivoRFModule &r)
    {
        m["MAC"] = r.MAC;
        m["version"] = r.version;
    }

    static void read(Fields &f, KivoRFModule &r)
    {
        r.MAC = f.text("MAC");
        r.version = f.text("version");
    }
};

// A command dictionary as a map from the decimal offset to the byte.
QVariant commandValue(const CommandDictionary &command)
{
    QVariantMap map;
    for (auto it = command.cbegin(); it != command.cend(); ++it)
        map.insert(QString::number(it.key()), qint64(it.value()));
    return map;
}

// Refuses the whole dictionary for one bad entry: a key that is not a number, an offset or byte
// outside 0 to 255, or a byte not stored as Int. "300" as a key is refused, and so is the text "2"
// as a value.
std::optional<CommandDictionary> commandFromValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    CommandDictionary command;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        bool isNumber = false;
        const int offset = it.key().toInt(&isNumber);
        const qint64 byte = it.value().toLongLong();
        if (!isNumber || offset < 0 || offset > 255 || it.value().typeId() != QMetaType::LongLong || byte < 0 || byte > 255)
            return std::nullopt;
        command.insert(offset, quint8(byte));
    }
    return command;
}

// A list field that may be absent (the empty list).
template <class Record>
QList<std::shared_ptr<Record>> recordList(Fields &f, const QVariant &value)
{
    if (value.isNull())
        return {};
    auto records = fromList<Record>(value);
    if (!records)
        f.fail();
    // After a failure the caller still gets a usable empty list and can go on; the mark on Fields
    // is what discards the record.
    return records.value_or(QList<std::shared_ptr<Record>>());
}

template <>
struct Keyed<ScheduleMold>
{
    static constexpr char className[] = "ScheduleMold";

    static void write(QVariantMap &m, const ScheduleMold &s)
    {
        m["name"] = s.name;
        m["room_arr"] = toValue(s.room_arr);
        // An invalid time is stored as Null and comes back as an invalid QTime. The ISO form, such
        // as 07:30:00, has no milliseconds.
        m["time"] = s.time.isValid() ? QVariant(s.time.toString(Qt::ISODate)) : QVariant();
        QVariantList dates;
        for (const QDate &date : s.date_arr)
            dates.append(date.toString(Qt::ISODate));
        m["date_arr"] = dates;
        m["command_dic"] = commandValue(s.command_dic);
        QVariantList operations;
        for (const Operation &operation : s.control_arr) {
            QVariantMap op;
            // An unset optional is stored as Null and an empty dictionary as an empty map, so the
            // two stay distinct after reading. The device list on the next line works the same
            // way.
            op["schedule_command"] = operation.schedule_command ? commandValue(*operation.schedule_command) : QVariant();
            op["schedule_macAdrs"] = operation.schedule_macAdrs ? toValue(*operation.schedule_macAdrs) : QVariant();
            op["command_string"] = operation.command_string;
            operations.append(op);
        }
        m["control_arr"] = operations;
        m["macAddress"] = s.macAddress;
        m["command_string"] = s.command_string;
    }

    static void read(Fields &f, ScheduleMold &s)
    {
        s.name = f.text("name");
        s.room_arr = recordList<KivoDevice>(f, f.raw("room_arr"));
        const QString time = f.text("time");
        s.time = QTime::fromString(time, Qt::ISODate);
        // Empty text means that no time was set; only text that does not parse as a time is
        // corrupt.
        if (!time.isEmpty() && !s.time.isValid())
            f.fail();
        for (const QVariant &item : listField(f, "date_arr")) {
            const QDate date = QDate::fromString(item.toString(), Qt::ISODate);
            // A bad entry is still appended, but that has no effect outside: the record is marked
            // and fromValue drops it with all its dates.
            if (item.typeId() != QMetaType::QString || !date.isValid())
                f.fail();
            s.date_arr.append(date);
        }
        // A schedule always has a dictionary of its own, so an absent one becomes empty here,
        // whereas an operation keeps the difference.
        s.command_dic = commandField(f, f.raw("command_dic")).value_or(CommandDictionary());
        for (const QVariant &item : listField(f, "control_arr")) {
            const QVariantMap op = item.toMap();
            // Operations are plain maps without a class entry, so Fields cannot check them and
            // their type is tested by hand.
            if (item.typeId() != QMetaType::QVariantMap)
                f.fail();
            Operation operation;
            operation.schedule_command = commandField(f, op.value("schedule_command"));
            // recordList turns null into an empty list, which would set the optional. Asking first
            // leaves it unset when the archive holds none.
            if (!op.value("schedule_macAdrs").isNull())
                operation.schedule_macAdrs = recordList<KivoDevice>(f, op.value("schedule_macAdrs"));
            operation.command_string = op.value("command_string").toString();
            s.control_arr.append(operation);
        }
        s.macAddress = f.text("macAddress");
        s.command_string = f.text("command_string");
    }

private:
    // An absent list gives an empty one, so both loops in read simply do nothing.
    static QVariantList listField(Fields &f, const char *key)
    {
        const QVariant value = f.raw(key);
        if (!value.isNull() && value.typeId() != QMetaType::QVariantList)
            f.fail();
        return value.toList();
    }

    // Absent: nullopt; present but not a command dictionary: corrupt.
    static std::optional<CommandDictionary> commandField(Fields &f, const QVariant &value)
    {
        if (value.isNull())
            return std::nullopt;
        auto command = commandFromValue(value);
        if (!command)
            f.fail();
        return command;
    }
};

// How the root value of an archive turns into the requested type.
template <class T>
struct Root;

// Root is a class because function templates cannot be partially specialized, and decode has to
// tell a pointer from a list of pointers by T alone.
template <class Record>
struct Root<std::shared_ptr<Record>>
{
    static std::optional<std::shared_ptr<Record>> from(const QVariant &v) { return fromValue<Record>(v); }
};

template <class Record>
struct Root<QList<std::shared_ptr<Record>>>
{
    static std::optional<QList<std::shared_ptr<Record>>> from(const QVariant &v) { return fromList<Record>(v); }
};

} // namespace

// A null pointer is valid input and gives an archive holding one Null, while an empty list gives a
// List with count 0.
QByteArray encode(const KivoDevicePtr &device) { return serialize(toValue(device)); }
QByteArray encode(const KivoGroupPtr &group) { return serialize(toValue(group)); }
QByteArray encode(const KivoWiFiHostPtr &host) { return serialize(toValue(host)); }
QByteArray encode(const KivoRFModulePtr &module) { return serialize(toValue(module)); }
QByteArray encode(const QList<KivoDevicePtr> &devices) { return serialize(toValue(devices)); }
QByteArray encode(const QList<KivoGroupPtr> &groups) { return serialize(toValue(groups)); }
QByteArray encode(const ScheduleMoldPtr &schedule) { return serialize(toValue(schedule)); }

// The two kinds of nothing differ: nullopt means that the data could not be read, and an optional
// holding a null pointer means that a null was archived.
template <class T>
std::optional<T> decode(const QByteArray &data)
{
    const auto root = parse(data);
    if (!root)
        return std::nullopt;
    return Root<T>::from(*root);
}

// The body of decode is visible only in this source file, so each type callers use is instantiated
// here. A further record type needs a Keyed specialization, an encode overload and a line in this
// list.
template std::optional<KivoDevicePtr> decode<KivoDevicePtr>(const QByteArray &);
template std::optional<KivoGroupPtr> decode<KivoGroupPtr>(const QByteArray &);
template std::optional<KivoWiFiHostPtr> decode<KivoWiFiHostPtr>(const QByteArray &);
template std::optional<KivoRFModulePtr> decode<KivoRFModulePtr>(const QByteArray &);
template std::optional<QList<KivoDevicePtr>> decode<QList<KivoDevicePtr>>(const QByteArray &);
template std::optional<QList<KivoGroupPtr>> decode<QList<KivoGroupPtr>>(const QByteArray &);
template std::optional<ScheduleMoldPtr> decode<ScheduleMoldPtr>(const QByteArray &);

} // namespace Archive
