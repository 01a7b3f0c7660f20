#include "database/database_copy.h"

#include <exception>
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

// Copies subtrees; one per thread.
class SubtreeCopier {
public:
    explicit SubtreeCopier(Counterparts &counterparts) : m_counterparts(counterparts) {}

    std::unique_ptr<Node> copy(const Node &from)
    {
        auto root = std::make_unique<Node>(from.name());
        copyNode(from, *root);
        copyChildren(from, *root);
        return root;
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

    // Iterative: a deep tree must not exhaust the stack.
    void copyChildren(const Node &fromRoot, Node &toRoot)
    {
        std::vector<std::pair<const Node *, Node *>> pending{{&fromRoot, &toRoot}};
        while (!pending.empty()) {
            const auto [from, to] = pending.back();
            pending.pop_back();
            for (const Node &child : from->children()) {
                Node *copy = to->appendChild(child.name());
                copyNode(child, *copy);
                if (child.childCount() > 0)
                    pending.emplace_back(&child, copy);
            }
        }
    }

    Counterparts &m_counterparts;
    std::pair<const TTemplate *, TTemplate *> m_lastFound[2] = {};
};

class Copier {
public:
    Copier(const Database &from, Database &to) : m_from(from), m_to(to) {}

    void copy()
    {
        for (int list : {HtmlTemplates, CssTemplates})
            copyTemplates(list);
        for (const Node *node : m_from.TrayNodes)
            m_counterparts.tray.emplace(node, nullptr);
        copyTopLevel();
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

    const Database &m_from;
    Database &m_to;
    Counterparts m_counterparts;
};

} // namespace

std::unique_ptr<Database> CopyDatabase(const Database &db)
{
    auto copy = std::make_unique<Database>();
    Copier(db, *copy).copy();
    return copy;
}

} // namespace lexora
