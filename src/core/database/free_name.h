#pragma once

#include "database/model.h"

#include <functional>

namespace lexora {

// Where the number of a free name goes: before a file name's extension ("bild (2).png"), or at
// the end, for names that have none (node names, where a dot is just a dot).
enum class NumberPlace { BeforeExtension, AtEnd };

// name itself when taken says it is free; otherwise "name (2)", "name (3)", ...: the first that
// taken says is free.
Text freeName(const Text &name, NumberPlace place, const std::function<bool(const Text &)> &taken);

} // namespace lexora
