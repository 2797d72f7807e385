/*
 * Wraps an SQLite connection, its prepared statements and its exclusive transactions in objects
 * that release them on destruction. A Statement is prepared on an open Database, gets its values
 * bound, and is then stepped with next() or run(); columns are read between steps. Failures come
 * back as return values and flags, not exceptions, and a failed Statement stays failed.
 * checkFile() works apart from these classes, on a read-only connection of its own. A Database
 * must outlive the statements and transactions made on it.
 */
#include "platform/Sqlite.h"

#include "platform/LogCategories.h"
#include "platform/OwnerOnly.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace Sqlite {

Database::Database(const QString &path, bool create)
{
    // SQLite takes an empty path as a request for a private temporary database; returning here
    // leaves the object closed instead.
    if (path.isEmpty())
        return;
    // The databases hold account records; SQLite gives its journal the
    // database file's mode.
    if (create)
        OwnerOnly::protectFile(path);
    // Without create, a missing file is an error. NOMUTEX drops the connection's own locking, so
    // two threads must not use a Database or its statements at the same time.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        qCWarning(lcDatabase).noquote() << "database: cannot open" << path << (db ? sqlite3_errmsg(db) : "");
        // A failed open usually still hands back a handle that has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return;
    }
    // A lock held by another connection is waited for, up to 2000 ms, before a call fails with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    m_db = db;
}

Database::~Database()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool Database::execute(const QString &sql)
{
    if (!m_db)
        return false;
    char *error = nullptr;
    // Runs the statements of the text in turn and stops at the first error. Without a surrounding
    // transaction, what the earlier ones did stays.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        qCWarning(lcDatabase).noquote() << "database:" << (error ? error : "error");
        sqlite3_free(error);
        return false;
    }
    return true;
}

qint64 Database::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

QString Database::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database not open");
}

Statement::Statement(Database &db, const QString &sql)
{
    if (!db.isOpen()) {
        m_failed = true;
        return;
    }
    const QByteArray text = sql.toUtf8();
    // Only the first statement of the text is compiled. Blank text prepares without error but
    // leaves m_stmt null, so isValid() tells more than failed() here.
    if (sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        qCWarning(lcDatabase).noquote() << "database: cannot prepare:" << db.lastError();
        m_stmt = nullptr;
        m_failed = true;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

// Must come before the first next(), as SQLite refuses to bind to a statement that has been
// stepped and nothing here resets it. Parameters left without a value are NULL; a value too many
// fails.
bool Statement::bind(const QVariantList &values)
{
    if (!m_stmt)
        return false;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        // Null is tested ahead of the type, so a null variant of a numeric type becomes SQL NULL,
        // not 0.
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray blob = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes now; the local array is gone before the
            // statement is stepped.
            rc = sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            // Makes next() and run() refuse, so the statement cannot run with only part of its
            // values.
            m_failed = true;
            return false;
        }
    }
    return true;
}

bool Statement::next()
{
    if (!m_stmt || m_failed)
        return false;
    // Stop at the first false: stepping a statement that has completed starts it over, which would
    // repeat an insert.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        qCWarning(lcDatabase).noquote() << "database: step failed:" << sqlite3_errmsg(sqlite3_db_handle(m_stmt));
        m_failed = true;
    }
    return false;
}

bool Statement::run()
{
    while (next()) {
    }
    return m_stmt && !m_failed;
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

// Columns count from 0, while bound parameters count from 1. The result has meaning only after
// next() returned true.
QVariant Statement::value(int column) const
{
    if (!m_stmt)
        return {};
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    case SQLITE_NULL:
        return {};
    default:
        return text(column);
    }
}

QString Statement::text(int column) const
{
    if (!m_stmt)
        return {};
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // The byte count is asked for after the text, because fetching the text may convert the column
    // and change its size.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column)) : QString();
}

std::optional<qint64> Statement::integer(int column) const
{
    if (!m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
        return std::nullopt;
    // SQLite converts other types here: the text "12abc" gives 12 and "abc" gives 0, not nullopt.
    return qint64(sqlite3_column_int64(m_stmt, column));
}

namespace {

// The columns of a table in their order, empty when there is no such table;
// nullopt when they could not be read.
std::optional<QStringList> columnsOf(sqlite3 *db, const QString &table)
{
    sqlite3_stmt *select = nullptr;
    if (sqlite3_prepare_v2(db, "select name from pragma_table_info(?) order by cid", -1, &select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        return std::nullopt;
    }
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(select, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QStringList columns;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? std::optional<QStringList>(columns) : std::nullopt;
}

// SQLite compares column names without regard to ASCII case.
bool sameColumns(const QStringList &found, const QStringList &expected)
{
    if (found.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < found.size(); ++i)
        if (found.at(i).compare(expected.at(i), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace

FileState checkFile(const QString &path, const QList<TableShape> &shapes)
{
    const QFileInfo info(path);
    if (!info.exists() || (info.isFile() && info.size() == 0))
        return FileState::Intact;
    sqlite3 *db = nullptr;
    // SQLite reads the file lazily, so even a file that is no database usually opens; the check
    // below brings the error out. With no busy timeout set, a lock is reported at once.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return FileState::Unknown;
    }
    sqlite3_stmt *check = nullptr;
    int rc = sqlite3_prepare_v2(db, "pragma quick_check", -1, &check, nullptr);
    bool intact = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        const auto *first = reinterpret_cast<const char *>(sqlite3_column_text(check, 0));
        intact = rc == SQLITE_ROW && first && qstrcmp(first, "ok") == 0;
        // A row means that the check ran. From here SQLITE_OK without intact stands for reported
        // problems, and other codes for a check that could not run.
        if (rc == SQLITE_ROW)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
    FileState shape = FileState::Intact;
    // Shapes are compared only in an intact file; the first table that differs or cannot be read
    // decides the result.
    for (const TableShape &table : intact ? shapes : QList<TableShape>()) {
        const std::optional<QStringList> columns = columnsOf(db, table.name);
        if (!columns) {
            shape = FileState::Unknown;
            break;
        }
        // An absent table is accepted. For expected columns id, name, a table with ID, Name
        // passes, while name, id is Foreign.
        if (!columns->isEmpty() && !sameColumns(*columns, table.columns)) {
            shape = FileState::Foreign;
            break;
        }
    }
    sqlite3_close(db);
    if (intact)
        return shape;
    // The low byte is the primary code: the extended code 267 gives 11, SQLITE_CORRUPT.
    // SQLITE_BUSY matches none of the cases below and ends as Unknown.
    const int primary = rc & 0xFF;
    // quick_check ran and reported problems, or SQLite could not read the file as a database.
    return rc == SQLITE_OK || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? FileState::Damaged
                                                                                   : FileState::Unknown;
}

ExclusiveTransaction::ExclusiveTransaction(Database &db) : m_db(db)
{
    // Fails when the lock cannot be had or a transaction is already open on this connection. The
    // object is then inactive and its destructor leaves that other transaction alone.
    m_active = m_db.execute("BEGIN EXCLUSIVE");
}

ExclusiveTransaction::~ExclusiveTransaction()
{
    if (m_active)
        m_db.execute("ROLLBACK");
}

bool ExclusiveTransaction::commit()
{
    if (!m_active)
        return false;
    // Cleared first so that the destructor does not roll back again. A COMMIT that fails can leave
    // the transaction open, hence the explicit ROLLBACK below.
    m_active = false;
    if (m_db.execute("COMMIT"))
        return true;
    m_db.execute("ROLLBACK");
    return false;
}

} // namespace Sqlite
