#pragma once

#include "database/model.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace lexora {

class Document;
class SearchEngine;
class StepwiseDatabaseCopy;

// Builds the displayed texts of the item pages in the background once a database is open, so
// that the user's first search over item texts finds them ready, as a repeated one does. The
// GUI thread takes a copy of the database a few milliseconds at a time; one worker thread, at a
// low priority, builds the pages of the items whose texts the engine lacks from that copy and
// hands the texts to the engine when it is done. Any change of the document throws the work
// away; it starts again once the user has paused. The texts are bounded by the engine's cache
// and the pages by a search's run budget.
class DisplayedTextPrefill : public QObject {
    Q_OBJECT

public:
    // How long the document must have been left alone before the work starts.
    static constexpr std::chrono::milliseconds DefaultPause{2000};

    DisplayedTextPrefill(Document &document, SearchEngine &engine,
                         std::chrono::milliseconds pause = DefaultPause, QObject *parent = nullptr);
    // Waits for the page the worker is building.
    ~DisplayedTextPrefill() override;

    // Ends the work now and hands the texts built so far to the engine; call it before the
    // engine is used from another thread. The work is not started again until resume() or the
    // next change.
    void stopAndHandOver();
    // Goes on with what is still missing after a pause, once the engine is free again.
    void resume() { m_timer.start(m_pause); }
    // Whether the copy is being taken, the worker is building pages or their texts are being
    // handed over.
    bool isWorking() const { return m_copy != nullptr || isBuilding() || !m_built.empty(); }
    bool isBuilding() const { return m_worker.joinable(); }

Q_SIGNALS:
    // The texts went to the engine: all of them, or as many as the bounds allowed.
    void handedOver(qsizetype texts);

private:
    struct Work;

    void changed();
    void due();
    void takeCopyStep();
    void startWorker(std::unique_ptr<Database> copy);
    // The worker: builds the pages of the texts wanted, from the copy.
    void build(const std::shared_ptr<Work> &work);
    // Stops the worker and waits for it; its texts are kept for the hand-over unless dropped.
    void stopWorker(bool keepTexts);
    // Hands texts to the engine for about budget, or all of them; true once all are handed over.
    bool handOverStep(std::chrono::microseconds budget);
    void takeHandOverStep();
    void dropWork();

    Document &m_document;
    SearchEngine &m_engine;
    const std::chrono::milliseconds m_pause;
    QTimer m_timer;
    QTimer m_nextCopyStep; // after the events that came in meanwhile
    QTimer m_nextHandOverStep;
    std::unique_ptr<StepwiseDatabaseCopy> m_copy;
    // The item nodes of the document in preorder when the copy began; the copy's item nodes
    // are in the same order, since any change throws the work away.
    std::vector<const Node *> m_items;
    std::vector<std::size_t> m_wanted; // indices into m_items of the texts the engine lacks
    std::shared_ptr<Work> m_work;
    std::thread m_worker;
    // The worker's texts by index into m_items, handed over a few milliseconds at a time.
    std::vector<std::pair<std::size_t, Text>> m_built;
    std::size_t m_handedOver = 0;
    qint64 m_builtFrom = 0; // the bytes of the copy's text
};

} // namespace lexora
