#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace lexora {

class Database;

// Copies of databases with unsaved changes, so that a crash or an end the user did not choose
// (a termination signal, the desktop session ending) loses no work. They live in a private
// folder (0700), one per database file ("<key>.lxd", with "<key>.file" naming the file) and one
// per instance for an unnamed database; a copy is written like a save of its database, encrypted
// as it is, and atomically.
class RecoveryCopies {
public:
    // folder ends with '/'; it is made when the first copy is written.
    explicit RecoveryCopies(QString folder);
    // $XDG_STATE_HOME/Lexora/Recovery/, ~/.local/state/Lexora/Recovery/ when it is not set.
    static QString standardFolder();

    // Writes the copy of db, the database of db.CurrentFileName (empty: the unnamed one of
    // instance); throws Error when it cannot.
    void write(Database &db, int instance) const;
    // Removes the copies of the database of fileName, also those set aside; for an empty name
    // the copy of instance's unnamed database.
    void removeAllOf(const QString &fileName, int instance) const;

    struct Copy {
        QString path;     // the copy
        QString fileName; // its database's file; empty for an unnamed database
        QDateTime written;
    };
    // The copies with changes their file does not have: newer than the file, or of a database
    // without a file (or whose file is gone). Newest first.
    std::vector<Copy> pending() const;
    // Moves a copy out of the way of the copies instance writes, where it waits to be offered
    // again; adopt makes it the copy instance writes for its database, so that the next copy
    // replaces it and a save removes it.
    void setAside(const Copy &copy) const;
    void adopt(const Copy &copy, int instance) const;
    void discard(const Copy &copy) const;

private:
    QString key(const QString &fileName, int instance) const;
    void move(const Copy &copy, const QString &base) const;

    QString m_folder;
};

} // namespace lexora
