#pragma once

#include "database/model.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace lexora {

// Where the number of a free name goes: before a file name's extension ("bild (2).png"), or at
// the end, for names that have none (node names, where a dot is just a dot).
enum class NumberPlace { BeforeExtension, AtEnd };

// name itself when taken says it is free; otherwise "name (2)", "name (3)", ...: the first that
// taken says is free.
Text freeName(const Text &name, NumberPlace place, const std::function<bool(const Text &)> &taken);

// Names kept unique among themselves (the children of one node, the included files of one
// import): take() gives each wanted name its free name as freeName does and keeps it. For each
// wanted name it remembers how far its numbers are taken, so that n equal names cost n steps,
// not n²/2.
class UniqueNames {
public:
    explicit UniqueNames(NumberPlace place) : m_place(place) {}

    Text take(const Text &name);

private:
    NumberPlace m_place;
    QSet<Text> m_taken;
    // Per wanted name, the number its next copy tries first.
    QHash<Text, int> m_nextNumber;
};

} // namespace lexora
