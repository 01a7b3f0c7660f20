#include "database/database_copy.h"

#include <chrono>
#include <exception>
#include <optional>
#include <thread>
#include <unordered_map>

namespace lexora {

namespace {

// What the copies of the subtrees share, filled before they begin and only read while they run:
// the templates' counterparts and the tray's nodes (whose counterparts each subtree fills in for
// its own nodes).
struct Counterparts {
    std::unordered_map<const TTemplate *, TTemplate *> templates;
    std::unordered_map<const Node *, Node *> tray;
};

TTemplate *counterpartIn(const Counterparts &counterparts, const TTemplate *tmpl)
{
    const auto found = counterparts.templates.find(tmpl);
    return found != counterparts.templates.end() ? found->second : nullptr;
}

// Copies subtrees; one per thread. Resumable: the nodes still to copy wait on a stack of its
// own, so that a copy can stop after any node and go on later (a deep tree does not exhaust the
// call stack either).
class SubtreeCopier {
public:
    explicit SubtreeCopier(Counterparts &counterparts) : m_counterparts(counterparts) {}

    std::unique_ptr<Node> copy(const Node &from)
    {
        auto root = std::make_unique<Node>(from.name());
        copyNode(from, *root);
        copyChildren(from, *root);
        copyFor(std::nullopt);
        return root;
    }

    // The children of fromRoot and their subtrees are copied into toRoot by copyFor.
    void copyChildren(const Node &fromRoot, Node &toRoot) { m_pending.push_back({&fromRoot, &toRoot, 0}); }

    // Copies until all is copied (true) or, after a whole node, the deadline has passed.
    bool copyFor(const std::optional<std::chrono::steady_clock::time_point> &deadline)
    {
        // The clock is read once in a while: it costs about as much as copying a node.
        constexpr int NodesBetweenClockReadings = 64;
        int sinceReading = 0;
        while (!m_pending.empty()) {
            Pending &next = m_pending.back();
            if (next.index == next.from->childCount()) {
                m_pending.pop_back();
                continue;
            }
            const Node &child = *next.from->child(next.index++);
            Node *copy = next.to->appendChild(child.name());
            copyNode(child, *copy);
            if (child.childCount() > 0)
                m_pending.push_back({&child, copy, 0});
            if (deadline && ++sinceReading == NodesBetweenClockReadings) {
                sinceReading = 0;
                if (std::chrono::steady_clock::now() >= *deadline)
                    return m_pending.empty();
            }
        }
        return true;
    }

private:
    // Most items share a few templates: the last one found per list is kept at hand.
    TTemplate *counterpart(int list, const TTemplate *tmpl)
    {
        auto &[from, to] = m_lastFound[list];
        if (tmpl != from) {
            from = tmpl;
            to = counterpartIn(m_counterparts, tmpl);
        }
        return to;
    }

    void copyNode(const Node &from, Node &to)
    {
        if (const TTipItem *item = from.item()) {
            auto itemCopy = std::make_unique<TTipItem>(*item);
            itemCopy->HTMLTemplate = counterpart(HtmlTemplates, item->HTMLTemplate);
            itemCopy->CSSTemplate = counterpart(CssTemplates, item->CSSTemplate);
            to.setItem(std::move(itemCopy));
        }
        if (!m_counterparts.tray.empty())
            if (const auto tray = m_counterparts.tray.find(&from); tray != m_counterparts.tray.end())
                tray->second = &to;
    }

    // A node whose children from index on are still to copy.
    struct Pending {
        const Node *from;
        Node *to;
        int index;
    };

    Counterparts &m_counterparts;
    std::pair<const TTemplate *, TTemplate *> m_lastFound[2] = {};
    std::vector<Pending> m_pending;
};

// What a copy shares between the tree: the templates (copied first, so that the items can
// point at their counterparts) and the tray, the included files and the database's own fields
// (copied last, once the tray's nodes have their counterparts).
class Copier {
public:
    Copier(const Database &from, Database &to) : m_from(from), m_to(to)
    {
        for (int list : {HtmlTemplates, CssTemplates})
            copyTemplates(list);
        for (const Node *node : m_from.TrayNodes)
            m_counterparts.tray.emplace(node, nullptr);
    }

    Counterparts &counterparts() { return m_counterparts; }

    // The top-level subtrees in two halves, the second half on a thread of its own: the copy
    // is taken while the caller waits, so it takes half the time where two cores are free. The
    // database cannot change meanwhile, as the thread that changes it is busy with the first half.
    void copyTopLevel()
    {
        const Node &from = m_from.topLevel();
        const int count = from.childCount();
        const int half = count / 2;
        std::vector<std::unique_ptr<Node>> copies(static_cast<std::size_t>(count));
        const auto copyRange = [&](int first, int last) {
            SubtreeCopier copier(m_counterparts);
            for (int i = first; i < last; ++i)
                copies[std::size_t(i)] = copier.copy(*from.child(i));
        };
        std::exception_ptr failed;
        std::thread worker([&] {
            try {
                copyRange(half, count);
            } catch (...) {
                failed = std::current_exception();
            }
        });
        try {
            copyRange(0, half);
        } catch (...) {
            worker.join();
            throw;
        }
        worker.join();
        if (failed)
            std::rethrow_exception(failed);
        for (auto &node : copies)
            m_to.topLevel().insertChild(m_to.topLevel().childCount(), std::move(node));
    }

    void finish()
    {
        for (const Node *node : m_from.TrayNodes)
            m_to.TrayNodes.push_back(m_counterparts.tray.at(node));
        m_to.IncludedFiles.reserve(m_from.IncludedFiles.size());
        for (const auto &file : m_from.IncludedFiles)
            m_to.IncludedFiles.push_back(std::make_unique<TInclFile>(*file));
        m_to.IncludedFilesFolder = m_from.IncludedFilesFolder;
        m_to.Encrypted = m_from.Encrypted;
        m_to.Encryption = m_from.Encryption;
        m_to.Password = m_from.Password;
        m_to.StrongKeyCache = m_from.StrongKeyCache;
        m_to.CurrentFileName = m_from.CurrentFileName;
        m_to.DatabaseModified = m_from.DatabaseModified;
    }

private:
    void copyTemplates(int list)
    {
        auto &to = m_to.templates(list);
        to.reserve(m_from.templates(list).size());
        for (const auto &tmpl : m_from.templates(list)) {
            to.push_back(std::make_unique<TTemplate>(*tmpl));
            m_counterparts.templates.emplace(tmpl.get(), to.back().get());
        }
        m_to.defaultTemplate(list) = counterpartIn(m_counterparts, m_from.defaultTemplate(list));
    }

    const Database &m_from;
    Database &m_to;
    Counterparts m_counterparts;
};

} // namespace

std::unique_ptr<Database> CopyDatabase(const Database &db)
{
    auto copy = std::make_unique<Database>();
    Copier copier(db, *copy);
    copier.copyTopLevel();
    copier.finish();
    return copy;
}

struct StepwiseDatabaseCopy::Steps {
    Steps(const Database &from) : copier(from, *to), nodes(copier.counterparts())
    {
        nodes.copyChildren(from.topLevel(), to->topLevel());
    }

    std::unique_ptr<Database> to = std::make_unique<Database>();
    Copier copier;
    SubtreeCopier nodes;
};

StepwiseDatabaseCopy::StepwiseDatabaseCopy(const Database &db) : m_steps(std::make_unique<Steps>(db)) {}

StepwiseDatabaseCopy::~StepwiseDatabaseCopy() = default;

bool StepwiseDatabaseCopy::step(std::chrono::microseconds budget)
{
    return m_steps->nodes.copyFor(std::chrono::steady_clock::now() + budget);
}

std::unique_ptr<Database> StepwiseDatabaseCopy::take()
{
    m_steps->copier.finish();
    return std::move(m_steps->to);
}

} // namespace lexora
