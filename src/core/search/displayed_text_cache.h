#pragma once

#include "database/model.h"
#include "render/run_budget.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace lexora {

// The displayed texts of item pages, kept while nothing their pages are built from has changed,
// so that a repeated search over item texts does not build and read every page again.
//
// A page is a function of the item (code, templates, line-break flag, dates, users), of its node
// (title, the titles of its ancestors, the number of its children), and of the database (every
// template, since pages name templates; the defaults; the included files; the file name and the
// included-files folder). An entry keeps all of these and is used only while all are equal;
// texts are compared by content, so nothing the program edits can leave an entry stale. Node
// addresses only find the entry: a new node at a deleted node's address is checked like any.
// The texts kept come to at most maxBytes, or twice the database's text when a search's budget
// tells that this is more: a search reads every text in turn, and a bound below what they come
// to would drop each before the next search reads it again. Beyond, the least recently used go.
class DisplayedTextCache {
public:
    static constexpr qsizetype DefaultMaxBytes = qsizetype(512) << 20;

    explicit DisplayedTextCache(const Database &db, qsizetype maxBytes = DefaultMaxBytes);
    ~DisplayedTextCache();
    DisplayedTextCache(const DisplayedTextCache &) = delete;
    DisplayedTextCache &operator=(const DisplayedTextCache &) = delete;

    // Looks up many items while the database stays unchanged: it compares the database-wide
    // part once, when it is made. Do not keep one across a change of the database. The pages it
    // builds are paid from budget, when one is given; when it is spent, the lookup throws the
    // budget's error.
    class Lookup {
    public:
        // Builds, on all processor cores, the texts of those item nodes that are missing or
        // out of date, so that text() finds them. Pages are independent of each other, and
        // building them is by far the slowest step of a first search over item texts.
        void prepare(const std::vector<const Node *> &itemNodes);
        // The displayed text of an item node's page.
        const Text &text(const Node &itemNode);

    private:
        friend class DisplayedTextCache;
        Lookup(DisplayedTextCache &cache, RunBudget *budget) : m_cache(cache), m_budget(budget) {}
        Text build(const Node &itemNode) const;
        DisplayedTextCache &m_cache;
        RunBudget *m_budget;
    };
    Lookup lookup(RunBudget *budget = nullptr);

    // The indices into itemNodes of the nodes whose texts are missing or out of date.
    std::vector<std::size_t> missing(const std::vector<const Node *> &itemNodes);
    // Keeps texts built elsewhere, from a copy of the database taken while it did not change
    // since: each for its item node of this database.
    void adopt(std::vector<std::pair<const Node *, Text>> texts);
    // Makes room for the texts of this many item nodes, of a database of databaseBytes (see
    // RunBudget::databaseBytes).
    void reserve(std::size_t itemNodes, qint64 databaseBytes);
    // The bound on the texts kept for a database of databaseBytes.
    static qsizetype boundFor(qsizetype maxBytes, qint64 databaseBytes);

    // The bytes of the texts kept.
    qsizetype keptBytes() const { return m_bytes; }
    // Whether a text is kept for an item node and still fits the item.
    bool isFresh(const Node &itemNode) const;

    // Drops what is kept for a node and its descendants (before they are deleted); this only
    // frees memory, since an entry is checked before it is used.
    void forget(const Node &node);
    void clear();

private:
    struct TemplateState {
        const TTemplate *record;
        Text name;
        Text code;
        bool operator==(const TemplateState &) const;
    };
    struct DatabaseState {
        std::vector<TemplateState> templates[2];
        const TTemplate *defaults[2] = {nullptr, nullptr};
        // Name and serial: a page names the copy of a file's present bytes.
        std::vector<std::pair<Text, quint64>> includedFiles;
        QString currentFileName;
        QString includedFilesFolder;
        bool operator==(const DatabaseState &) const = default;
    };
    struct ItemState {
        Text code;
        bool autoFormat = true;
        const TTemplate *html = nullptr;
        const TTemplate *css = nullptr;
        DateTime created = 0;
        DateTime modified = 0;
        Text createdBy;
        Text modifiedBy;
        Text title;
        std::vector<Text> ancestorTitles; // the parent's first
        int childCount = 0;
    };
    struct Entry {
        ItemState state;
        Text text;
        quint64 used = 0; // when it was last stored or looked up
    };

    static DatabaseState databaseState(const Database &db);
    // Drops every entry when something the pages of all items are built from has changed.
    void checkDatabaseState();
    // Keeps text for itemNode as the newest entry; returns it.
    Entry &store(const Node &itemNode, Text text);
    void erase(std::unordered_map<const Node *, Entry>::iterator it);
    // Drops the least recently used entries, but never the newest, while over the bound.
    void trim();
    static ItemState itemState(const Node &node);
    static bool unchanged(const ItemState &state, const Node &node);

    const Database &m_db;
    const qsizetype m_maxBytes;
    qsizetype m_bound; // m_maxBytes, or more for a large database
    DatabaseState m_databaseState;
    std::unordered_map<const Node *, Entry> m_entries;
    qsizetype m_bytes = 0;
    quint64 m_tick = 0;
};

} // namespace lexora
