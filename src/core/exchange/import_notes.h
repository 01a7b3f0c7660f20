#pragma once

#include <QString>
#include <QStringList>

namespace lexora {

// What a converted import did not take, one German line each, for the user to read; beyond a
// screenful the user learns only how many more there are.
class ImportNotes {
public:
    static constexpr int MaxShown = 50;

    void add(const QString &note);
    // The lines, the count of those left out as the last one.
    QStringList take();

private:
    QStringList m_notes;
    int m_omitted = 0;
};

} // namespace lexora
