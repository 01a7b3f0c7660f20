#include "render/run_budget.h"

namespace lexora {
namespace {

constexpr qint64 RunBudgetFixed = qint64(64) << 20;
// Per byte of the database's text, and per byte that the pages are built from (a template counts
// once per page that uses it): a page may be twice what it is built from, and the text of the
// database may grow sixteenfold through its placeholders.
constexpr qint64 RunBudgetPerDatabaseByte = 16;
constexpr qint64 RunBudgetPerPageInputByte = 2;

} // namespace

RunBudget::RunBudget(const Database &db)
{
    qint64 databaseBytes = 0;
    qint64 pageInputs = 0;
    for (int list : {HtmlTemplates, CssTemplates})
        for (const auto &t : db.templates(list))
            databaseBytes += t->Name.size() + t->Code.size();
    for (const Node *node : db.preorder()) {
        databaseBytes += node->name().size();
        const TTipItem *item = node->item();
        if (!item)
            continue;
        databaseBytes += item->Code.size();
        pageInputs += item->Code.size();
        for (const TTemplate *t : {item->HTMLTemplate, item->CSSTemplate})
            if (t)
                pageInputs += t->Code.size();
    }
    m_databaseBytes = databaseBytes;
    m_limit = RunBudgetFixed + RunBudgetPerDatabaseByte * databaseBytes
              + RunBudgetPerPageInputByte * pageInputs;
    m_left = m_limit;
}

bool RunBudget::pay(qint64 pageBytes)
{
    return m_left.fetch_sub(pageBytes) >= pageBytes;
}

Error RunBudget::spent(const QString &what) const
{
    return Error(Error::Kind::InvalidInput,
                 QStringLiteral("%1 wurde abgebrochen: Die Seiten der Datenbank ergäben zusammen "
                                "mehr als %2 MB. Vermutlich wiederholt eine Vorlage einen "
                                "Platzhalter sehr oft; prüfen Sie die Vorlagen.")
                     .arg(what)
                     .arg(m_limit >> 20));
}

} // namespace lexora
