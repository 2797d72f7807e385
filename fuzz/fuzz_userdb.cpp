// The user database read back: scenes and remembered accounts taken from a
// "user.db" that is whatever the input makes it, then the writes a login and
// the scene tab make on top of what they read. Every input is a new start:
// its file is checked at its first use, and a damaged one is set aside (the
// log ends with how many were).
//
// Input: a mode byte, then
// - mode bit 0 clear: the bytes of the file;
// - mode bit 0 set: a database with tables of one of the shapes in kShapes
//   (chosen by the mode byte's bits 1-2) and rows from the input: per row a
//   table byte (bit 0: UserInfo, else Scene), then one value per column: a
//   type byte (see value()) and its bytes.

#include "FuzzSupport.h"

#include "platform/CredentialStore.h"
#include "platform/SettingsStore.h"
#include "platform/Sqlite.h"
#include "services/Settings.h"
#include "services/UserDatabase.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const QString kSession = QStringLiteral("S-1");
constexpr qsizetype kLookUps = 4;

struct Shape
{
    const char *scene;
    int sceneColumns;
    const char *userInfo;
    int userInfoColumns;
};

const Shape kShapes[] = {
    // The application's own (made by its own table creation).
    {nullptr, 7, nullptr, 4},
    // Columns missing.
    {"create table Scene(ID text,title text)", 2, "create table UserInfo(username text)", 1},
    // Other order, other affinities, one column more.
    {"create table Scene(sessionID,ID integer,time real,title blob,image,type,command,extra)", 8,
     "create table UserInfo(macAddress integer,sessionID,username blob,password,extra)", 5},
    // A key that refuses repeated values.
    {"create table Scene(ID text primary key,title text,image text,type text,command text,time text,sessionID text)",
     7, "create table UserInfo(username text unique,password text,sessionID text,macAddress text)", 4},
};

// A value of any of SQLite's types: 0 null, 1 an integer (8 bytes), 2 a real
// (8 bytes), 3 a text (counted UTF-8), 4 a blob (counted), 5 the current
// session's identifier.
QVariant value(Fuzz::Input &in)
{
    switch (in.byte() % 6) {
    case 1: {
        const QByteArray bytes = in.bytes(8).leftJustified(8, '\0');
        qint64 n = 0;
        std::memcpy(&n, bytes.constData(), sizeof n);
        return n;
    }
    case 2: {
        const QByteArray bytes = in.bytes(8).leftJustified(8, '\0');
        double d = 0;
        std::memcpy(&d, bytes.constData(), sizeof d);
        return d;
    }
    case 3: return QString::fromUtf8(in.counted());
    case 4: return in.counted();
    case 5: return kSession;
    default: return QVariant();
    }
}

void writeFile(const QByteArray &bytes)
{
    QFile file(UserDatabase::getPath());
    Fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
}

void writeRows(const Shape &shape, Fuzz::Input &in)
{
    if (!shape.scene) {
        UserDatabase::createNewTable();
        UserDatabase::createUserInfoTable();
    }
    Sqlite::Database db(UserDatabase::getPath());
    if (shape.scene) {
        Fuzz::require(db.execute(QLatin1String(shape.scene)));
        Fuzz::require(db.execute(QLatin1String(shape.userInfo)));
    }
    Sqlite::ExclusiveTransaction rows(db); // one write of the file for all rows
    while (!in.atEnd()) {
        const bool userInfo = in.byte() & 0x01;
        const int columns = userInfo ? shape.userInfoColumns : shape.sceneColumns;
        QVariantList values;
        for (int c = 0; c < columns; ++c)
            values.append(value(in));
        const QString table = userInfo ? QStringLiteral("UserInfo") : QStringLiteral("Scene");
        const QString marks = QStringLiteral("?,").repeated(columns - 1) + QStringLiteral("?");
        Sqlite::Statement insert(db, QStringLiteral("insert into %1 values(%2)").arg(table, marks));
        insert.bind(values) && insert.run(); // a refused row (a repeated key) is simply not there
    }
    Fuzz::require(rows.commit());
}

// What start-up, the login and the scene tab read, and the writes they make
// on top of what they read.
void readBack(bool wellFormed)
{
    UserDatabase::createNewTable();
    UserDatabase::createUserInfoTable();
    // Every read opens the file anew: the look-ups of single rows are
    // bounded, so that an input of many rows stays quick.
    const QList<SceneMold> scenes = UserDatabase::selectScene();
    for (const SceneMold &scene : scenes.first(std::min<qsizetype>(scenes.size(), kLookUps)))
        UserDatabase::selectSceneForID(scene.ID);
    if (!scenes.isEmpty())
        UserDatabase::deleteScene(scenes.first().ID);

    const QList<AccountRecord> records = UserDatabase::selectAllUserInfo();
    for (const AccountRecord &record : records.first(std::min<qsizetype>(records.size(), kLookUps))) {
        UserDatabase::selectUserInfoForName(record.UserEmail);
        // The record an offline login needs survives its own renewal.
        UserDatabase::replaceUserInfo(record);
        if (wellFormed) {
            const AccountRecord renewed = UserDatabase::selectUserInfoForName(record.UserEmail);
            Fuzz::require(renewed.macAddress == record.macAddress && renewed.UserSessionID == record.UserSessionID);
        }
    }
}

std::unique_ptr<MemoryCredentialStore> g_credentials;
unsigned long g_inputs = 0;
unsigned long g_setAside = 0;

void reportSetAside()
{
    std::fprintf(stderr, "fuzz_userdb: %lu of %lu inputs had their user.db set aside as damaged\n", g_setAside,
                 g_inputs);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initialize("fuzz_userdb");
    Settings::saveSessionID(kSession);
    std::atexit(reportSetAside);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ++g_inputs;
    UserDatabase::forgetDatabaseChecks();
    g_credentials = std::make_unique<MemoryCredentialStore>();
    CredentialStore::setInstance(g_credentials.get());
    Fuzz::Input in(data, size);
    const std::uint8_t mode = in.byte();
    const Shape &shape = kShapes[(mode >> 1) % std::size(kShapes)];
    if (mode & 0x01)
        writeRows(shape, in);
    else
        writeFile(in.rest());
    readBack((mode & 0x01) && !shape.scene);

    // A database that was not one may have been moved aside: the folder goes.
    const QString documents = SettingsStore::documentsDirectory();
    if (!QDir(documents).entryList({QStringLiteral("user.db.corrupt-*")}, QDir::Files).isEmpty())
        ++g_setAside;
    QDir(documents).removeRecursively();
    QDir().mkpath(documents);
    CredentialStore::setInstance(nullptr);
    return 0;
}
