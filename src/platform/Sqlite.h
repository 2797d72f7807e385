#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// A small RAII layer over SQLite's C API: one connection per operation,
// prepared statements with bound parameters only, exclusive transactions.
namespace Sqlite {

class Database
{
public:
    // Opens (and with create, creates, readable by the owner only) the file;
    // isOpen() tells whether it worked.
    explicit Database(const QString &path, bool create = true);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    // Runs statements that take no values (schema, transaction control).
    bool execute(const QString &sql);
    qint64 lastInsertRowId() const;
    int changes() const;
    QString lastError() const;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

class Statement
{
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // Binds the values in order, to parameters 1, 2, ...: null, integers,
    // floating-point numbers, byte arrays as blobs, everything else as text.
    bool bind(const QVariantList &values);
    // Steps once: true while a row is available.
    bool next();
    // Runs a statement that returns no rows; true when it completed.
    bool run();
    bool failed() const { return m_failed; }

    int columnCount() const;
    QVariant value(int column) const; // null for SQL NULL
    QString text(int column) const;
    std::optional<qint64> integer(int column) const; // nullopt for SQL NULL

private:
    sqlite3_stmt *m_stmt = nullptr;
    bool m_failed = false;
};

// A table as the file must hold it, when it holds it at all: its columns, in order.
struct TableShape
{
    QString name;
    QStringList columns;
};

// What a database file holds: an intact database (an absent or empty file
// counts as one), something damaged (not a database at all, or one that
// SQLite's quick check finds corrupt), a sound database of another shape (a
// table of the given shapes with other columns), or unknown (it could not be
// read now, for example while another connection holds a lock). Logs nothing.
enum class FileState { Intact, Damaged, Foreign, Unknown };
FileState checkFile(const QString &path, const QList<TableShape> &shapes = {});

// BEGIN EXCLUSIVE on construction; rolled back unless commit() succeeded.
class ExclusiveTransaction
{
public:
    explicit ExclusiveTransaction(Database &db);
    ~ExclusiveTransaction();
    bool isActive() const { return m_active; }
    bool commit();

private:
    Database &m_db;
    bool m_active = false;
};

} // namespace Sqlite
