/*
 * Keeps up to MaxShown notes and counts the rest; take hands them out with a line giving that
 * count, then starts over.
 */
#include "exchange/import_notes.h"

namespace lexora {

void ImportNotes::add(const QString &note)
{
    if (m_notes.size() < MaxShown)
        m_notes.append(note);
    else
        ++m_omitted;
}

QStringList ImportNotes::take()
{
    QStringList notes = std::move(m_notes);
    if (m_omitted > 0)
        notes.append(QStringLiteral("… und %1 weitere Hinweise.").arg(m_omitted));
    // A moved-from list is only valid, so clearing it ensures the next add starts empty.
    m_notes.clear();
    m_omitted = 0;
    return notes;
}

} // namespace lexora
