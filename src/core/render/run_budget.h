#pragma once

#include "database/model.h"
#include "support/error.h"

#include <QString>

#include <atomic>

namespace lexora {

// What the pages built in one run over the whole database (an export, a search over the
// displayed texts) may come to in all. Each page has a budget of its own, which lets one page
// grow to many megabytes; many pages doing so would write gigabytes or fill the memory, so the
// run has this one besides: a fixed amount and multiples of the database's text and of what its
// pages are built from.
class RunBudget {
public:
    explicit RunBudget(const Database &db);
    RunBudget(const RunBudget &) = delete;
    RunBudget &operator=(const RunBudget &) = delete;

    // Pays for a page of that many bytes; false when the budget is spent. Safe to call from
    // several threads at once.
    bool pay(qint64 pageBytes);
    // The whole budget, in bytes.
    qint64 limit() const { return m_limit; }
    // The bytes of the database's text: names, codes and templates.
    qint64 databaseBytes() const { return m_databaseBytes; }
    // Whether a payment failed.
    bool isSpent() const { return m_left.load() < 0; }

    // The error that stops a run whose budget is spent; what names the run ("Der Export",
    // "Die Suche").
    Error spent(const QString &what) const;

private:
    qint64 m_databaseBytes = 0;
    qint64 m_limit;
    std::atomic<qint64> m_left;
};

} // namespace lexora
