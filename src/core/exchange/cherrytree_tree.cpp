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

qint64 memoryBudget(qint64 fileSize)
{
    // The four megabytes let small files hold a few thousand empty nodes.
    return 3 * fileSize + 4 * 1024 * 1024;
}

Error beyondMemoryBudget(const QString &file)
{
    return Error(Error::Kind::NotADatabase,
                 QStringLiteral("Die CherryTree-Datei »%1« wird nicht importiert: Ihre Knoten würden im "
                                "Speicher mehr als das Dreifache ihrer Größe belegen.")
                     .arg(QDir::toNativeSeparators(file)));
}

void sortByOffset(std::vector<Embedded> &embedded)
{
    std::stable_sort(embedded.begin(), embedded.end(),
                     [](const Embedded &a, const Embedded &b) { return a.offset < b.offset; });
}

} // namespace lexora::cherrytree
