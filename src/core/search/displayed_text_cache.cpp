/*
 * Keeps the displayed text of each item page, keyed by node address and stored with a snapshot of
 * everything the page was built from. Every entry is dropped at once when the database-wide state
 * changes: templates, defaults, included files, file name or folder. checkDatabaseState runs first
 * in lookup, missing and adopt, so entries are judged only against the current database.
 * Lookup::text rebuilds stale pages one at a time, while Lookup::prepare builds many beforehand on
 * worker threads. After each store the byte total is held near m_bound by evicting the entries
 * whose tick counter is oldest.
 */
#include "search/displayed_text_cache.h"

#include "render/displayed_text.h"
#include "render/page_builder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

namespace lexora {
namespace {

// Equal content; texts that still share their bytes are equal without reading them.
bool sameText(const Text &a, const Text &b)
{
    // The sizes are compared first, so memcmp only ever reads as many bytes as both texts have.
    return a.size() == b.size()
           && (a.constData() == b.constData()
               || std::memcmp(a.constData(), b.constData(), std::size_t(a.size())) == 0);
}

} // namespace

bool DisplayedTextCache::TemplateState::operator==(const TemplateState &other) const
{
    return record == other.record && sameText(name, other.name) && sameText(code, other.code);
}

DisplayedTextCache::DisplayedTextCache(const Database &db, qsizetype maxBytes)
    : m_db(db), m_maxBytes(maxBytes), m_bound(maxBytes)
{
}

qsizetype DisplayedTextCache::boundFor(qsizetype maxBytes, qint64 databaseBytes)
{
    // With maxBytes at 512 MiB, a 300 MiB database gives 600 MiB and a 100 MiB database gives 512
    // MiB.
    return std::max<qsizetype>(maxBytes, 2 * databaseBytes);
}

void DisplayedTextCache::reserve(std::size_t itemNodes, qint64 databaseBytes)
{
    m_entries.reserve(itemNodes);
    // Raising the bound before texts are adopted keeps trim from dropping texts that were just
    // handed over.
    m_bound = boundFor(m_maxBytes, databaseBytes);
}

DisplayedTextCache::~DisplayedTextCache() = default;

DisplayedTextCache::DatabaseState DisplayedTextCache::databaseState(const Database &db)
{
    DatabaseState state;
    for (int list : {HtmlTemplates, CssTemplates}) {
        for (const auto &t : db.templates(list))
            state.templates[list].push_back({t.get(), t->Name, t->Code});
        state.defaults[list] = db.defaultTemplate(list);
    }
    for (const auto &f : db.IncludedFiles)
        state.includedFiles.emplace_back(f->Name, f->Serial);
    state.currentFileName = db.CurrentFileName;
    state.includedFilesFolder = db.IncludedFilesFolder;
    return state;
}

DisplayedTextCache::ItemState DisplayedTextCache::itemState(const Node &node)
{
    const TTipItem &item = *node.item();
    // The braced values follow ItemState's field order; ancestorTitles starts empty and is filled
    // by the loop below.
    ItemState state{item.Code,      item.AutoFormat, item.HTMLTemplate, item.CSSTemplate,
                    item.Created,   item.Modified,   item.CreatedBy,    item.ModifiedBy,
                    node.name(),    {},              node.childCount()};
    for (const Node *p = node.parent(); p; p = p->parent())
        state.ancestorTitles.push_back(p->name());
    return state;
}

bool DisplayedTextCache::unchanged(const ItemState &state, const Node &node)
{
    const TTipItem &item = *node.item();
    if (!sameText(state.code, item.Code) || state.autoFormat != item.AutoFormat
        || state.html != item.HTMLTemplate || state.css != item.CSSTemplate
        || state.created != item.Created || state.modified != item.Modified
        || !sameText(state.createdBy, item.CreatedBy) || !sameText(state.modifiedBy, item.ModifiedBy)
        || !sameText(state.title, node.name()) || state.childCount != node.childCount())
        return false;
    std::size_t level = 0;
    // This fails when the node now has more ancestors than were recorded, and the return below
    // fails when it has fewer. A node moved from depth 2 to depth 1 ends with level 1 against size
    // 2.
    for (const Node *p = node.parent(); p; p = p->parent(), ++level)
        if (level >= state.ancestorTitles.size() || !sameText(state.ancestorTitles[level], p->name()))
            return false;
    return level == state.ancestorTitles.size();
}

void DisplayedTextCache::checkDatabaseState()
{
    DatabaseState now = databaseState(m_db);
    // On any difference every entry goes, because each page depends on this state.
    if (!(now == m_databaseState)) {
        m_entries.clear();
        m_bytes = 0;
        m_databaseState = std::move(now);
    }
}

DisplayedTextCache::Lookup DisplayedTextCache::lookup(RunBudget *budget)
{
    checkDatabaseState();
    if (budget)
        m_bound = boundFor(m_maxBytes, budget->databaseBytes());
    return Lookup(*this, budget);
}

std::vector<std::size_t> DisplayedTextCache::missing(const std::vector<const Node *> &itemNodes)
{
    checkDatabaseState();
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < itemNodes.size(); ++i)
        if (!isFresh(*itemNodes[i]))
            out.push_back(i);
    return out;
}

void DisplayedTextCache::adopt(std::vector<std::pair<const Node *, Text>> texts)
{
    checkDatabaseState();
    for (auto &[node, text] : texts)
        store(*node, std::move(text));
    trim();
}

bool DisplayedTextCache::isFresh(const Node &itemNode) const
{
    const auto it = m_entries.find(&itemNode);
    return it != m_entries.end() && unchanged(it->second.state, itemNode);
}

Text DisplayedTextCache::Lookup::build(const Node &itemNode) const
{
    const Text page = BuildNodePage(m_cache.m_db, itemNode);
    // The budget is charged with the built page's size, not the displayed text's. When it is
    // spent, the Error is thrown to the caller of text or prepare.
    if (m_budget && !m_budget->pay(page.size()))
        throw m_budget->spent(QStringLiteral("Die Suche"));
    return DisplayedText(page);
}

DisplayedTextCache::Entry &DisplayedTextCache::store(const Node &itemNode, Text text)
{
    Entry &entry = m_entries[&itemNode];
    // For a new entry the old text is empty, so the whole size is added; for a replaced entry only
    // the difference is.
    m_bytes += text.size() - entry.text.size();
    entry = {itemState(itemNode), std::move(text), ++m_tick};
    return entry;
}

void DisplayedTextCache::erase(std::unordered_map<const Node *, Entry>::iterator it)
{
    m_bytes -= it->second.text.size();
    m_entries.erase(it);
}

void DisplayedTextCache::trim()
{
    if (m_bytes <= m_bound)
        return;
    // Down to three quarters, so that the next texts do not each start a trim.
    std::vector<std::pair<quint64, const Node *>> byAge;
    byAge.reserve(m_entries.size());
    for (const auto &[node, entry] : m_entries)
        byAge.emplace_back(entry.used, node);
    std::sort(byAge.begin(), byAge.end());
    // Sorting by tick puts the newest last.
    byAge.pop_back(); // the newest stays: its text may just have been handed out
    for (const auto &[used, node] : byAge) {
        // Dividing before multiplying avoids overflow. A bound of 512 MiB stops eviction at 384
        // MiB.
        if (m_bytes <= m_bound / 4 * 3)
            break;
        erase(m_entries.find(node));
    }
}

void DisplayedTextCache::Lookup::prepare(const std::vector<const Node *> &itemNodes)
{
    std::vector<const Node *> stale;
    for (const Node *node : itemNodes)
        if (!m_cache.isFresh(*node))
            stale.push_back(node);
    constexpr std::size_t kChunk = 64;
    // With 8 cores and 200 stale nodes this gives 3 threads; with 100 stale nodes it gives 1, and
    // nothing is built here. The max(1u, …) covers hardware_concurrency returning 0.
    const std::size_t threads = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()),
                                                      stale.size() / kChunk);
    if (threads < 2)
        return; // text() builds the few there are
    // The first page is built here, before the workers start, so that whatever the page
    // building sets up once for the whole process is set up by one thread.
    std::vector<Text> texts(stale.size());
    texts[0] = build(*stale[0]);
    std::atomic<std::size_t> next{1};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    auto work = [&] {
        try {
            // fetch_add hands each chunk of 64 to exactly one thread, starting at index 1. After
            // the first exception, the failed flag stops the other threads from taking new chunks.
            for (std::size_t begin; !failed && (begin = next.fetch_add(kChunk)) < stale.size();)
                for (std::size_t i = begin; i < std::min(begin + kChunk, stale.size()); ++i)
                    texts[i] = build(*stale[i]);
        } catch (...) {
            // Only the first exception is kept and rethrown.
            if (!failed.exchange(true))
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error &) {
            break; // no more threads to be had: the ones there are do all the work
        }
    }
    // The calling thread works through chunks too.
    work();
    for (std::thread &worker : workers)
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
    // Texts are stored only after every thread has joined, so m_entries is touched by one thread
    // alone. After a failure, none of the texts are stored.
    for (std::size_t i = 0; i < stale.size(); ++i)
        m_cache.store(*stale[i], std::move(texts[i]));
    m_cache.trim();
}

const Text &DisplayedTextCache::Lookup::text(const Node &itemNode)
{
    const auto it = m_cache.m_entries.find(&itemNode);
    if (it != m_cache.m_entries.end() && unchanged(it->second.state, itemNode)) {
        // Refreshing the tick marks this entry as most recently used for trim.
        it->second.used = ++m_cache.m_tick;
        return it->second.text;
    }
    // Built before anything is stored: a failed build leaves no entry without its text.
    Text text = build(itemNode);
    const Entry &entry = m_cache.store(itemNode, std::move(text));
    // The reference stays valid because trim never evicts the newest entry.
    m_cache.trim();
    return entry.text;
}

void DisplayedTextCache::forget(const Node &node)
{
    // An explicit stack walks the subtree without recursion, so deep trees cannot exhaust the call
    // stack.
    std::vector<const Node *> stack{&node};
    while (!stack.empty()) {
        const Node *n = stack.back();
        stack.pop_back();
        if (const auto it = m_entries.find(n); it != m_entries.end())
            erase(it);
        for (const Node &child : n->children())
            stack.push_back(&child);
    }
}

void DisplayedTextCache::clear()
{
    m_entries.clear();
    m_bytes = 0;
    // An empty state makes the next checkDatabaseState record the database afresh.
    m_databaseState = {};
}

} // namespace lexora
