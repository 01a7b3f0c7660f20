#pragma once

#include "document/recovery_copies.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

namespace lexora {

class Document;
class StepwiseDatabaseCopy;

// Keeps a recovery copy of the document while it has unsaved changes: the first one once the
// changes are `interval` old and the user pauses, the next one that long after further changes.
// The GUI thread only takes a snapshot of the database, a few milliseconds at a time between its
// other events (a change in between starts it again); a worker thread writes (and encrypts) it,
// so that typing never waits. A save removes the copies of its file, and so does the user's
// choice not to save the changes when the database is closed.
class AutoRecovery : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds DefaultInterval{60};
    // How long the user must have paused before a copy is taken.
    static constexpr std::chrono::seconds DefaultPause{2};
    // The longest the snapshot holds up the GUI thread at a time: well within a frame.
    static constexpr std::chrono::microseconds SnapshotStep{4000};

    AutoRecovery(Document &document, RecoveryCopies copies, int instance,
                 QObject *parent = nullptr);
    // Waits for a copy that is being written.
    ~AutoRecovery() override;

    // interval 0 writes no copies but those of writeNow.
    void setInterval(std::chrono::milliseconds interval,
                     std::chrono::milliseconds pause = DefaultPause);
    // Writes the copy at once on this thread when there are unsaved changes (the program is
    // ending without questions). Throws Error.
    void writeNow();
    // The copy the document was just recovered from becomes its copy: the next one replaces it,
    // a save removes it.
    void adopt(const RecoveryCopies::Copy &copy);
    // Whether a copy is being written, or has been and its outcome is still to be taken.
    bool isWriting() const { return m_writer.joinable(); }
    // Whether the snapshot for the next copy is being taken, between its steps.
    bool isTakingSnapshot() const { return m_snapshot != nullptr; }

Q_SIGNALS:
    void copyWritten();
    void copyFailed(const QString &message);

private:
    void changed();
    void due();
    void startSnapshot();
    void takeSnapshotStep();
    // Throws an unfinished snapshot away; true when there was one.
    bool abandonSnapshot();
    void startWriting(std::shared_ptr<Database> copy);
    // Waits for the writer and takes its outcome; `ending` when the program is: nothing is
    // told or planned then.
    void finishWriting(bool ending = false);
    void forget(const QString &fileName);

    Document &m_document;
    const RecoveryCopies m_copies;
    const int m_instance;
    std::chrono::milliseconds m_interval = DefaultInterval;
    std::chrono::milliseconds m_pause = DefaultPause;
    QTimer m_timer;
    QElapsedTimer m_sinceChange;
    std::unique_ptr<StepwiseDatabaseCopy> m_snapshot;
    QTimer m_nextSnapshotStep; // after the events that came in meanwhile
    std::thread m_writer;
    // Set by the writer before it ends, read once it has.
    struct Outcome {
        QString error;
        QString fileName;
        std::uint64_t forgotten = 0;
    } m_outcome;
    bool m_changedWhileWriting = false;
    // Counts the times copies were removed: a copy whose writing began before is out of date.
    std::uint64_t m_forgotten = 0;
    // The database name of this instance's newest copy, which a save under a new name removes.
    std::optional<QString> m_copyOf;
};

} // namespace lexora
