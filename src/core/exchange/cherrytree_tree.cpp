#include "exchange/cherrytree_tree.h"

#include <QDir>

#include <algorithm>

namespace lexora::cherrytree {

Error damagedFile(const QString &file, const QString &where, const QString &what)
{
    // Nothing of a refused file reaches the database, so the refusal is of the whole file.
    const QString place = where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(where);
    return Error(Error::Kind::NotADatabase,
                 QStringLiteral("Die CherryTree-Datei »%1« kann nicht gelesen werden%2: %3")
                     .arg(QDir::toNativeSeparators(file), place, what));
}

MemoryBudget::MemoryBudget(const QString &file, qint64 fileSize)
    // The four megabytes let small files hold a few thousand empty nodes.
    : m_file(file), m_left(3 * fileSize + 4 * 1024 * 1024)
{
}

void MemoryBudget::spend(qint64 bytes)
{
    m_left -= bytes;
    if (m_left < 0)
        throw Error(Error::Kind::NotADatabase,
                    QStringLiteral("Die CherryTree-Datei »%1« wird nicht importiert: Ihre Knoten würden im "
                                   "Speicher mehr als das Dreifache ihrer Größe belegen.")
                        .arg(QDir::toNativeSeparators(m_file)));
}

void sortByOffset(std::vector<Embedded> &embedded)
{
    std::stable_sort(embedded.begin(), embedded.end(),
                     [](const Embedded &a, const Embedded &b) { return a.offset < b.offset; });
}

} // namespace lexora::cherrytree
