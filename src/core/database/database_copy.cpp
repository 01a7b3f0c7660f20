#include "database/database_copy.h"

#include <unordered_map>

namespace lexora {

namespace {

class Copier {
public:
    Copier(const Database &from, Database &to) : m_from(from), m_to(to) {}

    void copy()
    {
        for (int list : {HtmlTemplates, CssTemplates})
            copyTemplates(list);
        for (const Node *node : m_from.TrayNodes)
            m_tray.emplace(node, nullptr);
        copyChildren(m_from.topLevel(), m_to.topLevel());
        for (const Node *node : m_from.TrayNodes)
            m_to.TrayNodes.push_back(m_tray.at(node));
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
            m_templates.emplace(tmpl.get(), to.back().get());
        }
        m_to.defaultTemplate(list) = counterpart(m_from.defaultTemplate(list));
    }

    TTemplate *counterpart(const TTemplate *tmpl) const
    {
        const auto found = m_templates.find(tmpl);
        return found != m_templates.end() ? found->second : nullptr;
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
                if (const TTipItem *item = child.item()) {
                    auto itemCopy = std::make_unique<TTipItem>(*item);
                    itemCopy->HTMLTemplate = counterpart(item->HTMLTemplate);
                    itemCopy->CSSTemplate = counterpart(item->CSSTemplate);
                    copy->setItem(std::move(itemCopy));
                }
                if (!m_tray.empty())
                    if (const auto tray = m_tray.find(&child); tray != m_tray.end())
                        tray->second = copy;
                if (child.childCount() > 0)
                    pending.emplace_back(&child, copy);
            }
        }
    }

    const Database &m_from;
    Database &m_to;
    std::unordered_map<const TTemplate *, TTemplate *> m_templates;
    std::unordered_map<const Node *, Node *> m_tray;
};

} // namespace

std::unique_ptr<Database> CopyDatabase(const Database &db)
{
    auto copy = std::make_unique<Database>();
    Copier(db, *copy).copy();
    return copy;
}

} // namespace lexora
