#include "document/auto_recovery.h"

#include "database/database_copy.h"
#include "database/model.h"
#include "document/document.h"
#include "document/every_change.h"
#include "support/error.h"

#include <QMetaObject>

namespace lexora {

AutoRecovery::AutoRecovery(Document &document, RecoveryCopies copies, int instance,
                           QObject *parent)
    : QObject(parent), m_document(document), m_copies(std::move(copies)), m_instance(instance)
{
    m_timer.setSingleShot(true);
    m_sinceChange.start();
    connect(&m_timer, &QTimer::timeout, this, &AutoRecovery::due);
    m_nextSnapshotStep.setSingleShot(true);
    m_nextSnapshotStep.setInterval(0);
    connect(&m_nextSnapshotStep, &QTimer::timeout, this, &AutoRecovery::takeSnapshotStep);
    // Besides planning the next copy, each change throws an unfinished snapshot away before its
    // next step could read a node that is gone.
    onEveryChange(document, this, &AutoRecovery::changed);
    connect(&document, &Document::saved, this, &AutoRecovery::forget);
    connect(&document, &Document::changesDropped, this, &AutoRecovery::forget);
}

AutoRecovery::~AutoRecovery()
{
    finishWriting(true);
}

void AutoRecovery::setInterval(std::chrono::milliseconds interval, std::chrono::milliseconds pause)
{
    m_interval = interval;
    m_pause = pause;
    m_timer.stop();
    changed();
}

void AutoRecovery::changed()
{
    m_sinceChange.restart();
    const bool wasDue = abandonSnapshot();
    if (m_writer.joinable()) {
        m_changedWhileWriting = true;
        return;
    }
    if (!m_document.isModified() || m_interval.count() <= 0) {
        m_timer.stop();
        return;
    }
    // A snapshot cut short was due: it is taken again at the next pause.
    if (wasDue)
        m_timer.start(m_pause);
    else if (!m_timer.isActive())
        m_timer.start(m_interval);
}

void AutoRecovery::due()
{
    if (!m_document.isModified() || m_writer.joinable() || m_snapshot)
        return;
    const std::chrono::milliseconds paused(m_sinceChange.elapsed());
    if (paused < m_pause) {
        m_timer.start(m_pause - paused);
        return;
    }
    startSnapshot();
}

void AutoRecovery::startSnapshot()
{
    m_snapshot = std::make_unique<StepwiseDatabaseCopy>(m_document.database());
    takeSnapshotStep();
}

void AutoRecovery::takeSnapshotStep()
{
    if (!m_snapshot->step(SnapshotStep)) {
        m_nextSnapshotStep.start();
        return;
    }
    std::shared_ptr<Database> copy = m_snapshot->take();
    m_snapshot.reset();
    startWriting(std::move(copy));
}

bool AutoRecovery::abandonSnapshot()
{
    m_nextSnapshotStep.stop();
    const bool abandoned = m_snapshot != nullptr;
    m_snapshot.reset();
    return abandoned;
}

void AutoRecovery::startWriting(std::shared_ptr<Database> copy)
{
    m_changedWhileWriting = false;
    m_outcome = {{}, copy->CurrentFileName, m_forgotten};
    m_writer = std::thread([this, copy = std::move(copy)]() mutable {
        try {
            m_copies.write(*copy, m_instance);
        } catch (const Error &e) {
            m_outcome.error = e.message();
        }
        // Freed here: the GUI thread joins this one and would wait for it.
        copy.reset();
        QMetaObject::invokeMethod(this, [this] { finishWriting(); }, Qt::QueuedConnection);
    });
}

void AutoRecovery::finishWriting(bool ending)
{
    if (!m_writer.joinable())
        return;
    m_writer.join();
    if (m_outcome.forgotten != m_forgotten) {
        // Saved or dropped while it was written: the copy holds nothing to recover.
        m_copies.removeAllOf(m_outcome.fileName, m_instance);
        return;
    }
    if (m_outcome.error.isEmpty())
        m_copyOf = m_outcome.fileName;
    if (ending)
        return;
    if (m_outcome.error.isEmpty())
        Q_EMIT copyWritten();
    else
        Q_EMIT copyFailed(m_outcome.error);
    // A failed copy is tried again after the interval, like further changes.
    if (m_changedWhileWriting || !m_outcome.error.isEmpty()) {
        m_changedWhileWriting = false;
        if (m_document.isModified() && m_interval.count() > 0)
            m_timer.start(m_interval);
    }
}

void AutoRecovery::writeNow()
{
    abandonSnapshot();
    finishWriting(true);
    m_timer.stop();
    if (!m_document.isModified())
        return;
    const std::unique_ptr<Database> copy = m_document.snapshot();
    m_copies.write(*copy, m_instance);
    m_copyOf = copy->CurrentFileName;
}

void AutoRecovery::forget(const QString &fileName)
{
    ++m_forgotten;
    abandonSnapshot();
    m_timer.stop();
    m_copies.removeAllOf(fileName, m_instance);
    // A database saved under a new name leaves the copy of its former name, unnamed or not.
    if (m_copyOf && *m_copyOf != fileName)
        m_copies.removeAllOf(*m_copyOf, m_instance);
    m_copies.removeAllOf({}, m_instance);
    m_copyOf.reset();
}

void AutoRecovery::adopt(const RecoveryCopies::Copy &copy)
{
    m_copies.adopt(copy, m_instance);
    m_copyOf = copy.fileName;
}

} // namespace lexora
