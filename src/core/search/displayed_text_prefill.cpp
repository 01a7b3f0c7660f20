#include "search/displayed_text_prefill.h"

#include "database/database_copy.h"
#include "document/document.h"
#include "document/every_change.h"
#include "render/displayed_text.h"
#include "render/page_builder.h"
#include "render/run_budget.h"
#include "search/search_engine.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <system_error>

#include <sys/resource.h>
#include <unistd.h>

namespace lexora {
namespace {

// The longest the copy or the hand-over holds up the GUI thread at a time: well within a frame.
constexpr std::chrono::microseconds kStep{4000};
// So few missing texts that a search builds them in a blink: not worth a copy of the database.
constexpr std::size_t kFewestWorthIt = 64;

std::vector<const Node *> itemNodesOf(const Database &db)
{
    std::vector<const Node *> items;
    for (const Node *node : db.preorder())
        if (node->isItem())
            items.push_back(node);
    return items;
}

} // namespace

struct DisplayedTextPrefill::Work {
    std::unique_ptr<Database> copy;
    std::vector<std::size_t> wanted; // indices into the item nodes in preorder
    qint64 databaseBytes = 0;
    std::atomic<bool> stop{false};
    // Filled by the worker, read once it has ended.
    std::vector<std::pair<std::size_t, Text>> texts;
};

DisplayedTextPrefill::DisplayedTextPrefill(Document &document, SearchEngine &engine,
                                           std::chrono::milliseconds pause, QObject *parent)
    : QObject(parent), m_document(document), m_engine(engine), m_pause(pause)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DisplayedTextPrefill::due);
    m_nextCopyStep.setSingleShot(true);
    m_nextCopyStep.setInterval(0);
    connect(&m_nextCopyStep, &QTimer::timeout, this, &DisplayedTextPrefill::takeCopyStep);
    m_nextHandOverStep.setSingleShot(true);
    m_nextHandOverStep.setInterval(0);
    connect(&m_nextHandOverStep, &QTimer::timeout, this, &DisplayedTextPrefill::takeHandOverStep);
    onEveryChange(document, this, &DisplayedTextPrefill::changed);
    // Opening a database is a change too; so is the program's start.
    m_timer.start(m_pause);
}

DisplayedTextPrefill::~DisplayedTextPrefill()
{
    stopWorker(false);
}

void DisplayedTextPrefill::dropWork()
{
    m_nextCopyStep.stop();
    m_copy.reset();
    stopWorker(false);
    m_nextHandOverStep.stop();
    m_built.clear();
    m_handedOver = 0;
    m_items.clear();
    m_wanted.clear();
}

void DisplayedTextPrefill::changed()
{
    dropWork();
    m_timer.start(m_pause);
}

void DisplayedTextPrefill::stopAndHandOver()
{
    m_timer.stop();
    m_nextCopyStep.stop();
    m_copy.reset();
    const bool built = isBuilding() || !m_built.empty();
    stopWorker(true);
    m_nextHandOverStep.stop();
    if (built)
        handOverStep(std::chrono::microseconds::max());
}

void DisplayedTextPrefill::due()
{
    m_items = itemNodesOf(m_document.database());
    // No search can add texts while the copy is taken: one about to begin stops the work.
    m_wanted = m_engine.missingTexts(m_items);
    if (m_wanted.size() < kFewestWorthIt) {
        m_items.clear();
        m_wanted.clear();
        return;
    }
    m_copy = std::make_unique<StepwiseDatabaseCopy>(m_document.database());
    takeCopyStep();
}

void DisplayedTextPrefill::takeCopyStep()
{
    if (!m_copy->step(kStep)) {
        m_nextCopyStep.start();
        return;
    }
    std::unique_ptr<Database> copy = m_copy->take();
    m_copy.reset();
    startWorker(std::move(copy));
}

void DisplayedTextPrefill::startWorker(std::unique_ptr<Database> copy)
{
    auto work = std::make_shared<Work>();
    work->copy = std::move(copy);
    work->wanted = std::move(m_wanted);
    m_wanted.clear();
    m_work = work;
    try {
        m_worker = std::thread([this, work] { build(work); });
    } catch (const std::system_error &) {
        m_work.reset(); // no thread to be had: the search builds the pages when it needs them
    }
}

void DisplayedTextPrefill::build(const std::shared_ptr<Work> &work)
{
    // Behind whatever else the processors have to do: this is work for later.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
    const std::vector<const Node *> copyItems = itemNodesOf(*work->copy);
    RunBudget budget(*work->copy);
    work->databaseBytes = budget.databaseBytes();
    const qsizetype bound = DisplayedTextCache::boundFor(DisplayedTextCache::DefaultMaxBytes,
                                                         budget.databaseBytes());
    qsizetype bytes = 0;
    try {
        for (const std::size_t k : work->wanted) {
            if (work->stop.load(std::memory_order_relaxed))
                break;
            const Text page = BuildNodePage(*work->copy, *copyItems[k]);
            if (!budget.pay(page.size()))
                break;
            Text text = DisplayedText(page);
            bytes += text.size();
            if (bytes > bound)
                break;
            work->texts.emplace_back(k, std::move(text));
        }
    } catch (...) {
        // A page that cannot be built ends the work; the search builds it, and tells why.
    }
    // Freed here rather than on the GUI thread, which would wait for it.
    work->copy.reset();
    QMetaObject::invokeMethod(this, [this, work] {
        if (work != m_work)
            return;
        stopWorker(true);
        takeHandOverStep();
    }, Qt::QueuedConnection);
}

void DisplayedTextPrefill::stopWorker(bool keepTexts)
{
    if (!m_worker.joinable())
        return;
    m_work->stop = true;
    m_worker.join();
    if (keepTexts) {
        m_built = std::move(m_work->texts);
        m_builtFrom = m_work->databaseBytes;
        m_handedOver = 0;
    }
    m_work.reset();
}

void DisplayedTextPrefill::takeHandOverStep()
{
    if (!handOverStep(kStep))
        m_nextHandOverStep.start();
}

bool DisplayedTextPrefill::handOverStep(std::chrono::microseconds budget)
{
    // A slice at a time between looks at the clock: a clock read per text would cost more
    // than many texts.
    constexpr std::size_t kSlice = 512;
    QElapsedTimer timer;
    timer.start();
    // Room for all at once: growing the engine's table on the way holds up one step for long.
    if (m_handedOver == 0)
        m_engine.reserveTexts(m_items.size(), m_builtFrom);
    while (m_handedOver < m_built.size()) {
        const std::size_t end = std::min(m_handedOver + kSlice, m_built.size());
        std::vector<std::pair<const Node *, Text>> texts;
        texts.reserve(end - m_handedOver);
        for (; m_handedOver < end; ++m_handedOver)
            texts.emplace_back(m_items[m_built[m_handedOver].first], std::move(m_built[m_handedOver].second));
        m_engine.adoptTexts(std::move(texts));
        if (m_handedOver < m_built.size()
            && std::chrono::nanoseconds(timer.nsecsElapsed()) >= budget)
            return false;
    }
    const auto count = qsizetype(m_built.size());
    m_built.clear();
    m_handedOver = 0;
    m_items.clear();
    Q_EMIT handedOver(count);
    return true;
}

} // namespace lexora
